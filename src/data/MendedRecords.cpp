#include "data/MendedRecords.h"

namespace vm::mended_detail {

bool MendAt(nlohmann::json& document, const json::FieldError& error) {
    std::optional<nlohmann::json::json_pointer> at = error.pointer();
    if (!at || at->empty()) {
        return false;
    }
    if (!document.contains(*at)) {
        // A required key that is missing: the object that lacks it goes.
        *at = at->parent_pointer();
        if (at->empty() || !document.contains(*at)) {
            return false;
        }
    }
    nlohmann::json& value = document[*at];
    if (!value.is_null()) {
        value = nullptr;
        return true;
    }
    // Null already and still refused (an element of a list of numbers): out of its list.
    const nlohmann::json::json_pointer parent = at->parent_pointer();
    nlohmann::json& holder = document[parent];
    if (!holder.is_array()) {
        return false;
    }
    std::size_t index = 0;
    for (char c : at->back()) {
        if (c < '0' || c > '9') {
            return false;
        }
        index = index * 10 + static_cast<std::size_t>(c - '0');
    }
    if (index >= holder.size()) {
        return false;
    }
    holder.erase(index);
    return true;
}

} // namespace vm::mended_detail
