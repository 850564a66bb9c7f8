#include "data/DatabaseJson.h"

#include "data/DataManager.h"

#include <nlohmann/json.hpp>

namespace vm {

void ReadFields(json::ObjectReader& r, DropRate& row) {
    r("ItemId", row.ItemId);
    r("Rate", row.Rate);
}

void ReadFields(json::ObjectReader& r, Treasure& row) {
    r("Exp", row.Exp);
    r("Gold", row.Gold);
}

void ReadFields(json::ObjectReader& r, SkillWeight& row) {
    r("SkillId", row.SkillId);
    r("Weight", row.Weight);
    r("Condition", row.Condition);
    r("Level", row.Level);
}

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

void ReadFields(json::ObjectReader& r, StatusChance& row) {
    r("StatusId", row.StatusId);
    r("Chance", row.Chance);
}

void ReadFields(json::ObjectReader& r, ItemGradeConfig& row) {
    r("Grade", row.Grade);
    r("MinRange", row.MinRange);
    r("MaxRange", row.MaxRange);
    r("MinAttributes", row.MinAttributes);
    r("MaxAttributes", row.MaxAttributes);
    r("Gold", row.Gold);
    r("GrowthRate", row.GrowthRate);
}

void ReadFields(json::ObjectReader& r, ItemGradeWeight& row) {
    r("ItemGrade", row.ItemGrade);
    r("Weight", row.Weight);
}

void ReadFields(json::ObjectReader& r, ItemExtraStatusConfig& row) {
    r("ExtraStatus", row.ExtraStatus);
    r("Weight", row.Weight);
    r("RequiredLevel", row.RequiredLevel);
}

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

void ReadFields(json::ObjectReader& r, IAPProduct& row) {
    r("ProductID", row.ProductID);
    r("Icon", row.Icon);
    r("Value", row.Value);
    r("Discount", row.Discount);
}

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

void ReadFields(json::ObjectReader& r, EnemyConfigData& row) {
    r("ID", row.ID);
    r("Level", row.Level);
    r("Name", row.Name);
    r("NameCn", row.NameCn);
    r("Prefab", row.Prefab);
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
    if (idKey != nullptr && row.is_object()) {
        auto it = row.find(idKey);
        if (it != row.end() && (it->is_number_integer() || it->is_string())) {
            return it->is_string() ? it->template get<std::string>()
                                   : std::to_string(it->template get<long long>());
        }
    }
    return "#" + std::to_string(index);
}

template <class T>
void ReadTable(const nlohmann::json& document, const char* table, const char* idKey,
               Table<T>& out) {
    auto it = document.find(table);
    if (it == document.end() || it->is_null()) {
        return;
    }
    if (!it->is_array()) {
        throw DatabaseError(table, "", "", "expected an array of rows, found " + json::KindOf(*it));
    }
    Table<T> rows;
    for (std::size_t i = 0; i < it->size(); ++i) {
        const nlohmann::json& row = (*it)[i];
        try {
            json::ReadValue(row, rows.Add());
        } catch (const json::FieldError& e) {
            throw DatabaseError(table, RowName(row, i, idKey), e.path(), e.problem());
        }
    }
    out = std::move(rows);
}

void ReadExp(const nlohmann::json& document, std::vector<int>& out) {
    auto it = document.find("Exp");
    if (it == document.end() || it->is_null()) {
        return;
    }
    try {
        json::ReadValue(*it, out);
    } catch (const json::FieldError& e) {
        throw DatabaseError("Exp", "", e.path(), e.problem());
    }
}

} // namespace

DataManager DataManager::FromJson(const nlohmann::json& document) {
    if (!document.is_object()) {
        throw DatabaseError("", "", "",
                            "expected one JSON object of tables, found " + json::KindOf(document));
    }
    DataManager db;
    ReadTable(document, "Enemy", "ID", db.Enemy);
    ReadTable(document, "EnemyTemplate", "ID", db.EnemyTemplate);
    ReadTable(document, "Skill", "ID", db.Skill);
    ReadTable(document, "Items", "ID", db.Items);
    ReadTable(document, "Status", "ID", db.Status);
    ReadExp(document, db.Exp);
    ReadTable(document, "Level", "ID", db.Level);
    ReadTable(document, "Shop", "ID", db.Shop);
    ReadTable(document, "CharacterFighter", "Level", db.CharacterFighter);
    ReadTable(document, "CharacterMage", "Level", db.CharacterMage);
    ReadTable(document, "CharacterArcher", "Level", db.CharacterArcher);
    ReadTable(document, "FightStatsMatrix", "Stats", db.FightStatsMatrix);
    ReadTable(document, "MageStatsMatrix", "Stats", db.MageStatsMatrix);
    ReadTable(document, "ArcherStatsMatrix", "Stats", db.ArcherStatsMatrix);
    ReadTable(document, "ItemExtraStatusConfig", "ExtraStatus", db.ItemExtraStatusConfig);
    ReadTable(document, "AbilityAdjustment", "JobID", db.AbilityAdjustment);
    ReadTable(document, "ItemGrade", "Grade", db.ItemGrade);
    ReadTable(document, "EnemyLevel", "Level", db.EnemyLevel);
    ReadTable(document, "IAPProduct", "ProductID", db.IAPProduct);
    return db;
}

DataManager DataManager::FromJsonText(std::string_view text) {
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        throw DatabaseError("", "", "",
                            std::string("the text is not valid JSON (") + e.what() + ")");
    }
    return FromJson(document);
}

} // namespace vm
