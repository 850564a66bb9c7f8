#include "data/SavedRecords.h"

#include "data/JsonFields.h"
#include "engine/Format.h"
#include "engine/Random.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace vm {

using Json = nlohmann::json;

ItemDynamicData ItemDynamicData::Create(int itemConfigId) {
    ItemDynamicData record;
    record.ItemId = engine::Random::NewGuid();
    record.ItemConfigId = itemConfigId;
    return record;
}

// Only the keys that are not 0: an item has a handful of them, and with all 85 keys of each of
// its bags a full bank and inventory make the saved records five times larger. A key that is
// absent reads as 0, so files written with every key read the same.
Json StatsToJson(const ExtraStats& stats) {
    Json j = Json::object();
    for (std::size_t i = 0; i < ExtraStats::KeyCount; ++i) {
        if (stats[i] != 0) {
            j[std::string(ExtraStats::VariableKeys[i])] = stats[i];
        }
    }
    return j;
}

void ReadItemSlots(const Json& value, std::span<std::shared_ptr<ItemDynamicData>> out,
                   std::string_view what) {
    if (!value.is_array()) {
        throw json::FieldError("", "expected an array, found " + json::KindOf(value));
    }
    if (value.size() > out.size()) {
        throw json::FieldError(
            "", engine::Format("holds {0} slots, {1} has {2}", value.size(), what, out.size()));
    }
    std::vector<std::shared_ptr<ItemDynamicData>> slots(out.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        try {
            ReadValue(value[i], slots[i]);
        } catch (json::FieldError& e) {
            e.PrependIndex(i);
            throw;
        }
    }
    std::move(slots.begin(), slots.end(), out.begin());
}

void ReadSavedStats(const Json& value, ExtraStats& out) {
    if (!value.is_object()) {
        throw json::FieldError("", "expected an object of stat keys, found " + json::KindOf(value));
    }
    ExtraStats bag;
    for (auto it = value.begin(); it != value.end(); ++it) {
        auto index = ExtraStats::KeyIndex(it.key());
        if (!index || it->is_null()) {
            continue;
        }
        try {
            json::ReadValue(*it, bag[*index]);
        } catch (json::FieldError& e) {
            e.PrependKey(it.key());
            throw;
        }
    }
    out = bag;
}

namespace {

template <class T>
Json PointerToJson(const std::shared_ptr<T>& record) {
    return record ? Json(*record) : Json(nullptr);
}

template <class T>
void ReadPointer(const Json& value, std::shared_ptr<T>& out) {
    if (value.is_null()) {
        out = nullptr;
        return;
    }
    auto record = std::make_shared<T>();
    json::ReadValue(value, *record);
    out = std::move(record);
}

Json OptionalList(const std::optional<std::vector<int>>& list) {
    return list ? Json(*list) : Json(nullptr);
}

template <class T>
void ReadRecord(const Json& j, T& v) {
    T record;
    json::ReadValue(j, record);
    v = std::move(record);
}

} // namespace

Json RecordToJson(const std::shared_ptr<ItemDynamicData>& record) {
    return PointerToJson(record);
}
Json RecordToJson(const std::shared_ptr<SkillDynamicData>& record) {
    return PointerToJson(record);
}
Json RecordToJson(const std::shared_ptr<StatusDynamicData>& record) {
    return PointerToJson(record);
}

void ReadValue(const Json& value, std::shared_ptr<ItemDynamicData>& out) {
    ReadPointer(value, out);
}
void ReadValue(const Json& value, std::shared_ptr<SkillDynamicData>& out) {
    ReadPointer(value, out);
}
void ReadValue(const Json& value, std::shared_ptr<StatusDynamicData>& out) {
    ReadPointer(value, out);
}

// --- items --------------------------------------------------------------------------------------

void to_json(Json& j, const ItemDynamicData& v) {
    j = Json::object();
    j["ItemId"] = v.ItemId;
    j["ItemConfigId"] = v.ItemConfigId;
    j["IsEquipped"] = v.IsEquipped;
    j["Status"] = v.Status;
    j["Qty"] = v.Qty;
    j["Fix"] = v.Fix;
    j["NumberOfAmended"] = v.NumberOfAmended;
    j["PreparedSkillList"] = OptionalList(v.PreparedSkillList);
    j["AdSkillList"] = OptionalList(v.AdSkillList);
    j["Grade"] = static_cast<int>(v.Grade);
    j["CoreStats"] = StatsToJson(v.CoreStats);
    j["ExtraStats"] = StatsToJson(v.ExtraStats);
    j["Label"] = static_cast<int>(v.Label);
}

void ReadFields(json::ObjectReader& r, ItemDynamicData& v) {
    r("ItemId", v.ItemId);
    r("ItemConfigId", v.ItemConfigId);
    r("IsEquipped", v.IsEquipped);
    r("Status", v.Status);
    r("Qty", v.Qty);
    r("Fix", v.Fix);
    r("NumberOfAmended", v.NumberOfAmended);
    r("PreparedSkillList", v.PreparedSkillList);
    r("AdSkillList", v.AdSkillList);
    r("Grade", v.Grade);
    r.With("CoreStats", [&](const Json& value) { ReadSavedStats(value, v.CoreStats); });
    r.With("ExtraStats", [&](const Json& value) { ReadSavedStats(value, v.ExtraStats); });
    r("Label", v.Label);
}

void from_json(const Json& j, ItemDynamicData& v) {
    ReadRecord(j, v);
}

// --- skills -------------------------------------------------------------------------------------

void to_json(Json& j, const SkillDynamicData& v) {
    j = Json{{"SkillId", v.SkillId}, {"Weight", v.Weight},     {"Condition", v.Condition},
             {"Level", v.Level},     {"Cooldown", v.Cooldown}, {"Channeling", v.Channeling}};
}

void ReadFields(json::ObjectReader& r, SkillDynamicData& v) {
    r("SkillId", v.SkillId);
    r("Weight", v.Weight);
    r("Condition", v.Condition);
    r("Level", v.Level);
    r("Cooldown", v.Cooldown);
    r("Channeling", v.Channeling);
}

void from_json(const Json& j, SkillDynamicData& v) {
    ReadRecord(j, v);
}

// --- statuses -----------------------------------------------------------------------------------

void to_json(Json& j, const StatusDynamicData& v) {
    j = Json{{"StatusId", v.StatusId},     {"Level", v.Level},
             {"Turns", v.Turns},           {"Stacks", v.Stacks},
             {"Persistent", v.Persistent}, {"appliedExtraStats", StatsToJson(v.appliedExtraStats)}};
}

void ReadFields(json::ObjectReader& r, StatusDynamicData& v) {
    r("StatusId", v.StatusId);
    r("Level", v.Level);
    r("Turns", v.Turns);
    r("Stacks", v.Stacks);
    r("Persistent", v.Persistent);
    r.With("appliedExtraStats",
           [&](const Json& value) { ReadSavedStats(value, v.appliedExtraStats); });
}

void from_json(const Json& j, StatusDynamicData& v) {
    ReadRecord(j, v);
}

} // namespace vm
