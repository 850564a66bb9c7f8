/*
 * Converts the saved item, skill and status records to and from JSON. One field list per record
 * type serves both directions: a FieldWriter walks it to write and a FieldReader walks it to read,
 * so a key added to the list is both saved and loaded. Stat bags take their own path, as sparse
 * objects keyed by stat name. Readers that can fail part-way fill a temporary and assign it only
 * at the end, while errors gain their path segment by segment as they pass outwards.
 */
#include "data/SavedRecords.h"

#include "data/JsonFields.h"
#include "data/RecordFields.h"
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
    // Starting from an object matters for an all-zero bag: it is written as {}, which
    // ReadSavedStats accepts, whereas a default Json would be null, which it rejects.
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
    // Slots past the ones the game has are not loaded; the rest are.
    const std::size_t read = std::min(value.size(), out.size());
    if (value.size() > out.size()) {
        json::ReadNotes::Add(engine::Format("{0} slots were saved, {1} has {2}: the rest were not "
                                            "loaded",
                                            value.size(), what, out.size()));
    }
    // Filled apart from `out`, so a bad slot throws with the caller's slots unchanged. Its
    // pointers start null, which also clears old items from slots past the saved array.
    std::vector<std::shared_ptr<ItemDynamicData>> slots(out.size());
    for (std::size_t i = 0; i < read; ++i) {
        try {
            ReadValue(value[i], slots[i]);
        } catch (json::FieldError& e) {
            // The inner error knows only its path within the slot; for slot 3,
            // "CoreStats.ExtraStr" becomes "[3].CoreStats.ExtraStr", and the caller can put its
            // own key in front.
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
    // A fresh bag replaces the old one instead of merging into it, so a stat missing from the JSON
    // does not keep its earlier value.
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

// A non-null value gets a newly allocated record, so other holders of the old pointer see no
// change, and `out` keeps its old record if reading throws.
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

// Reads into a default record, so absent keys take the defaults and not what `v` held before, and
// a failed read leaves `v` as it was.
template <class T>
void ReadRecord(const Json& j, T& v) {
    T record;
    json::ReadValue(j, record);
    v = std::move(record);
}

// A stat bag as the object of its keys that are not 0.
struct SavedStatsCodec {
    static Json Write(const ExtraStats& stats) { return StatsToJson(stats); }
    static void Read(const Json& value, ExtraStats& out) { ReadSavedStats(value, out); }
};

// The field lists of the records: every key is written and read from here.

template <class Self, class F>
void ItemFields(Self& v, F& f) {
    // Self is deduced const when writing and non-const when reading, which lets one list serve
    // both.
    f("ItemId", v.ItemId);
    f("ItemConfigId", v.ItemConfigId, json::Required{});
    f("IsEquipped", v.IsEquipped);
    f("Status", v.Status);
    f("Qty", v.Qty, json::InRange{0, 1e6});
    f("Fix", v.Fix, json::InRange{0, 1000});
    f("NumberOfAmended", v.NumberOfAmended, json::InRange{0, 1000});
    f("PreparedSkillList", v.PreparedSkillList);
    f("AdSkillList", v.AdSkillList);
    f("Grade", v.Grade, json::InRange{0, 4});
    f("CoreStats", v.CoreStats, SavedStatsCodec{});
    f("ExtraStats", v.ExtraStats, SavedStatsCodec{});
    f("Label", v.Label);
}

template <class Self, class F>
void SkillFields(Self& v, F& f) {
    f("SkillId", v.SkillId, json::Required{});
    f("Weight", v.Weight);
    f("Condition", v.Condition);
    // The lower bound of 0 matters because the level indexes the row's per-level arrays.
    f("Level", v.Level, json::InRange{0, 10000});
    f("Cooldown", v.Cooldown, json::InRange{0, 1e6});
    f("Channeling", v.Channeling, json::InRange{0, 1e6});
}

template <class Self, class F>
void StatusFields(Self& v, F& f) {
    f("StatusId", v.StatusId, json::Required{});
    f("Level", v.Level, json::InRange{0, 10000});
    // Unlike the other counts, this range admits negative values.
    f("Turns", v.Turns, json::InRange{-1e6, 1e6});
    f("Stacks", v.Stacks, json::InRange{0, 10000});
    f("Persistent", v.Persistent);
    f("appliedExtraStats", v.appliedExtraStats, SavedStatsCodec{});
}

} // namespace

Json RecordToJson(const std::shared_ptr<ItemDynamicData>& record) {
    return json::WriteValue(record);
}
Json RecordToJson(const std::shared_ptr<SkillDynamicData>& record) {
    return json::WriteValue(record);
}
Json RecordToJson(const std::shared_ptr<StatusDynamicData>& record) {
    return json::WriteValue(record);
}

// ReadItemSlots reaches this overload through the slot's pointer type.
void ReadValue(const Json& value, std::shared_ptr<ItemDynamicData>& out) {
    ReadPointer(value, out);
}
void ReadValue(const Json& value, std::shared_ptr<SkillDynamicData>& out) {
    ReadPointer(value, out);
}
void ReadValue(const Json& value, std::shared_ptr<StatusDynamicData>& out) {
    ReadPointer(value, out);
}

void to_json(Json& j, const ItemDynamicData& v) {
    json::FieldWriter f(j);
    ItemFields(v, f);
}
// Fields are assigned directly to `v`, so an error can leave it partly read; ReadPointer and
// ReadRecord pass a temporary that is then dropped.
void ReadFields(json::ObjectReader& r, ItemDynamicData& v) {
    json::FieldReader f(r);
    ItemFields(v, f);
}
void from_json(const Json& j, ItemDynamicData& v) {
    ReadRecord(j, v);
}

void to_json(Json& j, const SkillDynamicData& v) {
    json::FieldWriter f(j);
    SkillFields(v, f);
}
void ReadFields(json::ObjectReader& r, SkillDynamicData& v) {
    json::FieldReader f(r);
    SkillFields(v, f);
}
void from_json(const Json& j, SkillDynamicData& v) {
    ReadRecord(j, v);
}

void to_json(Json& j, const StatusDynamicData& v) {
    json::FieldWriter f(j);
    StatusFields(v, f);
}
void ReadFields(json::ObjectReader& r, StatusDynamicData& v) {
    json::FieldReader f(r);
    StatusFields(v, f);
}
void from_json(const Json& j, StatusDynamicData& v) {
    ReadRecord(j, v);
}

} // namespace vm
