/*
 * Copies, compares, fills with defaults and converts to and from JSON the saved record of one
 * character. Writing and reading JSON both run through one field list, so the two directions can't
 * drift apart, while copying and comparing name each field by hand. A new field therefore needs a
 * line in the field list, the copy constructor and the equality operator. The default skills,
 * statuses and items come from the database row of the record's job, so Job has to be set before
 * they are assigned.
 */
#include "data/CharacterDynamicData.h"

#include "data/JsonFields.h"
#include "data/RecordFields.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace vm {

using Json = nlohmann::json;

namespace {

// The result has the length and order of the source, but its records are separate ones, so a
// change through one list doesn't show in the other.
template <class T>
std::vector<std::shared_ptr<T>> CopyRecords(const std::vector<std::shared_ptr<T>>& records) {
    std::vector<std::shared_ptr<T>> copy;
    copy.reserve(records.size());
    for (const auto& record : records) {
        copy.push_back(CopyRecord(record));
    }
    return copy;
}

// The tile as {x, y}; a component that is absent reads as 0.
struct IndexCodec {
    static Json Write(const GridIndex& index) { return Json(index); }
    static void Read(const Json& value, GridIndex& out) {
        if (!value.is_object()) {
            throw json::FieldError("",
                                   "expected an object of x and y, found " + json::KindOf(value));
        }
        json::ObjectReader index(value);
        int x = 0;
        int y = 0;
        index("x", x);
        index("y", y);
        // The components are read as int and checked before the tile is built, so 40000 is refused
        // instead of being narrowed to another tile. The limits themselves, -32768 and 32767,
        // pass.
        if (x < INT16_MIN || x > INT16_MAX || y < INT16_MIN || y > INT16_MAX) {
            throw json::FieldError("", "a tile lies outside the 16-bit grid");
        }
        out = GridIndex(x, y);
    }
};

struct RotationCodec {
    static Json Write(const engine::Quaternion& q) {
        return Json{{"x", q.x}, {"y", q.y}, {"z", q.z}, {"w", q.w}};
    }
    static void Read(const Json& value, engine::Quaternion& out) {
        if (!value.is_object()) {
            throw json::FieldError("", "expected an object of x, y, z and w, found " +
                                           json::KindOf(value));
        }
        // Starting from identity gives absent components its values: {"y": 1} reads as x 0, y 1, z
        // 0, w 1. The result isn't normalized here. Because out is assigned last, a component that
        // fails to read leaves it as it was.
        engine::Quaternion q = engine::Quaternion::identity();
        json::ObjectReader r(value);
        r("x", q.x);
        r("y", q.y);
        r("z", q.z);
        r("w", q.w);
        out = q;
    }
};

// The carried inventory: slots past the saved array are empty, more slots than the game has
// are refused.
struct InventoryCodec {
    using Slots = std::array<CharacterDynamicData::ItemRef, Global::MaxInventroySlot>;
    static Json Write(const Slots& slots) { return json::WriteValue(slots); }
    static void Read(const Json& value, Slots& out) { ReadItemSlots(value, out, "the inventory"); }
};

// The field list of a character record: every key is written and read from here. The id and
// the job say which character the record is; without them it is none.
template <class Self, class F>
void CharacterFields(Self& v, F& f) {
    // F decides whether a call writes or reads the field. The strings are the saved format: after
    // renaming one, older saves would read that field as its default, since absent keys keep
    // defaults and unknown keys are ignored.
    f("CharacterId", v.CharacterId, json::Required{});
    f("Job", v.Job, json::Required{});
    f("InitRequired", v.InitRequired);
    f("PlayerInitMoveRequired", v.PlayerInitMoveRequired);
    f("Valid", v.Valid);
    f("EnemyDataType", v.EnemyDataType);
    // The upper bound of 1e9 is below the 32-bit int limit of 2,147,483,647, so even the sum of
    // two such values fits.
    f("Exp", v.Exp, json::InRange{0, 1e9});
    f("HP", v.HP, json::InRange{0, 1e9});
    f("MP", v.MP, json::InRange{0, 1e9});
    f("Break", v.Break, json::InRange{0, 1e9});
    f("Index", v.Index, IndexCodec{});
    f("Status", v.Status);
    f("Skills", v.Skills);
    f("Drops", v.Drops);
    f("Inventroy", v.Inventroy, InventoryCodec{});
    f("Quaternion", v.Quaternion, RotationCodec{});
    f("TriggerSkillID", v.TriggerSkillID);
    f("TriggerSkillLevel", v.TriggerSkillLevel);
    f("ConfigLevel", v.ConfigLevel, json::InRange{0, 1e6});
    f("Shoulder", v.Shoulder);
    f("Gloves", v.Gloves);
    f("Weapon", v.Weapon);
    f("Helm", v.Helm);
    f("Chest", v.Chest);
    f("Pants", v.Pants);
    f("Boots", v.Boots);
    f("Item1", v.Item1);
    f("Item2", v.Item2);
}

} // namespace

// Job stays NONE and HP and MP stay 0; InitRequired keeps its default of true, which is what gets
// them refilled later. The drops list is taken over without copying its item records.
CharacterDynamicData::CharacterDynamicData(int characterId, int configLevel,
                                           EnemyWeight::EnemyDataType type, GridIndex index,
                                           std::vector<ItemRef> drops)
    : CharacterId(characterId), EnemyDataType(type), Index(index), Drops(std::move(drops)),
      ConfigLevel(configLevel) {}

// A field left out here compiles without complaint and has its default value in every copy.
CharacterDynamicData::CharacterDynamicData(const CharacterDynamicData& other)
    : CharacterId(other.CharacterId), Job(other.Job), InitRequired(other.InitRequired),
      PlayerInitMoveRequired(other.PlayerInitMoveRequired), Valid(other.Valid),
      EnemyDataType(other.EnemyDataType), Exp(other.Exp), HP(other.HP), MP(other.MP),
      Break(other.Break), Index(other.Index), Status(CopyRecords(other.Status)),
      Skills(CopyRecords(other.Skills)), Drops(CopyRecords(other.Drops)),
      Quaternion(other.Quaternion), TriggerSkillID(other.TriggerSkillID),
      TriggerSkillLevel(other.TriggerSkillLevel), ConfigLevel(other.ConfigLevel),
      Shoulder(CopyRecord(other.Shoulder)), Gloves(CopyRecord(other.Gloves)),
      Weapon(CopyRecord(other.Weapon)), Helm(CopyRecord(other.Helm)),
      Chest(CopyRecord(other.Chest)), Pants(CopyRecord(other.Pants)),
      Boots(CopyRecord(other.Boots)), Item1(CopyRecord(other.Item1)),
      Item2(CopyRecord(other.Item2)) {
    for (std::size_t i = 0; i < Inventroy.size(); ++i) {
        Inventroy[i] = CopyRecord(other.Inventroy[i]);
    }
}

// The full copy is made before anything changes, so a failed allocation leaves this record intact.
// The move then replaces the record pointers, so an object holding one of the old inner records no
// longer acts on this character.
CharacterDynamicData& CharacterDynamicData::operator=(const CharacterDynamicData& other) {
    if (this != &other) {
        CharacterDynamicData copy(other);
        *this = std::move(copy);
    }
    return *this;
}

bool CharacterDynamicData::operator==(const CharacterDynamicData& o) const {
    bool same = CharacterId == o.CharacterId && Job == o.Job && InitRequired == o.InitRequired &&
                PlayerInitMoveRequired == o.PlayerInitMoveRequired && Valid == o.Valid &&
                EnemyDataType == o.EnemyDataType && Exp == o.Exp && HP == o.HP && MP == o.MP &&
                Break == o.Break && Index == o.Index && SameRecords(Status, o.Status) &&
                SameRecords(Skills, o.Skills) && SameRecords(Drops, o.Drops) &&
                Quaternion == o.Quaternion && TriggerSkillID == o.TriggerSkillID &&
                TriggerSkillLevel == o.TriggerSkillLevel && ConfigLevel == o.ConfigLevel;
    // Carrying same in the condition ends the loop at the first differing slot.
    for (std::size_t i = 0; same && i < Inventroy.size(); ++i) {
        same = SameRecord(Inventroy[i], o.Inventroy[i]);
    }
    same = same && SameRecord(Shoulder, o.Shoulder) && SameRecord(Gloves, o.Gloves) &&
           SameRecord(Weapon, o.Weapon) && SameRecord(Helm, o.Helm) && SameRecord(Chest, o.Chest) &&
           SameRecord(Pants, o.Pants) && SameRecord(Boots, o.Boots) && SameRecord(Item1, o.Item1) &&
           SameRecord(Item2, o.Item2);
    return same;
}

// The old list is dropped first, and ids aren't checked for repeats: a job with two skills gives
// six entries. If the job has no row, the lookup throws with only the four defaults in the list.
void CharacterDynamicData::AssignDefaultSkills(const DataManager& database) {
    Skills.clear();
    auto add = [&](int id) {
        auto skill = std::make_shared<SkillDynamicData>();
        skill->SkillId = id;
        Skills.push_back(std::move(skill));
    };
    for (int id : DefaultSkills) {
        add(id);
    }
    for (int id : database.FindAbilityAdjustment(Job)->Skill) {
        add(id);
    }
}

void CharacterDynamicData::AssignDefaultStatus(const DataManager& database) {
    Status.clear();
    for (int id : database.FindAbilityAdjustment(Job)->Status) {
        auto status = std::make_shared<StatusDynamicData>();
        status->StatusId = id;
        status->Level = 1;
        status->Turns = 999;
        status->Persistent = true;
        status->Stacks = 1;
        Status.push_back(std::move(status));
    }
}

void CharacterDynamicData::InitDefaultItems(const DataManager& database) {
    // This refers into the database row rather than to a copy, so the database must keep that row
    // during the loop.
    const auto& items = database.FindAbilityAdjustment(Job)->Items;
    // Items beyond the last slot are dropped. With three items, slots 0 to 2 are overwritten and
    // the later slots keep what they held.
    std::size_t count = std::min(items.size(), Inventroy.size());
    for (std::size_t i = 0; i < count; ++i) {
        Inventroy[i] = std::make_shared<ItemDynamicData>(ItemDynamicData::Create(items[i]));
    }
}

// Experience, inventory, equipment and quick-use slots are left as they are.
void CharacterDynamicData::ResetPlayerData(const DataManager& database) {
    AssignDefaultSkills(database);
    AssignDefaultStatus(database);
    InitRequired = true;
}

// The array holds copies of the pointers: changing an item through it changes the character's
// item, but replacing an element doesn't change the slot.
std::array<CharacterDynamicData::ItemRef, 7> CharacterDynamicData::AllEquipments() const {
    return {Shoulder, Gloves, Weapon, Helm, Chest, Pants, Boots};
}

// Null entries are skipped, the rest keep their order, and an unknown id changes nothing.
void CharacterDynamicData::RemoveSkill(int id) {
    auto it = std::find_if(Skills.begin(), Skills.end(),
                           [id](const auto& skill) { return skill && skill->SkillId == id; });
    if (it != Skills.end()) {
        Skills.erase(it);
    }
}

void to_json(Json& j, const CharacterDynamicData& v) {
    json::FieldWriter f(j);
    CharacterFields(v, f);
}

void ReadFields(json::ObjectReader& r, CharacterDynamicData& v) {
    json::FieldReader f(r);
    CharacterFields(v, f);
}

void ReadValue(const Json& value, std::shared_ptr<CharacterDynamicData>& out) {
    if (value.is_null()) {
        out = nullptr;
        return;
    }
    // Reading into a fresh record gives absent keys their defaults and leaves out untouched if the
    // read throws.
    auto record = std::make_shared<CharacterDynamicData>();
    from_json(value, *record);
    out = std::move(record);
}

void from_json(const Json& j, CharacterDynamicData& v) {
    // The lambda is needed because CharacterFields is a template, whose bare name can't be passed
    // as a callable.
    json::ReadRecordFields(
        j, v, "a character record",
        [](CharacterDynamicData& record, json::FieldReader& f) { CharacterFields(record, f); });
}

} // namespace vm
