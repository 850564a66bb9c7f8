#include "data/CharacterDynamicData.h"

#include "data/JsonFields.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace vm {

using Json = nlohmann::json;

namespace {

template <class T>
std::vector<std::shared_ptr<T>> CopyRecords(const std::vector<std::shared_ptr<T>>& records) {
    std::vector<std::shared_ptr<T>> copy;
    copy.reserve(records.size());
    for (const auto& record : records) {
        copy.push_back(CopyRecord(record));
    }
    return copy;
}

// The slots of a record, for the operations that treat them alike.
template <class Record, class Visit>
void ForEachSlot(Record& r, Visit visit) {
    visit("Shoulder", r.Shoulder);
    visit("Gloves", r.Gloves);
    visit("Weapon", r.Weapon);
    visit("Helm", r.Helm);
    visit("Chest", r.Chest);
    visit("Pants", r.Pants);
    visit("Boots", r.Boots);
    visit("Item1", r.Item1);
    visit("Item2", r.Item2);
}

template <class T>
Json RecordsToJson(const std::vector<std::shared_ptr<T>>& records) {
    Json list = Json::array();
    for (const auto& record : records) {
        list.push_back(RecordToJson(record));
    }
    return list;
}

void ReadRotation(const Json& value, engine::Quaternion& out) {
    if (!value.is_object()) {
        throw json::FieldError("",
                               "expected an object of x, y, z and w, found " + json::KindOf(value));
    }
    engine::Quaternion q = engine::Quaternion::identity();
    json::ObjectReader r(value);
    r("x", q.x);
    r("y", q.y);
    r("z", q.z);
    r("w", q.w);
    out = q;
}

void ReadCharacterFields(json::ObjectReader& r, CharacterDynamicData& v) {
    r("CharacterId", v.CharacterId);
    r("Job", v.Job);
    r("InitRequired", v.InitRequired);
    r("PlayerInitMoveRequired", v.PlayerInitMoveRequired);
    r("Valid", v.Valid);
    r("EnemyDataType", v.EnemyDataType);
    r("Exp", v.Exp);
    r("HP", v.HP);
    r("MP", v.MP);
    r("Break", v.Break);
    r.With("Index", [&](const Json& value) {
        if (!value.is_object()) {
            throw json::FieldError("",
                                   "expected an object of x and y, found " + json::KindOf(value));
        }
        json::ObjectReader index(value);
        int x = 0;
        int y = 0;
        index("x", x);
        index("y", y);
        if (x < INT16_MIN || x > INT16_MAX || y < INT16_MIN || y > INT16_MAX) {
            throw json::FieldError("", "a tile lies outside the 16-bit grid");
        }
        v.Index = GridIndex(x, y);
    });
    r("Status", v.Status);
    r("Skills", v.Skills);
    r("Drops", v.Drops);
    r.With("Inventroy",
           [&](const Json& value) { ReadItemSlots(value, v.Inventroy, "the inventory"); });
    r.With("Quaternion", [&](const Json& value) { ReadRotation(value, v.Quaternion); });
    r("TriggerSkillID", v.TriggerSkillID);
    r("TriggerSkillLevel", v.TriggerSkillLevel);
    r("ConfigLevel", v.ConfigLevel);
    ForEachSlot(v, [&](const char* key, CharacterDynamicData::ItemRef& slot) { r(key, slot); });
}

} // namespace

CharacterDynamicData::CharacterDynamicData(int characterId, int configLevel,
                                           EnemyWeight::EnemyDataType type, GridIndex index,
                                           std::vector<ItemRef> drops)
    : CharacterId(characterId), EnemyDataType(type), Index(index), Drops(std::move(drops)),
      ConfigLevel(configLevel) {}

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
    for (std::size_t i = 0; same && i < Inventroy.size(); ++i) {
        same = SameRecord(Inventroy[i], o.Inventroy[i]);
    }
    same = same && SameRecord(Shoulder, o.Shoulder) && SameRecord(Gloves, o.Gloves) &&
           SameRecord(Weapon, o.Weapon) && SameRecord(Helm, o.Helm) && SameRecord(Chest, o.Chest) &&
           SameRecord(Pants, o.Pants) && SameRecord(Boots, o.Boots) && SameRecord(Item1, o.Item1) &&
           SameRecord(Item2, o.Item2);
    return same;
}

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
    const auto& items = database.FindAbilityAdjustment(Job)->Items;
    std::size_t count = std::min(items.size(), Inventroy.size());
    for (std::size_t i = 0; i < count; ++i) {
        Inventroy[i] = std::make_shared<ItemDynamicData>(ItemDynamicData::Create(items[i]));
    }
}

void CharacterDynamicData::ResetPlayerData(const DataManager& database) {
    AssignDefaultSkills(database);
    AssignDefaultStatus(database);
    InitRequired = true;
}

std::array<CharacterDynamicData::ItemRef, 7> CharacterDynamicData::AllEquipments() const {
    return {Shoulder, Gloves, Weapon, Helm, Chest, Pants, Boots};
}

void CharacterDynamicData::RemoveSkill(int id) {
    auto it = std::find_if(Skills.begin(), Skills.end(),
                           [id](const auto& skill) { return skill && skill->SkillId == id; });
    if (it != Skills.end()) {
        Skills.erase(it);
    }
}

void to_json(Json& j, const CharacterDynamicData& v) {
    j = Json::object();
    j["CharacterId"] = v.CharacterId;
    j["Job"] = static_cast<int>(v.Job);
    j["InitRequired"] = v.InitRequired;
    j["PlayerInitMoveRequired"] = v.PlayerInitMoveRequired;
    j["Valid"] = v.Valid;
    j["EnemyDataType"] = static_cast<int>(v.EnemyDataType);
    j["Exp"] = v.Exp;
    j["HP"] = v.HP;
    j["MP"] = v.MP;
    j["Break"] = v.Break;
    j["Index"] = v.Index;
    j["Status"] = RecordsToJson(v.Status);
    j["Skills"] = RecordsToJson(v.Skills);
    j["Drops"] = RecordsToJson(v.Drops);
    Json inventory = Json::array();
    for (const auto& slot : v.Inventroy) {
        inventory.push_back(RecordToJson(slot));
    }
    j["Inventroy"] = std::move(inventory);
    j["Quaternion"] = Json{
        {"x", v.Quaternion.x}, {"y", v.Quaternion.y}, {"z", v.Quaternion.z}, {"w", v.Quaternion.w}};
    j["TriggerSkillID"] = v.TriggerSkillID;
    j["TriggerSkillLevel"] = v.TriggerSkillLevel;
    j["ConfigLevel"] = v.ConfigLevel;
    ForEachSlot(v, [&](const char* key, const CharacterDynamicData::ItemRef& slot) {
        j[key] = RecordToJson(slot);
    });
}

void from_json(const Json& j, CharacterDynamicData& v) {
    if (!j.is_object()) {
        throw json::FieldError("",
                               "a character record must be an object, found " + json::KindOf(j));
    }
    CharacterDynamicData record;
    json::ObjectReader r(j);
    ReadCharacterFields(r, record);
    v = std::move(record);
}

} // namespace vm
