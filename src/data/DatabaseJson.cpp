/*
 * Turns the text or parsed JSON of the game database into a DataManager. The ReadFields overloads
 * pair each JSON key with a record member; ReadTable applies them row by row, and reading failures
 * become a DatabaseError that names table, row and field. A ReadContext travels through the table
 * reads and gathers the table names asked for and, when unknown keys are to be logged, the keys
 * that no record read. FromJson must read every table before it sweeps the document for tables
 * nobody asked for. Whether ids refer to existing rows is not checked here; DataManager::Validate
 * does that.
 */
#include "data/DatabaseJson.h"

#include "data/DataManager.h"
#include "engine/Format.h"
#include "engine/Log.h"
#include "foundation/JsonText.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>

namespace vm {

// Both Enemy and EnemyLevel rows carry lists of these. The ItemId must name a row of Items, which
// Validate checks.
void ReadFields(json::ObjectReader& r, DropRate& row) {
    r("ItemId", row.ItemId);
    r("Rate", row.Rate);
}

void ReadFields(json::ObjectReader& r, Treasure& row) {
    r("Exp", row.Exp);
    r("Gold", row.Gold);
}

// Used for the skills a book can offer: DataUtils::CreateBook draws SkillId by Weight, and
// Validate refuses a negative Weight.
void ReadFields(json::ObjectReader& r, SkillWeight& row) {
    r("SkillId", row.SkillId);
    r("Weight", row.Weight);
    r("Condition", row.Condition);
    r("Level", row.Level);
}

// Type decides what EnemyId refers to: a row of Enemy when Direct, a row of EnemyTemplate when
// Template. In the Template case Level must also name an EnemyLevel row.
void ReadFields(json::ObjectReader& r, EnemyWeight& row) {
    r("EnemyId", row.EnemyId);
    r("Weight", row.Weight);
    r("Type", row.Type);
    r("Level", row.Level);
}

void ReadFields(json::ObjectReader& r, ItemWeight& row) {
    r("ItemId", row.ItemId);
    r("Weight", row.Weight);
    r("Level", row.Level);
}

// An element of the status lists that carry a chance, such as ActiveStatus of a skill. Lists such
// as PassiveStatus hold bare status ids instead.
void ReadFields(json::ObjectReader& r, StatusChance& row) {
    r("StatusId", row.StatusId);
    r("Chance", row.Chance);
}

// Min and Max form ranges, so Validate requires each Max to be at least its Min. There must be one
// row for each grade from 0 to 4.
void ReadFields(json::ObjectReader& r, ItemGradeConfig& row) {
    r("Grade", row.Grade);
    r("MinRange", row.MinRange);
    r("MaxRange", row.MaxRange);
    r("MinAttributes", row.MinAttributes);
    r("MaxAttributes", row.MaxAttributes);
    r("Gold", row.Gold);
    r("GrowthRate", row.GrowthRate);
}

// Weights for rolling the grade of equipment an enemy drops; an enemy that can drop equipment must
// list at least one.
void ReadFields(json::ObjectReader& r, ItemGradeWeight& row) {
    r("ItemGrade", row.ItemGrade);
    r("Weight", row.Weight);
}

// ExtraStatus holds the name of a stat key and doubles as the row's name in messages.
void ReadFields(json::ObjectReader& r, ItemExtraStatusConfig& row) {
    r("ExtraStatus", row.ExtraStatus);
    r("Weight", row.Weight);
    r("RequiredLevel", row.RequiredLevel);
}

// One row per primary attribute, named by Stats. The same record serves the matrices of all three
// jobs.
void ReadFields(json::ObjectReader& r, StatsMatrixConfigData& row) {
    r("Stats", row.Stats);
    r("PhyAtkUnarmed", row.PhyAtkUnarmed);
    r("PhyAtkBow", row.PhyAtkBow);
    r("PhyAtkSword", row.PhyAtkSword);
    r("PhyAtkDagger", row.PhyAtkDagger);
    r("PhyAtkMace", row.PhyAtkMace);
    r("PhyAtkSpear", row.PhyAtkSpear);
    r("PhyAtkStaff", row.PhyAtkStaff);
    r("MagAtk", row.MagAtk);
    r("PhyDef", row.PhyDef);
    r("MagDef", row.MagDef);
    r("HP", row.HP);
    r("MP", row.MP);
    r("Hit", row.Hit);
    r("Dodge", row.Dodge);
    r("Crit", row.Crit);
    r("AvoidCrit", row.AvoidCrit);
    r("CritDmg", row.CritDmg);
}

// Shared by the CharacterFighter, CharacterMage and CharacterArcher tables, whose rows are named
// by Level.
void ReadFields(json::ObjectReader& r, PlayerLevelData& row) {
    r("Level", row.Level);
    r("VisionRange", row.VisionRange);
    r("Scale", row.Scale);
    r("Str", row.Str);
    r("Int", row.Int);
    r("Dex", row.Dex);
    r("Con", row.Con);
    r("Wis", row.Wis);
    r("Wil", row.Wil);
}

// One row per job, with JobID from 1 to 3. Skill, Status and Items are lists of ids into the
// tables of those kinds.
void ReadFields(json::ObjectReader& r, AbilityAdjustment& row) {
    r("JobID", row.JobID);
    r("MaxHP", row.MaxHP);
    r("MaxMP", row.MaxMP);
    r("PhyAtk", row.PhyAtk);
    r("MagAtk", row.MagAtk);
    r("PhyDef", row.PhyDef);
    r("MagDef", row.MagDef);
    r("Hit", row.Hit);
    r("Dodge", row.Dodge);
    r("Crit", row.Crit);
    r("AvoidCrit", row.AvoidCrit);
    r("CritDmg", row.CritDmg);
    r("Skill", row.Skill);
    r("Status", row.Status);
    r("Items", row.Items);
}

// Describes the reference player that templates are scaled towards at this level. The scaling
// divides by PlayerKillFactor, so Validate holds it at 0.1 or more.
void ReadFields(json::ObjectReader& r, EnemyLevelData& row) {
    r("Level", row.Level);
    r("HP", row.HP);
    r("Def", row.Def);
    r("Atk", row.Atk);
    r("MonsterDef", row.MonsterDef);
    r("DropRates", row.DropRates);
    r("MonsterKillFactor", row.MonsterKillFactor);
    r("PlayerKillFactor", row.PlayerKillFactor);
}

// ProductID is the row's name in messages, since these rows have no numeric id.
void ReadFields(json::ObjectReader& r, IAPProduct& row) {
    r("ProductID", row.ProductID);
    r("Icon", row.Icon);
    r("Value", row.Value);
    r("Discount", row.Discount);
}

// ItemTypeValue and ItemSubTypeValue are read as plain numbers, so a value outside the enums gets
// through here and is refused later by Validate. A SkillID of 0 stands for no skill.
void ReadFields(json::ObjectReader& r, ItemConfigData& row) {
    r("ID", row.ID);
    r("NameEn", row.NameEn);
    r("NameCn", row.NameCn);
    r("NameTw", row.NameTw);
    r("DescriptionEn", row.DescriptionEn);
    r("DescriptionCn", row.DescriptionCn);
    r("DescriptionTw", row.DescriptionTw);
    r("IconPath", row.IconPath);
    r("ItemTypeValue", row.ItemTypeValue);
    r("ItemSubTypeValue", row.ItemSubTypeValue);
    r("Level", row.Level);
    r("GoldBuy", row.GoldBuy);
    r("GoldSell", row.GoldSell);
    r("GoldDecompose", row.GoldDecompose);
    r("DungeonItem", row.DungeonItem);
    r("CanStoreInBank", row.CanStoreInBank);
    r("MinExtraAttributes", row.MinExtraAttributes);
    r("MaxExtraAttributes", row.MaxExtraAttributes);
    r("SkillID", row.SkillID);
    r("SkillList", row.SkillList);
    r("Status", row.Status);
    r("Quality", row.Quality);
    r("Equipable", row.Equipable);
    r("Unequipable", row.Unequipable);
    r("Useable", row.Useable);
    r("Droppable", row.Droppable);
    r("Decomposable", row.Decomposable);
    r("Saleable", row.Saleable);
    r("Stackable", row.Stackable);
    r("Factor1", row.Factor1);
    r("Factor2", row.Factor2);
    r("Factor3", row.Factor3);
    r("CoreStats", row.CoreStats);
    r("ExtraStats", row.ExtraStats);
}

// Class is read as free text and matched against the known skill classes only in Validate. Keys
// must match the JSON letter for letter, ChannlingAnimation included: changing the string alone
// would leave the data's key unread.
void ReadFields(json::ObjectReader& r, SkillConfigData& row) {
    r("ID", row.ID);
    r("SkillGroup", row.SkillGroup);
    r("NameEn", row.NameEn);
    r("NameCn", row.NameCn);
    r("NameTw", row.NameTw);
    r("DescriptionEn", row.DescriptionEn);
    r("DescriptionTw", row.DescriptionTw);
    r("DescriptionCn", row.DescriptionCn);
    r("IconPath", row.IconPath);
    r("Class", row.Class);
    r("Range", row.Range);
    r("Active", row.Active);
    r("DisplayName", row.DisplayName);
    r("Cooldown", row.Cooldown);
    r("Cost", row.Cost);
    r("EffectAnimation", row.EffectAnimation);
    r("TargetValue", row.TargetValue);
    r("EndTurn", row.EndTurn);
    r("ActiveStatus", row.ActiveStatus);
    r("CommonPhyStatus", row.CommonPhyStatus);
    r("CommonMagStatus", row.CommonMagStatus);
    r("CommonStatus", row.CommonStatus);
    r("PassiveStatus", row.PassiveStatus);
    r("CounterStatus", row.CounterStatus);
    r("HitAnimation", row.HitAnimation);
    r("CastSound", row.CastSound);
    r("HitSound", row.HitSound);
    r("HideFromMenu", row.HideFromMenu);
    r("StickInBody", row.StickInBody);
    r("DestroyOnHit", row.DestroyOnHit);
    r("TypeValue", row.TypeValue);
    r("Channeling", row.Channeling);
    r("CanInterrupt", row.CanInterrupt);
    r("ChannlingAnimation", row.ChannlingAnimation);
    r("Factor1Name", row.Factor1Name);
    r("Factor2Name", row.Factor2Name);
    r("Factor3Name", row.Factor3Name);
    r("Factor4Name", row.Factor4Name);
    r("Factor5Name", row.Factor5Name);
    r("Factor1", row.Factor1);
    r("Factor2", row.Factor2);
    r("Factor3", row.Factor3);
    r("Factor4", row.Factor4);
    r("Factor5", row.Factor5);
    r("BreakValue", row.BreakValue);
}

// CounterStatus and AttackEnhancementStatus are lists of status ids, while the three Common lists
// hold StatusChance records. These ids refer back into the Status table itself, so they can be
// checked only once the whole table is read.
void ReadFields(json::ObjectReader& r, StatusConfigData& row) {
    r("ID", row.ID);
    r("Level", row.Level);
    r("DescriptionEn", row.DescriptionEn);
    r("DescriptionCn", row.DescriptionCn);
    r("DescriptionTw", row.DescriptionTw);
    r("NameEn", row.NameEn);
    r("NameTw", row.NameTw);
    r("NameCn", row.NameCn);
    r("IconPath", row.IconPath);
    r("Class", row.Class);
    r("Animation", row.Animation);
    r("SkipMove", row.SkipMove);
    r("SkipAttack", row.SkipAttack);
    r("Invisible", row.Invisible);
    r("CounterStatus", row.CounterStatus);
    r("TargetValue", row.TargetValue);
    r("IsBuff", row.IsBuff);
    r("Chance", row.Chance);
    r("Cooldown", row.Cooldown);
    r("MaxStack", row.MaxStack);
    r("AttackEffect", row.AttackEffect);
    r("AttackEnhancementStatus", row.AttackEnhancementStatus);
    r("Turns", row.Turns);
    r("Persistent", row.Persistent);
    r("TriggerPhase", row.TriggerPhase);
    r("ExtraStats", row.ExtraStats);
    r("CommonPhyStatus", row.CommonPhyStatus);
    r("CommonMagStatus", row.CommonMagStatus);
    r("CommonStatus", row.CommonStatus);
}

// Serves both the Enemy and the EnemyTemplate table, so a key added here is accepted in both.
// Validate then treats the two slightly differently, for example over which drops require
// ItemGrades.
void ReadFields(json::ObjectReader& r, EnemyConfigData& row) {
    r("ID", row.ID);
    r("Level", row.Level);
    r("Name", row.Name);
    r("NameCn", row.NameCn);
    r("Prefab", row.Prefab);
    r("AI", row.AI);
    r("Element", row.Element);
    r("Scale", row.Scale);
    r("Gold", row.Gold);
    r("LifeTime", row.LifeTime);
    r("RemoveAfterDead", row.RemoveAfterDead);
    r("AlertRange", row.AlertRange);
    r("VisionRange", row.VisionRange);
    r("DropRates", row.DropRates);
    r("Treasure", row.Treasure);
    r("PhyAtk", row.PhyAtk);
    r("MagAtk", row.MagAtk);
    r("PhyDef", row.PhyDef);
    r("MagDef", row.MagDef);
    r("MaxHP", row.MaxHP);
    r("MaxMP", row.MaxMP);
    r("Hit", row.Hit);
    r("Dodge", row.Dodge);
    r("Crit", row.Crit);
    r("CritDmg", row.CritDmg);
    r("AvoidCrit", row.AvoidCrit);
    r("BreakPoint", row.BreakPoint);
    r("BreakStatus", row.BreakStatus);
    r("LifeStealable", row.LifeStealable);
    r("Skills", row.Skills);
    r("ItemGrades", row.ItemGrades);
    r("MonsterKillFactor", row.MonsterKillFactor);
    r("PlayerKillFactor", row.PlayerKillFactor);
    r("enemyDataType", row.enemyDataType);
}

// An ItemId of 0 stands for no item. The row whose ID is ShopItemConfigData::FRESH must exist,
// because the game asks for it by that id.
void ReadFields(json::ObjectReader& r, ShopItemConfigData& row) {
    r("ID", row.ID);
    r("Active", row.Active);
    r("IconPath", row.IconPath);
    r("BackgroundColor", row.BackgroundColor);
    r("NameEn", row.NameEn);
    r("NameTw", row.NameTw);
    r("NameCn", row.NameCn);
    r("DescriptionEn", row.DescriptionEn);
    r("DescriptionTw", row.DescriptionTw);
    r("DescriptionCn", row.DescriptionCn);
    r("IconText", row.IconText);
    r("Type", row.Type);
    r("LevelFactorGold", row.LevelFactorGold);
    r("LevelFactorGem", row.LevelFactorGem);
    r("Value", row.Value);
    r("BaseGold", row.BaseGold);
    r("BaseGem", row.BaseGem);
    r("Cap", row.Cap);
    r("DisplayOrder", row.DisplayOrder);
    r("ItemId", row.ItemId);
    r("ExtraStats", row.ExtraStats);
    r("Animation", row.Animation);
}

namespace {

// How a row names itself in messages: its id, or its position when it has none.
std::string RowName(const nlohmann::json& row, std::size_t index, const char* idKey) {
    // An integer or text id is used as it is, so ID 20001 gives "20001" and Stats "Str" gives
    // "Str". A missing id, a fraction, a null or a row that is no object falls back to the
    // zero-based position: the third row becomes "#2". It never throws, so even a malformed row
    // can be named.
    if (idKey != nullptr && row.is_object()) {
        auto it = row.find(idKey);
        if (it != row.end() && (it->is_number_integer() || it->is_string())) {
            return it->is_string() ? it->template get<std::string>()
                                   : std::to_string(it->template get<long long>());
        }
    }
    return "#" + std::to_string(index);
}

// What reading a document collects on the way: with `unknown` set, keys no record reads are
// listed there ("Skill 20001: Cooldwn") instead of refused.
struct ReadContext {
    // Held by reference, so the document must outlive the context.
    const nlohmann::json& document;
    std::vector<std::string>* unknown = nullptr;
    // Names of all tables asked for, whether present or not; FromJson compares the document's own
    // keys with this list.
    std::vector<std::string> tables;
};

// Reads one table into out. A table that is absent or null leaves out as it was, and required
// tables are enforced later by Validate. One bad row fails the whole table.
template <class T>
void ReadTable(ReadContext& context, const char* table, const char* idKey, Table<T>& out) {
    // Recorded before the early return, so that a table given as null still counts as known and is
    // not reported as misspelt.
    context.tables.emplace_back(table);
    auto it = context.document.find(table);
    if (it == context.document.end() || it->is_null()) {
        return;
    }
    if (!it->is_array()) {
        throw DatabaseError(table, "", "", "expected an array of rows, found " + json::KindOf(*it));
    }
    // Rows gather in a local table and move to out only at the end, so a failure halfway leaves
    // out unchanged.
    Table<T> rows;
    for (std::size_t i = 0; i < it->size(); ++i) {
        const nlohmann::json& row = (*it)[i];
        // Named before reading starts, because the handler below needs the name for a row that
        // could not be read.
        const std::string name = RowName(row, i, idKey);
        std::vector<std::string> found;
        try {
            // An optional lets the mode be chosen at run time while the scope still lives until
            // the end of the try block, and so covers the read below. A scope made inside the
            // branches would already be gone by then.
            std::optional<json::UnknownKeyScope> scope;
            if (context.unknown != nullptr) {
                scope.emplace(found);
            } else {
                scope.emplace();
            }
            json::ReadValue(row, rows.Add());
        } catch (const json::FieldError& e) {
            // The reader knows only the path inside the row; the table and row name are added here
            // to give the full place.
            throw DatabaseError(table, name, e.path(), e.problem());
        }
        // When unknown keys are refused, nothing is handed to the scope, so found stays empty and
        // the null context.unknown is never dereferenced.
        for (const std::string& key : found) {
            context.unknown->push_back(std::string(table) + " " + name + ": " + key);
        }
    }
    out = std::move(rows);
}

// Exp is a plain list of numbers, not rows of records, so it has no row names and no keys to
// track. The path of the error alone tells which entry is wrong.
void ReadExp(ReadContext& context, std::vector<int>& out) {
    context.tables.emplace_back("Exp");
    auto it = context.document.find("Exp");
    if (it == context.document.end() || it->is_null()) {
        return;
    }
    try {
        json::ReadValue(*it, out);
    } catch (const json::FieldError& e) {
        throw DatabaseError("Exp", "", e.path(), e.problem());
    }
}

} // namespace

// Reads the tables in a fixed order, then deals with top-level keys that no read asked for. With
// UnknownKeys::Log such keys, in rows or at the top, end up in one warning; otherwise the first
// one throws.
DataManager DataManager::FromJson(const nlohmann::json& document, UnknownKeys unknownKeys) {
    if (!document.is_object()) {
        // With an empty table name, DatabaseError leaves the place out and the message is just the
        // problem after "Game database: ".
        throw DatabaseError("", "", "",
                            "expected one JSON object of tables, found " + json::KindOf(document));
    }
    std::vector<std::string> unknown;
    // The null pointer is what selects refusal, both in ReadTable and in the sweep below.
    ReadContext context{document, unknownKeys == UnknownKeys::Log ? &unknown : nullptr, {}};
    DataManager db;
    // A table's name must be given to ReadTable even if its rows are optional, or the sweep below
    // treats it as unknown.
    ReadTable(context, "Enemy", "ID", db.Enemy);
    ReadTable(context, "EnemyTemplate", "ID", db.EnemyTemplate);
    ReadTable(context, "Skill", "ID", db.Skill);
    ReadTable(context, "Items", "ID", db.Items);
    ReadTable(context, "Status", "ID", db.Status);
    ReadExp(context, db.Exp);
    ReadTable(context, "Level", "ID", db.Level);
    ReadTable(context, "Shop", "ID", db.Shop);
    ReadTable(context, "CharacterFighter", "Level", db.CharacterFighter);
    ReadTable(context, "CharacterMage", "Level", db.CharacterMage);
    ReadTable(context, "CharacterArcher", "Level", db.CharacterArcher);
    ReadTable(context, "FightStatsMatrix", "Stats", db.FightStatsMatrix);
    ReadTable(context, "MageStatsMatrix", "Stats", db.MageStatsMatrix);
    ReadTable(context, "ArcherStatsMatrix", "Stats", db.ArcherStatsMatrix);
    ReadTable(context, "ItemExtraStatusConfig", "ExtraStatus", db.ItemExtraStatusConfig);
    ReadTable(context, "AbilityAdjustment", "JobID", db.AbilityAdjustment);
    ReadTable(context, "ItemGrade", "Grade", db.ItemGrade);
    ReadTable(context, "EnemyLevel", "Level", db.EnemyLevel);
    ReadTable(context, "IAPProduct", "ProductID", db.IAPProduct);
    // Must follow all the reads, since they fill context.tables. A document with "Skil" instead of
    // "Skill" is stopped here with "Game database: Skil: there is no such table (misspelt?)",
    // rather than later for its missing skills.
    for (auto it = document.begin(); it != document.end(); ++it) {
        const std::string& key = it.key();
        if (std::find(context.tables.begin(), context.tables.end(), key) != context.tables.end()) {
            continue;
        }
        if (context.unknown == nullptr) {
            throw DatabaseError(key, "", "", "there is no such table (misspelt?)");
        }
        unknown.push_back(key + " (a table)");
    }
    if (!unknown.empty()) {
        std::string list;
        for (const std::string& entry : unknown) {
            // The separator goes before every entry but the first, giving for instance "Skill
            // 20001: Cooldwn, Skil (a table)".
            list += (list.empty() ? "" : ", ") + entry;
        }
        // The listed keys are input text, so the whole line is escaped before it is logged.
        engine::Debug::LogWarning(EscapeForMessage(engine::Format(
            "The game database has {0} keys that nothing reads; they are ignored: {1}",
            unknown.size(), list)));
    }
    // The tables are filled but their ids have not been checked against each other yet.
    return db;
}

// Parses the text and passes the document to FromJson. Text that is not valid JSON is reported as
// a DatabaseError too, so callers need to handle just one type for bad content.
DataManager DataManager::FromJsonText(std::string_view text, UnknownKeys unknownKeys) {
    nlohmann::json document;
    // The error already names the game database; the text's own name is not said twice.
    static constexpr std::string_view Name = "the game database";
    try {
        document = ParseJsonText(text, std::string(Name));
    } catch (const JsonTextError& e) {
        std::string problem = e.what();
        // rfind with position 0 tests only the start of the text. If the prefix is there, its 17
        // letters and the two characters ": " are cut; a message without it is kept whole.
        if (problem.rfind(std::string(Name) + ": ", 0) == 0) {
            problem.erase(0, Name.size() + 2);
        }
        throw DatabaseError("", "", "", problem);
    }
    return FromJson(document, unknownKeys);
}

} // namespace vm
