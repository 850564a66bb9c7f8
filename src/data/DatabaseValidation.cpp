// The one check of the game database, run by Build: every id, class name, stat key and resource
// path a row names must exist, so that no lookup fails later in play. The first problem throws
// a DatabaseError naming table, row and field.

#include "data/DataManager.h"
#include "data/KnownClasses.h"
#include "dungeon/LevelGeometry.h"
#include "engine/Resources.h"

#include <array>
#include <string>
#include <string_view>

namespace vm {

namespace {

// Holds the one resource check shared by all DataManager objects. As a local static it is created
// on first use, so it can be set at any point of start-up, and it begins empty.
DataManager::ResourceCheck& InstalledResourceCheck() {
    static DataManager::ResourceCheck check;
    return check;
}

// The bounds of the numbers the rules compute with. Content stays far inside them (its deepest
// enemy level is 110, its largest template HP 1,200, its reference player's HP 2,070), and a
// template scaled to the deepest level stays inside int: HP gains at most 2,000 x 100,000,
// attack at most 100,000 x 100,100 / 100 / 0.1.
constexpr int MaxEnemyLevel = 10000;
// Bound for an enemy's own stats and its rewards, taken as plus or minus this value where a
// negative stat is allowed.
constexpr int MaxEnemyStat = 1000000;
// Bound for the HP, Atk, Def and MonsterDef of an EnemyLevel row. It is tighter than MaxEnemyStat
// because these numbers enter the products worked out above.
constexpr int MaxReferenceStat = 100000;
constexpr float MaxKillFactor = 1000.0f;
// The scaling divides by this factor, so a floor of 0.1 lets the division enlarge a value at most
// tenfold.
constexpr float MinLevelPlayerKillFactor = 0.1f;
// Per cent of a grade's core-stat range and sell factor.
constexpr int MaxGradeRange = 100000;
// A drop weight grown by an enemy's level stays inside int.
constexpr int MaxWeight = 1000000000;

// The fixed ids the game's code asks for.
constexpr std::array<int, 4> kDefaultSkills = {20001, 20003, 20011, 20059};
// Validate requires a row of Items for each of these.
constexpr std::array<int, 4> kDefaultItems = {50100, 50009, 52000, 54005};
constexpr int kFreshShopRow = ShopItemConfigData::FRESH;
constexpr int kTreasureBox = 10001;
// The template needed by any level where both TreasureRate and ChestMonsterRate are above 0.
constexpr int kChestMonsterTemplate = 60010;

// The word for a resource kind inside a message such as "there is no sprite '...'".
const char* KindName(DataManager::ResourceKind kind) {
    switch (kind) {
    case DataManager::ResourceKind::Template:
        return "object template";
    case DataManager::ResourceKind::Sprite:
        return "sprite";
    case DataManager::ResourceKind::Sound:
        return "sound";
    case DataManager::ResourceKind::TileSet:
        return "tile set";
    }
    // Reached only by a value that is none of the enumerators.
    return "resource";
}

// Tells whether a number read from JSON is one of the enumerators. The switch has no default on
// purpose of listing: a new UIItemType must be added here, or rows that use it are refused.
bool IsKnownItemType(int value) {
    switch (static_cast<UIItemType>(value)) {
    case UIItemType::None:
    case UIItemType::Weapon:
    case UIItemType::Shoulders:
    case UIItemType::Chest:
    case UIItemType::Bracers:
    case UIItemType::Gloves:
    case UIItemType::Pants:
    case UIItemType::Boots:
    case UIItemType::Helm:
    case UIItemType::Consumable:
    case UIItemType::Loot:
        return true;
    }
    return false;
}

// Works like IsKnownItemType. Unknown, DualSword and Map count as valid kinds here even though
// DataUtils::ItemSubTypeName has no name for them.
bool IsKnownItemSubType(int value) {
    switch (static_cast<UIItemSubType>(value)) {
    case UIItemSubType::Unknown:
    case UIItemSubType::SingleHandSword:
    case UIItemSubType::TwoHandSword:
    case UIItemSubType::Bow:
    case UIItemSubType::Dagger:
    case UIItemSubType::Spear:
    case UIItemSubType::Mace:
    case UIItemSubType::Staff:
    case UIItemSubType::DualSword:
    case UIItemSubType::LightHelm:
    case UIItemSubType::LightShoulders:
    case UIItemSubType::LightChest:
    case UIItemSubType::LightGloves:
    case UIItemSubType::LightPants:
    case UIItemSubType::LightBoots:
    case UIItemSubType::Potion:
    case UIItemSubType::Scroll:
    case UIItemSubType::SpellBook:
    case UIItemSubType::Map:
    case UIItemSubType::MagicStone:
    case UIItemSubType::Loot:
        return true;
    }
    return false;
}

// Writes the place of a list element, so ("Skills", 2) gives "Skills[2]". Calls are nested and
// joined with field names to describe deeper places.
std::string Indexed(const std::string& field, std::size_t index) {
    return field + "[" + std::to_string(index) + "]";
}

} // namespace

// Replaces the check for every later Validate call. An empty function turns the existence test
// off, and paths are then tested only for staying inside the asset root.
void DataManager::SetResourceCheck(ResourceCheck check) {
    InstalledResourceCheck() = std::move(check);
}

// Runs in two passes: first the tables and fixed ids that must exist, then the rows of each table.
// It reads the id maps as well as the tables, so the maps must be filled before the call; with
// empty maps a good database would already fail at item grade 0. Some later steps rely on earlier
// ones having thrown, so the order of the blocks matters.
void DataManager::Validate() const {
    std::string table;
    std::string row;
    // Always throws, so code after a failed check does not run and may rely on what was checked.
    // It captures table and row by reference and reports whatever they hold at that moment.
    auto fail = [&](const std::string& field, const std::string& problem) {
        throw DatabaseError(table, row, field, problem);
    };
    // Sets the place that fail reports. It has to be called before the checks of each table or
    // row, or a problem would be blamed on the previous one. An empty row name stands for the
    // table as a whole.
    auto at = [&](const char* tableName, std::string rowName) {
        table = tableName;
        row = std::move(rowName);
    };

    auto skill = [&](const std::string& field, int id) {
        if (!skillConfigMap_.count(id)) {
            fail(field, engine::Format("there is no skill {0}", id));
        }
    };
    auto item = [&](const std::string& field, int id) {
        if (!itemConfigMap_.count(id)) {
            fail(field, engine::Format("there is no item {0}", id));
        }
    };
    auto status = [&](const std::string& field, int id) {
        if (!statusConfigMap_.count(id)) {
            fail(field, engine::Format("there is no status {0}", id));
        }
    };
    // For lists of bare status ids; the failing element is named by its index, as in
    // "PassiveStatus[1]".
    auto statuses = [&](const std::string& field, const std::vector<int>& ids) {
        for (std::size_t i = 0; i < ids.size(); ++i) {
            status(Indexed(field, i), ids[i]);
        }
    };
    // For lists of StatusChance records. Only the id is checked here, not the chance.
    auto statusChances = [&](const std::string& field, const std::vector<StatusChance>& list) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            status(Indexed(field, i) + ".StatusId", list[i].StatusId);
        }
    };
    // The further status lists that skill and status rows both carry.
    auto commonStatuses = [&](const auto& r) {
        statusChances("CommonPhyStatus", r.CommonPhyStatus);
        statusChances("CommonMagStatus", r.CommonMagStatus);
        statusChances("CommonStatus", r.CommonStatus);
    };
    // Zero is allowed; only values below it are refused.
    auto weight = [&](const std::string& field, int value) {
        if (value < 0) {
            fail(field, engine::Format("a weight cannot be negative ({0})", value));
        }
    };
    // A number the rules compute with: the bounds lie far outside the content, and keep every
    // sum and product taken of them (a template scaled to the deepest enemy level included)
    // inside the range of int.
    auto bounded = [&](const std::string& field, auto value, auto lo, auto hi) {
        // Written as the negation of "inside the range" so that a NaN, for which every comparison
        // is false, is refused as well. Both ends are allowed values.
        if (!(value >= lo && value <= hi)) {
            fail(field, engine::Format("{0} is not between {1} and {2}", value, lo, hi));
        }
    };
    // An empty path means the row names no resource and passes. Fields that must not be empty,
    // such as Prefab and MapType, are tested separately by their callers.
    auto resource = [&](const std::string& field, ResourceKind kind, const std::string& path) {
        if (path.empty()) {
            return;
        }
        // Tested before the installed check, so that check is never handed a path that leads out
        // of the asset root.
        if (!engine::Resources::IsSafePath(path)) {
            fail(field, "the resource path '" + path + "' leaves the asset root");
        }
        // Without an installed check a missing resource goes unnoticed here.
        const auto& check = InstalledResourceCheck();
        if (check && !check(kind, path)) {
            fail(field, std::string("there is no ") + KindName(kind) + " '" + path + "'");
        }
    };
    auto drops = [&](const std::vector<DropRate>& list) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            item(Indexed("DropRates", i) + ".ItemId", list[i].ItemId);
        }
    };
    // Tells whether at least one drop is equipment. It looks items up with at(), so drops must
    // have passed the same list first; otherwise an unknown id would raise std::out_of_range
    // without naming the row.
    auto hasEquipable = [&](const std::vector<DropRate>& list) {
        for (const DropRate& drop : list) {
            if (itemConfigMap_.at(drop.ItemId)->Equipable) {
                return true;
            }
        }
        return false;
    };
    auto rowId = [](int id) {
        return std::to_string(id);
    };

    // --- tables the game cannot do without ----------------------------------------------------
    at("Exp", "");
    if (Exp.empty()) {
        fail("", "the experience table is empty");
    }
    // Starts at 1 because each threshold is compared with the one before it. Equal neighbours are
    // allowed: 0, 100, 100 passes, while 0, 100, 90 fails at "[2]".
    for (std::size_t i = 1; i < Exp.size(); ++i) {
        if (Exp[i] < Exp[i - 1]) {
            fail(Indexed("", i), "the experience thresholds must not decrease");
        }
    }
    const std::array<std::pair<const char*, const Table<PlayerLevelData>*>, 3> levelTables = {
        {{"CharacterFighter", &CharacterFighter},
         {"CharacterMage", &CharacterMage},
         {"CharacterArcher", &CharacterArcher}}};
    // The three job tables are checked only for having rows.
    for (const auto& [name, rows] : levelTables) {
        at(name, "");
        if (rows->empty()) {
            fail("", "the attribute table of the job is empty");
        }
    }
    const std::array<std::pair<const char*, const Table<StatsMatrixConfigData>*>, 3> matrices = {
        {{"FightStatsMatrix", &FightStatsMatrix},
         {"MageStatsMatrix", &MageStatsMatrix},
         {"ArcherStatsMatrix", &ArcherStatsMatrix}}};
    for (const auto& [name, rows] : matrices) {
        at(name, "");
        if (rows->empty()) {
            fail("", "the stats matrix of the job is empty");
        }
        for (std::size_t i = 0; i < rows->size(); ++i) {
            const auto& names = StatsMatrixConfigData::AttributeNames();
            const std::string& stat = (*rows)[i].Stats;
            // The row is named by its position, as its Stats text is the very value that may be
            // wrong.
            at(name, "#" + std::to_string(i));
            if (std::find(names.begin(), names.end(), stat) == names.end()) {
                fail("Stats",
                     "'" + stat + "' is not a primary attribute (Str, Int, Dex, Con, Wis, Wil)");
            }
        }
    }
    at("Level", "");
    if (Level.empty()) {
        fail("", "there are no level rows");
    }
    at("ItemGrade", "");
    // Looks for each grade from 0 up in the index, so a gap is reported under the table as a
    // whole, there being no row to name.
    for (int grade = 0; grade < ItemGradeConfig::GradeCount; ++grade) {
        if (!itemGradeMap_.count(grade)) {
            fail("", engine::Format("the row of item grade {0} is missing", grade));
        }
    }
    for (const ItemGradeConfig& grade : ItemGrade) {
        at("ItemGrade", rowId(static_cast<int>(grade.Grade)));
        // The loop above proves that grades 0 to 4 exist; this refuses extra rows outside that
        // range.
        if (static_cast<int>(grade.Grade) < 0 ||
            static_cast<int>(grade.Grade) >= ItemGradeConfig::GradeCount) {
            fail("Grade", engine::Format("{0} is not an item grade (0 to 4)",
                                         static_cast<int>(grade.Grade)));
        }
        bounded("MinRange", grade.MinRange, 0, MaxGradeRange);
        // The row's own minimum is the lower bound, which keeps the pair in order. With MinRange
        // 50, a MaxRange of 40 fails as not between 50 and 100000.
        bounded("MaxRange", grade.MaxRange, grade.MinRange, MaxGradeRange);
        // An item cannot be given more different attributes than there are stat keys, so KeyCount
        // is the upper limit.
        bounded("MinAttributes", grade.MinAttributes, 0, static_cast<int>(ExtraStats::KeyCount));
        bounded("MaxAttributes", grade.MaxAttributes, grade.MinAttributes,
                static_cast<int>(ExtraStats::KeyCount));
        bounded("Gold", grade.Gold, 0, MaxGradeRange);
        // The limit is 1000000000 / 10000 = 100000. Growth at that rate over 10000 levels comes to
        // 1000000000, and adding a largest weight of 1000000000 gives 2000000000, still below the
        // int maximum of 2147483647.
        bounded("GrowthRate", grade.GrowthRate, 0, MaxWeight / MaxEnemyLevel);
    }
    at("AbilityAdjustment", "");
    // Each playable job needs its row; the rows themselves are checked further down.
    for (Job job : {Job::FIGHTER, Job::MAGE, Job::ARCHER}) {
        if (!abilityAdjustmentMap_.count(static_cast<int>(job))) {
            fail("", engine::Format("the row of job {0} is missing", static_cast<int>(job)));
        }
    }
    at("Skill", "");
    // These ids are fixed in the code and not named by a row, so the row checks below would not
    // notice that one is gone.
    for (int id : kDefaultSkills) {
        if (!skillConfigMap_.count(id)) {
            fail("", engine::Format("the default skill {0} is missing", id));
        }
    }
    at("Items", "");
    for (int id : kDefaultItems) {
        if (!itemConfigMap_.count(id)) {
            fail("", engine::Format("the default item {0} is missing", id));
        }
    }

    at("Shop", "");
    if (!shopMap_.count(kFreshShopRow)) {
        fail("",
             engine::Format("the shop row {0} is missing (how long bodies stay)", kFreshShopRow));
    }

    // --- rows ---------------------------------------------------------------------------------
    for (const ItemConfigData& r : Items) {
        at("Items", rowId(r.ID));
        if (!IsKnownItemType(r.ItemTypeValue)) {
            fail("ItemTypeValue", engine::Format("{0} is not an item slot kind", r.ItemTypeValue));
        }
        if (!IsKnownItemSubType(r.ItemSubTypeValue)) {
            fail("ItemSubTypeValue", engine::Format("{0} is not an item kind", r.ItemSubTypeValue));
        }
        resource("IconPath", ResourceKind::Sprite, r.IconPath);
        // An id of 0 stands for no skill and is not looked up.
        if (r.SkillID != 0) {
            skill("SkillID", r.SkillID);
        }
        // Every skill a book can offer must exist, as DataUtils::CreateBook puts drawn ids into
        // the new record without looking them up.
        for (std::size_t i = 0; i < r.SkillList.size(); ++i) {
            skill(Indexed("SkillList", i) + ".SkillId", r.SkillList[i].SkillId);
            weight(Indexed("SkillList", i) + ".Weight", r.SkillList[i].Weight);
        }
        statuses("Status", r.Status);
    }

    for (const SkillConfigData& r : Skill) {
        at("Skill", rowId(r.ID));
        // An empty class name gets no exemption here, unlike the AI of an enemy.
        if (!IsKnownSkillClass(r.Class)) {
            fail("Class", "'" + r.Class + "' is not a skill class");
        }
        resource("IconPath", ResourceKind::Sprite, r.IconPath);
        // Effects are object templates while icons are sprites and sounds are their own kind; the
        // kind passed here decides what the installed check looks for.
        resource("EffectAnimation", ResourceKind::Template, r.EffectAnimation);
        resource("HitAnimation", ResourceKind::Template, r.HitAnimation);
        resource("ChannlingAnimation", ResourceKind::Template, r.ChannlingAnimation);
        resource("CastSound", ResourceKind::Sound, r.CastSound);
        resource("HitSound", ResourceKind::Sound, r.HitSound);
        statusChances("ActiveStatus", r.ActiveStatus);
        commonStatuses(r);
        statuses("PassiveStatus", r.PassiveStatus);
        statuses("CounterStatus", r.CounterStatus);
    }

    for (const StatusConfigData& r : Status) {
        at("Status", rowId(r.ID));
        if (!IsKnownStatusClass(r.Class)) {
            fail("Class", "'" + r.Class + "' is not a status class");
        }
        resource("IconPath", ResourceKind::Sprite, r.IconPath);
        resource("Animation", ResourceKind::Template, r.Animation);
        // A name of fewer than two characters stands for none.
        if (r.AttackEffect.size() >= 2) {
            resource("AttackEffect", ResourceKind::Template, r.AttackEffect);
        }
        statuses("CounterStatus", r.CounterStatus);
        statuses("AttackEnhancementStatus", r.AttackEnhancementStatus);
        // The phases arrive as numbers cast to an enum, so a value such as 0 or 7 can be present
        // and is refused here.
        for (std::size_t i = 0; i < r.TriggerPhase.size(); ++i) {
            int phase = static_cast<int>(r.TriggerPhase[i]);
            if (phase < 1 || phase > 6) {
                fail(Indexed("TriggerPhase", i),
                     engine::Format("{0} is not a turn phase (1 to 6)", phase));
            }
        }
        commonStatuses(r);
    }

    // Becomes true when any enemy level drops equipment. The enemies lambda below reads it for
    // templates, so this loop has to finish before EnemyTemplate is checked.
    bool levelDropsEquipable = false;
    for (const EnemyLevelData& r : EnemyLevel) {
        at("EnemyLevel", rowId(r.Level));
        // Comes before hasEquipable below, which relies on every dropped item existing.
        drops(r.DropRates);
        bounded("Level", r.Level, 0, MaxEnemyLevel);
        // The reference player the scaling aims at.
        bounded("HP", r.HP, 0, MaxReferenceStat);
        bounded("Atk", r.Atk, 0, MaxReferenceStat);
        bounded("Def", r.Def, 0, MaxReferenceStat);
        bounded("MonsterDef", r.MonsterDef, 0, MaxReferenceStat);
        bounded("MonsterKillFactor", r.MonsterKillFactor, 0.0f, MaxKillFactor);
        // The scaling divides by it.
        bounded("PlayerKillFactor", r.PlayerKillFactor, MinLevelPlayerKillFactor, MaxKillFactor);
        levelDropsEquipable = levelDropsEquipable || hasEquipable(r.DropRates);
    }

    // Checks one table of enemy rows. The templates flag turns on the rules for rows that are
    // scaled by an EnemyLevel row and can also take part in its drops.
    auto enemies = [&](const char* name, const Table<EnemyConfigData>& rows, bool templates) {
        for (const EnemyConfigData& r : rows) {
            at(name, rowId(r.ID));
            // Tested on its own because the path below always starts with "Character/" and so is
            // never empty; the resource check would complain about a folder instead of the missing
            // name.
            if (r.Prefab.empty()) {
                fail("Prefab", "an enemy needs an object template");
            }
            resource("Prefab", ResourceKind::Template, "Character/" + r.Prefab);
            // An empty AI name is accepted; any other must be a known class.
            if (!r.AI.empty() && !IsKnownAIClass(r.AI)) {
                fail("AI", "there is no AI class '" + r.AI + "'");
            }
            drops(r.DropRates);
            // 0 stands for no break status.
            if (r.BreakStatus != 0) {
                status("BreakStatus", r.BreakStatus);
            }
            for (std::size_t i = 0; i < r.Skills.size(); ++i) {
                skill(Indexed("Skills", i) + ".SkillId", r.Skills[i].SkillId);
                weight(Indexed("Skills", i) + ".Weight", r.Skills[i].Weight);
            }
            for (std::size_t i = 0; i < r.ItemGrades.size(); ++i) {
                int grade = static_cast<int>(r.ItemGrades[i].ItemGrade);
                // Grades 0 to 4 are known to exist by now and no others are left, so this also
                // serves as the range check.
                if (!itemGradeMap_.count(grade)) {
                    fail(Indexed("ItemGrades", i) + ".ItemGrade",
                         engine::Format("there is no item grade {0}", grade));
                }
                bounded(Indexed("ItemGrades", i) + ".Weight", r.ItemGrades[i].Weight, 0, MaxWeight);
            }
            // Scaling divides by the template's kill factor plus the level's (above 0).
            if (templates && r.PlayerKillFactor < 0) {
                fail("PlayerKillFactor", "a template's kill factor cannot be negative");
            }
            bounded("Level", r.Level, 0, MaxEnemyLevel);
            const std::array<std::pair<const char*, int>, 11> level2 = {
                {{"PhyAtk", r.PhyAtk},
                 {"MagAtk", r.MagAtk},
                 {"PhyDef", r.PhyDef},
                 {"MagDef", r.MagDef},
                 {"MaxHP", r.MaxHP},
                 {"MaxMP", r.MaxMP},
                 {"Hit", r.Hit},
                 {"Dodge", r.Dodge},
                 {"Crit", r.Crit},
                 {"CritDmg", r.CritDmg},
                 {"AvoidCrit", r.AvoidCrit}}};
            // A stat may be below 0 (a weakness); a crit chance and its damage may not.
            for (const auto& [field, value] : level2) {
                // True for fields whose name begins with Crit, which are Crit and CritDmg.
                // AvoidCrit only ends with it, so it may be negative like the other stats.
                const bool crit = std::string_view(field).rfind("Crit", 0) == 0;
                bounded(field, value, crit ? 0 : -MaxEnemyStat, MaxEnemyStat);
            }
            bounded("BreakPoint", r.BreakPoint, -MaxEnemyStat, MaxEnemyStat);
            bounded("MonsterKillFactor", r.MonsterKillFactor, 0.0f, MaxKillFactor);
            // Zero is allowed for an enemy row. For a template the level's factor, at least 0.1,
            // is added before the division, so the divisor stays above 0.
            bounded("PlayerKillFactor", r.PlayerKillFactor, 0.0f, MaxKillFactor);
            bounded("Treasure.Exp", r.Treasure.Exp, 0, MaxEnemyStat);
            bounded("Treasure.Gold", r.Treasure.Gold, 0, MaxEnemyStat);
            for (std::size_t i = 0; i < r.DropRates.size(); ++i) {
                // Both 0 and 10000 are accepted as a rate.
                bounded(Indexed("DropRates", i) + ".Rate", r.DropRates[i].Rate, 0, 10000);
            }
            // An equipable drop rolls a grade from these weights.
            bool equipable = hasEquipable(r.DropRates) || (templates && levelDropsEquipable);
            // A template with no equipment among its own drops can still fail here, because an
            // EnemyLevel row may add some.
            if (equipable && r.ItemGrades.empty()) {
                fail("ItemGrades", "an enemy that drops equipment needs grade weights");
            }
        }
    };
    // Both calls come after the EnemyLevel loop, which settles levelDropsEquipable.
    enemies("Enemy", Enemy, false);
    enemies("EnemyTemplate", EnemyTemplate, true);

    for (const LevelConfigData& r : Level) {
        at("Level", rowId(r.ID));
        // The allowed maximum belongs to the level generator, so it is taken from there and not
        // repeated as a number.
        if (r.Level < 1 || r.Level > Korvo::MaxLevel) {
            fail("Level",
                 engine::Format("Level {0} is not between 1 and {1}", r.Level, Korvo::MaxLevel));
        }
        bounded("EnemyLevel", r.EnemyLevel, 0, MaxEnemyLevel);
        if (r.MapType.empty()) {
            fail("MapType", "a level needs a tile set");
        }
        // MapType is used as a folder name, so a slash, which would make it a path of several
        // folders, is refused.
        if (r.MapType.find('/') != std::string::npos) {
            fail("MapType", "'" + r.MapType + "' must be a single folder name");
        }
        resource("MapType", ResourceKind::TileSet, r.MapType);
        // Checks one weighted enemy list of the level, with field as its name in messages. What
        // must exist depends on the entry's Type.
        auto enemyTable = [&](const char* field, const std::vector<EnemyWeight>& list) {
            for (std::size_t i = 0; i < list.size(); ++i) {
                const EnemyWeight& w = list[i];
                std::string where = Indexed(field, i);
                weight(where + ".Weight", w.Weight);
                if (w.Type == EnemyWeight::EnemyDataType::Direct) {
                    if (!enemyConfigMap_.count(w.EnemyId)) {
                        fail(where + ".EnemyId",
                             engine::Format("there is no enemy {0}", w.EnemyId));
                    }
                } else if (w.Type == EnemyWeight::EnemyDataType::Template) {
                    if (!enemyTemplateMap_.count(w.EnemyId)) {
                        fail(where + ".EnemyId",
                             engine::Format("there is no enemy template {0}", w.EnemyId));
                    }
                    // A template entry needs two rows: the template and the enemy level it is
                    // scaled to.
                    if (!enemyLevelMap_.count(w.Level)) {
                        fail(where + ".Level",
                             engine::Format("there is no enemy level {0}", w.Level));
                    }
                } else {
                    fail(where + ".Type", engine::Format("{0} is not an enemy data type (0 or 1)",
                                                         static_cast<int>(w.Type)));
                }
            }
        };
        // The Enemy list must be checked before the chest monster rule below, which looks its ids
        // up with at().
        enemyTable("Enemy", r.Enemy);
        enemyTable("CronerItem", r.CronerItem);
        enemyTable("Boss", r.Boss);
        enemyTable("ChestMonster", r.ChestMonster);
        enemyTable("SpeicalMonster", r.SpeicalMonster);
        for (std::size_t i = 0; i < r.Books.size(); ++i) {
            item(Indexed("Books", i) + ".ItemId", r.Books[i].ItemId);
            weight(Indexed("Books", i) + ".Weight", r.Books[i].Weight);
        }
        for (std::size_t d = 0; d < r.Decoration.size(); ++d) {
            const auto& resources = r.Decoration[d].Resource;
            for (std::size_t i = 0; i < resources.size(); ++i) {
                for (std::size_t p = 0; p < resources[i].Path.size(); ++p) {
                    // The nested calls give the full place, for instance
                    // "Decoration[0].Resource[2].Path[1]".
                    resource(
                        Indexed(Indexed(Indexed("Decoration", d) + ".Resource", i) + ".Path", p),
                        ResourceKind::Template, resources[i].Path[p]);
                }
            }
        }

        // What the level places must have rows to place.
        if (r.BossCount > static_cast<int>(r.Boss.size())) {
            fail("Boss", engine::Format("BossCount is {0} but the row lists {1} bosses",
                                        r.BossCount, r.Boss.size()));
        }
        // Treasures and war fogs count too, so a level with an EnemyCount of 0 but a TreasureRate
        // above 0 still needs a monster list.
        if ((r.EnemyCount > 0 || r.TreasureRate > 0 || r.WarFogRate > 0) && r.Enemy.empty()) {
            fail("Enemy", "the level places monsters, treasures or war fogs but lists no monsters");
        }
        if (r.ObjectCount > 0 && r.CronerItem.empty()) {
            fail("CronerItem", "the level places corner objects but lists none");
        }
        // The trap object is looked up among the plain enemies, and only when the level has
        // falling traps; otherwise its id may be anything.
        if (r.FallingTrapRate > 0 && !enemyConfigMap_.count(r.FallingTrapObjectId)) {
            fail("FallingTrapObjectId",
                 engine::Format("there is no enemy {0}", r.FallingTrapObjectId));
        }
        if (r.TreasureRate > 0 && !enemyConfigMap_.count(kTreasureBox)) {
            fail("TreasureRate",
                 engine::Format("treasures need the treasure box, enemy {0}", kTreasureBox));
        }
        // Chest monsters appear only in place of treasures, so the rule applies when both rates
        // are above 0.
        if (r.TreasureRate > 0 && r.ChestMonsterRate > 0) {
            if (!enemyTemplateMap_.count(kChestMonsterTemplate)) {
                fail("ChestMonsterRate",
                     engine::Format("chest monsters need the enemy template {0}",
                                    kChestMonsterTemplate));
            }
            // A chest monster plays at the level of the monster drawn for its treasure.
            for (std::size_t i = 0; i < r.Enemy.size(); ++i) {
                const EnemyWeight& w = r.Enemy[i];
                // A template entry carries its level itself, while a direct one takes it from the
                // enemy's row. The at() cannot fail, since enemyTable has already proved that the
                // id exists.
                int level = w.Type == EnemyWeight::EnemyDataType::Template
                                ? w.Level
                                : enemyConfigMap_.at(w.EnemyId)->Level;
                // Template levels were found to exist above, so in practice this catches direct
                // enemies: one whose own row says level 12 needs an EnemyLevel row 12 even though
                // it is never scaled itself.
                if (!enemyLevelMap_.count(level)) {
                    fail(Indexed("Enemy", i),
                         engine::Format(
                             "a chest monster at enemy level {0} needs that enemy level row",
                             level));
                }
            }
        }
        // The shapes the generator can lay out, and the tables its placements draw from.
        if (auto problem = Korvo::CheckLevelGeometry(r, static_cast<int>(r.Enemy.size()),
                                                     static_cast<int>(r.CronerItem.size()),
                                                     static_cast<int>(r.Boss.size()))) {
            fail(problem->field, problem->rule);
        }
    }

    for (const ShopItemConfigData& r : Shop) {
        at("Shop", rowId(r.ID));
        resource("IconPath", ResourceKind::Sprite, r.IconPath);
        // 0 stands for a shop row that is not tied to an item.
        if (r.ItemId != 0) {
            item("ItemId", r.ItemId);
        }
        int type = static_cast<int>(r.Type);
        if (type < 0 || type > 2) {
            fail("Type", engine::Format("{0} is not a shop tab (0 to 2)", type));
        }
    }

    // The vm:: is needed because inside DataManager the plain name means the table member, not the
    // record type.
    for (const vm::AbilityAdjustment& r : AbilityAdjustment) {
        at("AbilityAdjustment", rowId(r.JobID));
        // The earlier check made sure that each job has a row; this one refuses rows for jobs that
        // do not exist.
        if (r.JobID < 1 || r.JobID > 3) {
            fail("JobID", engine::Format("{0} is not a job (1 to 3)", r.JobID));
        }
        for (std::size_t i = 0; i < r.Skill.size(); ++i) {
            skill(Indexed("Skill", i), r.Skill[i]);
        }
        statuses("Status", r.Status);
        for (std::size_t i = 0; i < r.Items.size(); ++i) {
            item(Indexed("Items", i), r.Items[i]);
        }
    }

    // Runs by index because a row with an empty key is named by its position instead; an empty
    // name would drop the row from the message.
    for (std::size_t i = 0; i < ItemExtraStatusConfig.size(); ++i) {
        const vm::ItemExtraStatusConfig& r = ItemExtraStatusConfig[i];
        at("ItemExtraStatusConfig",
           r.ExtraStatus.empty() ? "#" + std::to_string(i) : r.ExtraStatus);
        // The name must be one of the keys of ExtraStats.
        if (!ExtraStats::IsKey(r.ExtraStatus)) {
            fail("ExtraStatus", "'" + r.ExtraStatus + "' is not a stat key");
        }
        weight("Weight", r.Weight);
    }

    for (const vm::IAPProduct& r : IAPProduct) {
        // Products are named by their text id. Only the icon is checked here.
        at("IAPProduct", r.ProductID);
        resource("Icon", ResourceKind::Sprite, r.Icon);
    }
}

} // namespace vm
