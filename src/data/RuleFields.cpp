/*
 * Keeps a catalogue of the record fields that the game's rules read, table by table, and finds
 * which rows of a loaded database make use of one. A catalogue entry carries a field name, an
 * optional particular value, a phrase on the rule it feeds and a test that takes one row;
 * RowsUsing picks the table that fits the test, runs it over the rows and gathers the IDs that
 * pass. Two further lists hold names without a test: fields set in every row, and fields no rule
 * reads, with the reason. Within one table a field stands in just one of the three lists. The
 * lists never change and callers get views of them, so no setup call is needed.
 */
#include "data/RuleFields.h"

#include "data/DataManager.h"

#include <algorithm>

namespace vm {

namespace {

using Skill = SkillConfigData;
using Status = StatusConfigData;
using Item = ItemConfigData;
using Enemy = EnemyConfigData;
using Level = LevelConfigData;

// True when at least one entry is positive: {0, 0, 5} passes, while {0, -3} and an empty list do
// not.
bool AnyAbove0(const std::vector<int>& values) {
    return std::any_of(values.begin(), values.end(), [](int v) { return v > 0; });
}

// Looks through the list of values under each stat key and stops at the first that is not zero. An
// entry at a single level is enough, so a stat of {0, 0, 4} marks the whole row as using the
// field.
bool AnyStat(const LeveledExtraStats& stats) {
    for (std::size_t key = 0; key < ExtraStats::KeyCount; ++key) {
        const std::vector<int>& values = stats[key];
        // Compares with zero rather than asking for a positive number as AnyAbove0 does, because a
        // stat that lowers something is in use too: {0, -2} counts here. A key with an empty list
        // adds nothing.
        if (std::any_of(values.begin(), values.end(), [](int v) { return v != 0; })) {
            return true;
        }
    }
    return false;
}

// The same question for stats with one number per key. The overloads share a name so that the
// catalogue's tests read alike; the type of the row's member decides which one runs.
bool AnyStat(const ExtraStats& stats) {
    for (std::size_t key = 0; key < ExtraStats::KeyCount; ++key) {
        if (stats[key] != 0) {
            return true;
        }
    }
    return false;
}

// True when one of the row's five factor labels is exactly `label`, with case and spaces counting.
// Which of the five slots holds it makes no difference.
bool NamesFactor(const Skill& row, std::string_view label) {
    // The list holds pointers to the row's strings, so no label is copied; they stay valid because
    // the row outlives the loop.
    for (const std::string* name : {&row.Factor1Name, &row.Factor2Name, &row.Factor3Name,
                                    &row.Factor4Name, &row.Factor5Name}) {
        if (*name == label) {
            return true;
        }
    }
    return false;
}

// The tooltip shows a line for each factor that has a label.
constexpr std::string_view FactorNames = "Factor1Name…Factor5Name";

// The list is built on the first call and kept until the program ends, so the reference returned
// here, and the span RuleFields makes from it, stay valid. C++ runs this initialization once even
// when several threads make the first call together.
const std::vector<RuleField>& Catalogue() {
    // An entry is the field's name, the particular value it is about ("" when the field as a whole
    // is meant), the rule that reads it and the test. The compiler checks the member used in a
    // test but not the name in the string, so renaming a member means changing its string by hand
    // as well.
    static const std::vector<RuleField> fields = {
        // --- skills ---------------------------------------------------------------------------
        {"DisplayName", "", "the HUD names the skill when an enemy or a summon uses it",
         +[](const Skill& r) {
             // The plus before the lambda turns it into a plain function pointer. Its parameter
             // type tells which record the entry is about, and RowsUsing later takes the pointer
             // out by that type, so an entry placed under another table's heading still follows
             // its parameter.
             return r.DisplayName;
         }},
        {"Cooldown", "", "turns before the skill can be used again",
         +[](const Skill& r) {
             // A cooldown of 0 means the row does not use the rule, so just positive counts pass.
             return r.Cooldown > 0;
         }},
        {"EffectAnimation", "", "the effect of the cast, the shot or the strike",
         +[](const Skill& r) {
             return !r.EffectAnimation.empty();
         }},
        {"EndTurn", "", "false: the skill leaves the turn open (and says so in its tooltip)",
         +[](const Skill& r) {
             // Reversed on purpose: ending the turn is the ordinary case, and the rule shows in
             // rows where the flag is false.
             return !r.EndTurn;
         }},
        {"ActiveStatus", "", "statuses the skill gives what it hits",
         +[](const Skill& r) {
             return !r.ActiveStatus.empty();
         }},
        {"PassiveStatus", "", "statuses held for as long as the skill is known",
         +[](const Skill& r) {
             return !r.PassiveStatus.empty();
         }},
        {"CounterStatus", "", "statuses the skill takes off what it hits",
         +[](const Skill& r) {
             return !r.CounterStatus.empty();
         }},
        {"HitAnimation", "", "the effect on what the skill hits",
         +[](const Skill& r) {
             return !r.HitAnimation.empty();
         }},
        {"CastSound", "", "the sound of the cast",
         +[](const Skill& r) {
             return !r.CastSound.empty();
         }},
        {"HitSound", "", "the sound of the hit",
         +[](const Skill& r) {
             return !r.HitSound.empty();
         }},
        {"HideFromMenu", "", "the skill is kept off the skill menu",
         +[](const Skill& r) {
             return r.HideFromMenu;
         }},
        {"StickInBody", "", "the arrow stays in the body it hits",
         +[](const Skill& r) {
             return r.StickInBody;
         }},
        {"DestroyOnHit", "", "the arrow is gone once it hits",
         +[](const Skill& r) {
             return r.DestroyOnHit;
         }},
        {"Channeling", "", "turns the skill is channelled before it is cast",
         +[](const Skill& r) {
             return r.Channeling > 0;
         }},
        {"CanInterrupt", "", "a hit breaks the channelling",
         +[](const Skill& r) {
             return r.CanInterrupt;
         }},
        {"ChannlingAnimation", "", "the effect shown while the skill is channelled",
         +[](const Skill& r) {
             return !r.ChannlingAnimation.empty();
         }},
        {"BreakValue", "", "what the skill adds to the target's break gauge",
         +[](const Skill& r) {
             // The value is a list of numbers, and one positive entry is enough: {0, 0, 10} uses
             // the break gauge, {0, 0, 0} does not.
             return AnyAbove0(r.BreakValue);
         }},
        {FactorNames, "", "the skill tooltip's factor lines",
         +[](const Skill& r) {
             // Passes when at least one of the five labels is filled, whichever slot it is in; a
             // row with just Factor3Name set counts.
             return !(r.Factor1Name.empty() && r.Factor2Name.empty() && r.Factor3Name.empty() &&
                      r.Factor4Name.empty() && r.Factor5Name.empty());
         }},
        // The factor labels the texts keep for one skill family each.
        {FactorNames, "HealBaseOnIntPct", "the tooltip line of a cure's share of intelligence",
         +[](const Skill& r) {
             // This entry and the next two share their field name with the general one above and
             // differ by the value, which Name() adds in quotes. The label appears twice, as the
             // entry's value and in the test, and the two must stay the same. A row with this
             // label passes both this test and the general one, so its ID is found under both
             // entries.
             return NamesFactor(r, "HealBaseOnIntPct");
         }},
        {FactorNames, "IncreaseHitPct", "the tooltip line of an attack's added hit chance",
         +[](const Skill& r) {
             return NamesFactor(r, "IncreaseHitPct");
         }},
        {FactorNames, "ManaDrainPct", "the tooltip line of a drain's share of MP",
         +[](const Skill& r) {
             return NamesFactor(r, "ManaDrainPct");
         }},
        // --- statuses -------------------------------------------------------------------------
        {"Animation", "", "the effect kept on the bearer",
         +[](const Status& r) {
             return !r.Animation.empty();
         }},
        {"SkipMove", "", "the bearer cannot move",
         +[](const Status& r) {
             return r.SkipMove;
         }},
        {"SkipAttack", "", "the bearer cannot attack",
         +[](const Status& r) {
             return r.SkipAttack;
         }},
        {"Invisible", "", "enemies not yet after the bearer cannot find it",
         +[](const Status& r) {
             return r.Invisible;
         }},
        {"CounterStatus", "", "statuses taken off the bearer when this one is given",
         +[](const Status& r) {
             return !r.CounterStatus.empty();
         }},
        {"IsBuff", "", "the bearer's buff duration lengthens it (else control reduction shortens)",
         +[](const Status& r) {
             // Rows with the flag false are not listed, although the rule treats them in its own
             // way: the entry finds the buffs.
             return r.IsBuff;
         }},
        {"MaxStack", "", "the status stacks up to this count",
         +[](const Status& r) {
             // A limit of 1 already counts as use; 0 does not.
             return r.MaxStack > 0;
         }},
        {"AttackEffect", "", "an effect on what the bearer hits",
         +[](const Status& r) {
             // More than one element is needed here, unlike the emptiness tests around it: a value
             // of size 1 is treated as no effect, just as an empty one is.
             return r.AttackEffect.size() > 1;
         }},
        {"Persistent", "", "given by a skill, it never runs out: only a cancel takes it off",
         +[](const Status& r) {
             return r.Persistent;
         }},
        {"TriggerPhase", "", "the turn phases the status fires in",
         +[](const Status& r) {
             return !r.TriggerPhase.empty();
         }},
        {"ExtraStats", "", "the stats the status adds at its level or stacks",
         +[](const Status& r) {
             // Goes through AnyStat, so a status that lowers a stat counts as much as one that
             // raises it.
             return AnyStat(r.ExtraStats);
         }},
        // --- items ----------------------------------------------------------------------------
        {"DungeonItem", "", "taken from the player when a run ends safely",
         +[](const Item& r) {
             return r.DungeonItem;
         }},
        {"SkillID", "", "the skill a scroll or a stone casts",
         +[](const Item& r) {
             // Zero stands for no skill. This asks whether an ID is given, not whether a skill
             // with that ID exists in the database.
             return r.SkillID != 0;
         }},
        {"SkillList", "", "the skills a spell book can teach",
         +[](const Item& r) {
             return !r.SkillList.empty();
         }},
        {"Equipable", "", "worn in a slot; a drop of it rolls a grade",
         +[](const Item& r) {
             return r.Equipable;
         }},
        {"Unequipable", "", "the item window takes it off",
         +[](const Item& r) {
             // True means the item can be taken off, so this flag is tested straight and not
             // negated.
             return r.Unequipable;
         }},
        {"Useable", "", "the item window uses it",
         +[](const Item& r) {
             return r.Useable;
         }},
        {"Droppable", "", "the item window drops it",
         +[](const Item& r) {
             return r.Droppable;
         }},
        {"Decomposable", "", "the item window decomposes it into gold",
         +[](const Item& r) {
             return r.Decomposable;
         }},
        {"Saleable", "", "the item window sells it",
         +[](const Item& r) {
             return r.Saleable;
         }},
        {"Stackable", "", "copies share one slot",
         +[](const Item& r) {
             return r.Stackable;
         }},
        {"CoreStats", "", "the base stats, scaled by the rolled grade",
         +[](const Item& r) {
             // The base stats and the random pool below are separate entries, so an item with both
             // is found under both, and one with neither under none.
             return AnyStat(r.CoreStats);
         }},
        {"ExtraStats", "", "the pool the random extra attributes are drawn from",
         +[](const Item& r) {
             return AnyStat(r.ExtraStats);
         }},
        // --- enemies and map objects ----------------------------------------------------------
        {"LifeTime", "", "turns the object lives",
         +[](const Enemy& r) {
             return r.LifeTime > 0;
         }},
        {"DropRates", "", "the loot table",
         +[](const Enemy& r) {
             return !r.DropRates.empty();
         }},
        {"Treasure", "", "the gold and experience of the kill",
         +[](const Enemy& r) {
             // Either reward is enough: Exp 0 with Gold 5 passes, and a row with both at 0 does
             // not.
             return r.Treasure.Exp > 0 || r.Treasure.Gold > 0;
         }},
        {"BreakPoint", "", "the size of the break gauge",
         +[](const Enemy& r) {
             return r.BreakPoint > 0;
         }},
        {"BreakStatus", "", "the status a full break gauge gives",
         +[](const Enemy& r) {
             // Tested apart from BreakPoint, so a row with a gauge but no status appears under
             // that entry and not under this one.
             return r.BreakStatus != 0;
         }},
        {"LifeStealable", "", "its attackers may steal life from it",
         +[](const Enemy& r) {
             return r.LifeStealable;
         }},
        {"Skills", "", "its skills, with the AI's weights",
         +[](const Enemy& r) {
             return !r.Skills.empty();
         }},
        {"ItemGrades", "", "the grade weights of its drops",
         +[](const Enemy& r) {
             return !r.ItemGrades.empty();
         }},
        // --- levels ---------------------------------------------------------------------------
        {"TownPortal", "", "the next-level window offers the way home",
         +[](const Level& r) {
             return r.TownPortal;
         }},
        {"Enemy", "", "the monsters of the rooms (and of the treasures and the war fog)",
         +[](const Level& r) {
             // This is the level's own list of monsters, not the Enemy table; Name() tells them
             // apart by writing the table first, as in "Level.Enemy".
             return !r.Enemy.empty();
         }},
        {"CronerItem", "", "the breakable objects of the rooms' corners",
         +[](const Level& r) {
             return !r.CronerItem.empty();
         }},
        {"Boss", "", "the bosses of the boss room",
         +[](const Level& r) {
             return !r.Boss.empty();
         }},
        {"SpeicalMonster", "", "the special monsters",
         +[](const Level& r) {
             return !r.SpeicalMonster.empty();
         }},
        {"Books", "", "the spell book the level hides",
         +[](const Level& r) {
             return !r.Books.empty();
         }},
        {"BossCount", "", "a boss room with this many bosses",
         +[](const Level& r) {
             // Independent of the Boss list above: a level that lists bosses but has a count of 0
             // is found there and not here.
             return r.BossCount > 0;
         }},
        {"TreasureRate", "", "the chance of a room's treasure box",
         +[](const Level& r) {
             // The rates here pass for a value above 0, however small; a rate of 0 means the level
             // never uses the rule.
             return r.TreasureRate > 0;
         }},
        {"ChestMonsterRate", "", "the chance that a treasure box is a monster",
         +[](const Level& r) {
             return r.ChestMonsterRate > 0;
         }},
        {"WarFogRate", "", "the chance of war fog over a room",
         +[](const Level& r) {
             return r.WarFogRate > 0;
         }},
        {"FallingTrapRate", "", "the chance of a falling trap in a room",
         +[](const Level& r) {
             return r.FallingTrapRate > 0;
         }},
    };
    return fields;
}

// These arrays hold names alone, with no test, since asking which rows use a field that every row
// sets would just give back the whole table. Factor1 to Factor5 are the numbers; the labels that
// go with them are the catalogue's Factor1Name to Factor5Name.
constexpr std::string_view SkillEveryRow[] = {
    "ID",       "SkillGroup",    "NameEn",        "NameCn",
    "NameTw",   "DescriptionEn", "DescriptionTw", "DescriptionCn",
    "IconPath", "Class",         "Range",         "Active",
    "Cost",     "TargetValue",   "TypeValue",     "Factor1",
    "Factor2",  "Factor3",       "Factor4",       "Factor5"};
// The status level is absent here because it stands in Unread, although Level is in the item,
// enemy and level lists. The same name can fall in a different list for another table.
constexpr std::string_view StatusEveryRow[] = {
    "ID",     "DescriptionEn", "DescriptionCn", "DescriptionTw", "NameEn", "NameTw",
    "NameCn", "IconPath",      "Class",         "Chance",        "Turns"};
// Factor1 and Factor3 are here without Factor2, which Unread lists for items, so the gap in the
// numbers is meant.
constexpr std::string_view ItemEveryRow[] = {"ID",
                                             "NameEn",
                                             "NameCn",
                                             "NameTw",
                                             "DescriptionEn",
                                             "DescriptionCn",
                                             "DescriptionTw",
                                             "IconPath",
                                             "ItemTypeValue",
                                             "ItemSubTypeValue",
                                             "Level",
                                             "GoldSell",
                                             "GoldDecompose",
                                             "Factor1",
                                             "Factor3"};
constexpr std::string_view EnemyEveryRow[] = {"ID",
                                              "Level",
                                              "Name",
                                              "NameCn",
                                              "Prefab",
                                              "AI",
                                              "Scale",
                                              "RemoveAfterDead",
                                              "AlertRange",
                                              "VisionRange",
                                              "PhyAtk",
                                              "MagAtk",
                                              "PhyDef",
                                              "MagDef",
                                              "MaxHP",
                                              "MaxMP",
                                              "Hit",
                                              "Dodge",
                                              "Crit",
                                              "CritDmg",
                                              "AvoidCrit",
                                              "MonsterKillFactor",
                                              "PlayerKillFactor"};
// FallingTrapObjectId and FallingTrapTriggerRate are set in every row, while FallingTrapRate,
// which decides whether a level has such traps, is in the catalogue with a test.
constexpr std::string_view LevelEveryRow[] = {"ID",
                                              "NameCn",
                                              "NameTw",
                                              "NameEn",
                                              "Level",
                                              "MapType",
                                              "BossSpacing",
                                              "BossRoomScaleX",
                                              "BossRoomScaleY",
                                              "BossRoomCorridorLength",
                                              "RoomWidth",
                                              "RoomHeight",
                                              "CorridorLengthMin",
                                              "CorridorLengthMax",
                                              "CorridorWidth",
                                              "CriticalPathDepth",
                                              "ExtendedPathDepth",
                                              "EnemyCount",
                                              "ObjectCount",
                                              "FallingTrapObjectId",
                                              "FallingTrapTriggerRate"};

// Ties each array to its table. The names carry no table of their own, so a pairing with the wrong
// one would still compile; a new table needs its array added here.
const EveryRowFields EveryRow[] = {
    {RuleTable::Skill, SkillEveryRow}, {RuleTable::Status, StatusEveryRow},
    {RuleTable::Items, ItemEveryRow},  {RuleTable::Enemy, EnemyEveryRow},
    {RuleTable::Level, LevelEveryRow},
};

// The table is part of the key, as several names recur: Cooldown is unread for a status but has a
// catalogue entry for a skill, and CommonStatus is listed for both. The third text is a reason for
// the reader and nothing here checks it, so when a rule starts to read one of these fields, its
// line has to move to the catalogue or to the every-row list.
constexpr UnreadField Unread[] = {
    {RuleTable::Skill, "CommonPhyStatus", "resolved with the skill; no rule gives them"},
    {RuleTable::Skill, "CommonMagStatus", "resolved with the skill; no rule gives them"},
    {RuleTable::Skill, "CommonStatus", "resolved with the skill; no rule gives them"},
    {RuleTable::Status, "Level", "every skill that gives the status gives its own level"},
    {RuleTable::Status, "TargetValue", "no rule reads it"},
    {RuleTable::Status, "Cooldown", "no rule reads it"},
    {RuleTable::Status, "AttackEnhancementStatus",
     "listed by the status host; no attack adds them"},
    {RuleTable::Status, "CommonPhyStatus", "no rule reads it"},
    {RuleTable::Status, "CommonMagStatus", "no rule reads it"},
    {RuleTable::Status, "CommonStatus", "no rule reads it"},
    {RuleTable::Items, "GoldBuy", "the shop row sets the price"},
    {RuleTable::Items, "CanStoreInBank", "no rule reads it"},
    {RuleTable::Items, "MinExtraAttributes", "the grade row decides the count"},
    {RuleTable::Items, "MaxExtraAttributes", "the grade row decides the count"},
    {RuleTable::Items, "Status", "copied into each rolled item; no rule gives them"},
    {RuleTable::Items, "Quality", "no rule reads it"},
    {RuleTable::Items, "Factor2", "no use handler reads it"},
    {RuleTable::Enemy, "Element", "no rule reads it"},
    {RuleTable::Enemy, "Gold", "the gold comes from Treasure"},
    {RuleTable::Enemy, "enemyDataType", "every lookup stamps it by the table it reads"},
    {RuleTable::Level, "EnemyLevel", "each entry's own Level scales its template"},
    {RuleTable::Level, "ChestMonster", "nothing draws from it: a monster box is the mimic row"},
    {RuleTable::Level, "SpecialMosterCount", "counted from the SpeicalMonster list"},
    {RuleTable::Level, "Decoration", "kept; no rule places it"},
};

} // namespace

std::string_view RuleTableName(RuleTable table) {
    // There is no default case, so compilers that warn about unhandled enumerators can point here
    // when a table is added.
    switch (table) {
    case RuleTable::Skill:
        return "Skill";
    case RuleTable::Status:
        return "Status";
    case RuleTable::Items:
        return "Items";
    case RuleTable::Enemy:
        return "Enemy";
    case RuleTable::Level:
        return "Level";
    }
    // Reached just for a value outside the five tables. The empty name keeps the function defined
    // for it, and Name() would then begin with the dot.
    return "";
}

// Builds a label for the entry, such as Skill.Cooldown, or Skill.Factor1Name…Factor5Name
// "ManaDrainPct" when it is about one value. Without the quoted part the four entries that share
// the factor field would have the same name.
std::string RuleField::Name() const {
    // The views are made into strings first because std::string has no operator+ for a
    // std::string_view.
    std::string name = std::string(RuleTableName(table())) + "." + std::string(field);
    if (!value.empty()) {
        name += " \"" + std::string(value) + "\"";
    }
    return name;
}

// A view of the whole catalogue in the order written: skills, statuses, items, enemies, levels.
std::span<const RuleField> RuleFields() {
    return Catalogue();
}

// Returns the IDs of the rows that pass the entry's test, in table order; the result is empty when
// no row does. The database is just read. An entry about a label works the same way, since its
// test already has the label built in.
std::vector<int> RowsUsing(const RuleField& field, const DataManager& database) {
    std::vector<int> ids;
    // Generic in both the table and the test, so one loop serves the different record types; the
    // row type needs an ID and must fit the test's parameter.
    auto collect = [&ids](const auto& table, auto uses) {
        for (const auto& row : table) {
            if (uses(row)) {
                ids.push_back(row.ID);
            }
        }
    };
    // std::get must name the type the entry really holds, or it throws std::bad_variant_access, so
    // table() and the kind of test have to agree. A new table needs a case here too: without one,
    // the result would be empty, as if no row used the field.
    switch (field.table()) {
    case RuleTable::Skill:
        collect(database.Skill, std::get<RuleField::SkillUse>(field.uses));
        break;
    case RuleTable::Status:
        collect(database.Status, std::get<RuleField::StatusUse>(field.uses));
        break;
    case RuleTable::Items:
        collect(database.Items, std::get<RuleField::ItemUse>(field.uses));
        break;
    case RuleTable::Enemy:
        collect(database.Enemy, std::get<RuleField::EnemyUse>(field.uses));
        // Templates are the same kind of record, so the same test runs on them as well. Their IDs
        // follow those of the Enemy table, and nothing removes duplicates: an ID that passes in
        // both tables is returned twice, with no sign of which table it came from.
        collect(database.EnemyTemplate, std::get<RuleField::EnemyUse>(field.uses));
        break;
    case RuleTable::Level:
        collect(database.Level, std::get<RuleField::LevelUse>(field.uses));
        break;
    }
    return ids;
}

// One entry per table, five in all, so a caller looks for its table first and then for the field
// name.
std::span<const EveryRowFields> FieldsEveryRowSets() {
    return EveryRow;
}

// A flat list with the table in each line, unlike the every-row fields, which are grouped by
// table.
std::span<const UnreadField> UnreadFields() {
    return Unread;
}

} // namespace vm
