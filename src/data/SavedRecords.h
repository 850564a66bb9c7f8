#pragma once

// The saved records of items, skills and statuses: everything about them that changes in play.
// They are stored inside the character, bank and run records; the runtime objects (ItemData,
// SkillData, StatusData) pair one with its shared database row and change it in place.
//
// JSON: field names as below. Reading is forgiving where a saved file must be: an absent or null
// key keeps the default, an unknown key is ignored; a value of the wrong type is a
// json::FieldError that names the field ("Inventroy[3].CoreStats.ExtraStr").

#include "data/ConfigRecords.h"
#include "data/ExtraStats.h"

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vm {

namespace json {
class ObjectReader;
}

// The player's mark on an item.
enum class ItemLabel { None = 0, Lock = 1, Decompose = 2 };

// The saved part of one item.
struct ItemDynamicData {
    // A new identifier in text form, set when the item is created; nothing compares it.
    std::string ItemId;
    int ItemConfigId = 0;
    bool IsEquipped = false;
    // The row's status ids, copied when the item was created.
    std::vector<int> Status;
    int Qty = 1;
    // Times a spell book was repaired (each repair shows one more advert skill).
    int Fix = 0;
    int NumberOfAmended = 0;
    // A spell book's skills; none for a book that offers nothing and for every other item.
    std::optional<std::vector<int>> PreparedSkillList;
    std::optional<std::vector<int>> AdSkillList;
    ItemGradeConfig::ItemGrade Grade = ItemGradeConfig::ItemGrade::White;
    // The rolled core stats and extra attributes.
    vm::ExtraStats CoreStats;
    vm::ExtraStats ExtraStats;
    ItemLabel Label = ItemLabel::None;

    bool operator==(const ItemDynamicData&) const = default;

    // A new record of an item row: a new identifier, quantity 1, White, empty stats.
    static ItemDynamicData Create(int itemConfigId);
};

// The saved part of one skill a character knows.
struct SkillDynamicData {
    int SkillId = 0;
    // The AI's weight and HP condition for the skill.
    int Weight = 0;
    int Condition = 0;
    // 0-based index into the row's per-level arrays.
    int Level = 0;
    // Turn starts left before the skill can be used again.
    int Cooldown = 0;
    // Channelling turns left.
    int Channeling = 0;

    bool operator==(const SkillDynamicData&) const = default;
};

// The saved part of one status a character holds.
struct StatusDynamicData {
    int StatusId = 0;
    // Index into the row's per-level arrays.
    int Level = 0;
    int Turns = 0;
    int Stacks = 1;
    // A persistent status does not count down; only force removes it.
    bool Persistent = false;
    // The bonus this status currently adds to its bearer.
    ExtraStats appliedExtraStats;

    bool operator==(const StatusDynamicData&) const = default;
};

// Equal records behind two pointers (two nones are equal).
template <class T>
bool SameRecord(const std::shared_ptr<T>& a, const std::shared_ptr<T>& b) {
    if (!a || !b) {
        return !a && !b;
    }
    return *a == *b;
}
template <class T>
bool SameRecords(const std::vector<std::shared_ptr<T>>& a,
                 const std::vector<std::shared_ptr<T>>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!SameRecord(a[i], b[i])) {
            return false;
        }
    }
    return true;
}
// A new copy of the record behind a pointer (none for none).
template <class T>
std::shared_ptr<T> CopyRecord(const std::shared_ptr<T>& record) {
    return record ? std::make_shared<T>(*record) : nullptr;
}

void to_json(nlohmann::json& j, const ItemDynamicData& v);
void from_json(const nlohmann::json& j, ItemDynamicData& v);
void to_json(nlohmann::json& j, const SkillDynamicData& v);
void from_json(const nlohmann::json& j, SkillDynamicData& v);
void to_json(nlohmann::json& j, const StatusDynamicData& v);
void from_json(const nlohmann::json& j, StatusDynamicData& v);

// The field lists for the record reader (data/JsonFields.h), so that the records nest inside
// other saved records with the path of a bad field intact.
void ReadFields(json::ObjectReader& r, ItemDynamicData& v);
void ReadFields(json::ObjectReader& r, SkillDynamicData& v);
void ReadFields(json::ObjectReader& r, StatusDynamicData& v);
// A record that may be none: null reads as none.
void ReadValue(const nlohmann::json& value, std::shared_ptr<ItemDynamicData>& out);
void ReadValue(const nlohmann::json& value, std::shared_ptr<SkillDynamicData>& out);
void ReadValue(const nlohmann::json& value, std::shared_ptr<StatusDynamicData>& out);
// A saved array of item slots (null for an empty slot) into `out`; slots past the saved array
// are empty. Of an array longer than the slots only the first are read, and a read note (named
// by `what`, "the bank") says what was left out.
void ReadItemSlots(const nlohmann::json& value, std::span<std::shared_ptr<ItemDynamicData>> out,
                   std::string_view what);
// A saved stat bag: keys that name no stat are ignored (a saved file outlives renamed keys).
void ReadSavedStats(const nlohmann::json& value, ExtraStats& out);

// Writing: a stat bag as an object of its keys that are not 0; a record pointer as null or the
// record.
nlohmann::json StatsToJson(const ExtraStats& stats);
nlohmann::json RecordToJson(const std::shared_ptr<ItemDynamicData>& record);
nlohmann::json RecordToJson(const std::shared_ptr<SkillDynamicData>& record);
nlohmann::json RecordToJson(const std::shared_ptr<StatusDynamicData>& record);

} // namespace vm
