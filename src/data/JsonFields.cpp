/*
 * Turns parsed JSON values into C++ values, throwing a FieldError when the type or range does not
 * fit. An error starts with at most the key at fault, and each enclosing reader puts its own key
 * or index in front as the exception passes through, so the full path exists only at the outermost
 * catch. Two per-thread chains of scope objects, one for unknown keys and one for notes, let a
 * caller change how nested reads behave without passing arguments down. In both chains only the
 * innermost scope acts, and scopes must end in the reverse order of their creation.
 */
#include "data/JsonFields.h"

#include "foundation/InputChecks.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

namespace vm::json {

namespace {

thread_local UnknownKeyScope* innermostScope = nullptr;
// Marks a scope that refuses, as against one that collects.
std::vector<std::string> refuseMarker;

} // namespace

// The marker's address, not its content, selects refusal; nothing is ever written to that list.
UnknownKeyScope::UnknownKeyScope() : found_(&refuseMarker), outer_(innermostScope) {
    innermostScope = this;
}

UnknownKeyScope::UnknownKeyScope(std::vector<std::string>& found)
    : found_(&found), outer_(innermostScope) {
    innermostScope = this;
}

UnknownKeyScope::~UnknownKeyScope() {
    innermostScope = outer_;
}

// An inner scope hides the outer ones completely: a collecting scope inside a refusing one lets
// unknown keys pass into its list. Without a scope the keys are not even compared.
void UnknownKeyScope::Check(const nlohmann::json& object,
                            const std::vector<std::string_view>& known) {
    UnknownKeyScope* scope = innermostScope;
    if (scope == nullptr) {
        return;
    }
    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::string& key = it.key();
        if (std::find(known.begin(), known.end(), key) != known.end()) {
            continue;
        }
        if (scope->found_ == &refuseMarker) {
            // Refusal stops at the first unknown key met, whereas collecting goes through them
            // all.
            throw FieldError(key, "'" + key + "' is not a field of this record (misspelt?)");
        }
        scope->found_->push_back(key);
    }
}

// The base class gets an empty text because what() returns message_, which changes as the path
// grows. An empty path means the value being read is itself at fault, and such an error stays
// exact.
FieldError::FieldError(std::string path, std::string problem)
    : std::runtime_error(""), path_(std::move(path)), problem_(std::move(problem)) {
    if (!path_.empty()) {
        // A single key is one step; a path given as text is not known exactly.
        exact_ = path_.find_first_of(".[") == std::string::npos;
        steps_.push_back(path_);
    }
    Rebuild();
}

// A dot is put in only before a key, never before an index. For example "[2]" under Chance becomes
// "Chance[2]", then index 0 gives "[0].Chance[2]", and ActiveStatus gives
// "ActiveStatus[0].Chance[2]".
void FieldError::PrependKey(std::string_view key) {
    if (path_.empty() || path_.front() == '[') {
        path_ = std::string(key) + path_;
    } else {
        path_ = std::string(key) + "." + path_;
    }
    steps_.emplace_back(key);
    Rebuild();
}

void FieldError::PrependIndex(std::size_t index) {
    std::string prefix = "[" + std::to_string(index) + "]";
    if (path_.empty() || path_.front() == '[') {
        path_ = prefix + path_;
    } else {
        path_ = prefix + "." + path_;
    }
    steps_.push_back(std::to_string(index));
    Rebuild();
}

std::optional<nlohmann::json::json_pointer> FieldError::pointer() const {
    if (!exact_) {
        return std::nullopt;
    }
    nlohmann::json::json_pointer pointer;
    // Steps were stored innermost first, so they are walked backwards: "2", "Chance", "0",
    // "ActiveStatus" becomes /ActiveStatus/0/Chance/2. With no steps the pointer is the document
    // root.
    for (auto it = steps_.rbegin(); it != steps_.rend(); ++it) {
        pointer /= *it;
    }
    return pointer;
}

namespace {

thread_local ReadNotes* innermostNotes = nullptr;

} // namespace

ReadNotes::ReadNotes(std::vector<std::string>& notes) : notes_(&notes), outer_(innermostNotes) {
    innermostNotes = this;
}

ReadNotes::~ReadNotes() {
    innermostNotes = outer_;
}

void ReadNotes::Add(std::string note) {
    if (innermostNotes != nullptr) {
        innermostNotes->notes_->push_back(std::move(note));
    }
}

// Must run after every change of path_, since what() is noexcept and only hands out the text
// prepared here.
void FieldError::Rebuild() {
    message_ = EscapeForMessage(path_.empty() ? problem_ : path_ + ": " + problem_);
}

std::string KindOf(const nlohmann::json& value) {
    switch (value.type()) {
    case nlohmann::json::value_t::null:
        return "null";
    case nlohmann::json::value_t::object:
        return "an object";
    case nlohmann::json::value_t::array:
        return "an array";
    case nlohmann::json::value_t::string:
        return "a string";
    case nlohmann::json::value_t::boolean:
        return "a boolean";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
        return "an integer";
    case nlohmann::json::value_t::number_float:
        return "a real number";
    default:
        return "an unreadable value";
    }
}

void ReadValue(const nlohmann::json& value, int& out) {
    // The unsigned test has to come first, because is_number_integer() is also true for unsigned
    // values and a huge one would turn negative when read as int64. 2147483647 is accepted,
    // 2147483648 is refused.
    if (value.is_number_unsigned()) {
        auto v = value.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(INT_MAX)) {
            throw FieldError("",
                             "the integer " + std::to_string(v) + " is out of the 32-bit range");
        }
        out = static_cast<int>(v);
        return;
    }
    if (value.is_number_integer()) {
        auto v = value.get<std::int64_t>();
        if (v < INT_MIN || v > INT_MAX) {
            throw FieldError("",
                             "the integer " + std::to_string(v) + " is out of the 32-bit range");
        }
        out = static_cast<int>(v);
        return;
    }
    throw FieldError("", "expected an integer, found " + KindOf(value));
}

void ReadValue(const nlohmann::json& value, float& out) {
    // Integers count as numbers here, so 3 reads as 3.0.
    if (!value.is_number()) {
        throw FieldError("", "expected a number, found " + KindOf(value));
    }
    // A number past the float range would read as infinity and be written back as null.
    double read = value.get<double>();
    if (!std::isfinite(read) || std::fabs(read) > std::numeric_limits<float>::max()) {
        throw FieldError("", "the number " + value.dump() + " is out of the 32-bit float range");
    }
    out = static_cast<float>(read);
}

void ReadValue(const nlohmann::json& value, bool& out) {
    if (!value.is_boolean()) {
        throw FieldError("", "expected true or false, found " + KindOf(value));
    }
    out = value.get<bool>();
}

void ReadValue(const nlohmann::json& value, std::string& out) {
    if (!value.is_string()) {
        throw FieldError("", "expected a string, found " + KindOf(value));
    }
    out = value.get<std::string>();
}

namespace {

// Every key of a stat object must be a stat key: a misspelt key would silently read as 0.
template <class Bag>
void ReadStatObject(const nlohmann::json& value, Bag& out) {
    if (!value.is_object()) {
        throw FieldError("", "expected an object of stat keys, found " + KindOf(value));
    }
    // Filled apart from the target, so a bad key or value leaves out as it was. On success the
    // whole bag is replaced, and stats not named in the object do not keep their earlier values.
    Bag bag;
    for (auto it = value.begin(); it != value.end(); ++it) {
        auto index = ExtraStats::KeyIndex(it.key());
        if (!index) {
            throw FieldError(it.key(), "'" + it.key() + "' is not a stat key");
        }
        // The key has already been checked, so a misspelt key is an error even when its value is
        // null.
        if (it->is_null()) {
            continue;
        }
        try {
            ReadValue(*it, bag[*index]);
        } catch (FieldError& e) {
            e.PrependKey(it.key());
            throw;
        }
    }
    out = std::move(bag);
}

} // namespace

void ReadValue(const nlohmann::json& value, ExtraStats& out) {
    ReadStatObject(value, out);
}

void ReadValue(const nlohmann::json& value, LeveledExtraStats& out) {
    ReadStatObject(value, out);
}

} // namespace vm::json
