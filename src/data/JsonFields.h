#pragma once

// Reading database records from JSON by exact, case-sensitive field name. A key that is absent
// (or null) leaves the field at its default; a value of the wrong type is a FieldError that
// names the path of the field inside its row ("ActiveStatus[0].Chance[2]"). A key the record
// does not name is dealt with as the innermost UnknownKeyScope says: refused, collected, or (with
// no scope, as for saved records) passed over.

#include "data/ExtraStats.h"

#include <cstddef>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace vm::json {

class FieldError : public std::runtime_error {
public:
    FieldError(std::string path, std::string problem);

    const char* what() const noexcept override { return message_.c_str(); }
    const std::string& path() const { return path_; }
    const std::string& problem() const { return problem_; }

    // Called on the way out of a nested read: the key or index it was read under goes in front.
    void PrependKey(std::string_view key);
    void PrependIndex(std::size_t index);

    // Where the value at fault stands in the document read, when the path is known exactly
    // (every step of it came through PrependKey and PrependIndex, or it is a single key): for
    // a reader that mends the document and reads again. A Required key that is missing points
    // at that key, which the document then does not hold.
    std::optional<nlohmann::json::json_pointer> pointer() const;

private:
    void Rebuild();

    std::string path_;
    std::string problem_;
    std::string message_;
    // The pointer's steps, innermost first.
    std::vector<std::string> steps_;
    bool exact_ = true;
};

// While one lives, readers that pass over part of a saved value to keep the rest (slots past the
// ones the game has) note what they left out here, so that the loader can keep the original.
class ReadNotes {
public:
    explicit ReadNotes(std::vector<std::string>& notes);
    ~ReadNotes();
    ReadNotes(const ReadNotes&) = delete;
    ReadNotes& operator=(const ReadNotes&) = delete;

    // Nothing happens without a scope.
    static void Add(std::string note);

private:
    std::vector<std::string>* notes_;
    ReadNotes* outer_;
};

// What a JSON value is, for messages ("a string", "an array" ...).
std::string KindOf(const nlohmann::json& value);

void ReadValue(const nlohmann::json& value, int& out);
void ReadValue(const nlohmann::json& value, float& out);
void ReadValue(const nlohmann::json& value, bool& out);
void ReadValue(const nlohmann::json& value, std::string& out);
// Stat objects: every key must be one of the 85 stat keys.
void ReadValue(const nlohmann::json& value, ExtraStats& out);
void ReadValue(const nlohmann::json& value, LeveledExtraStats& out);

// Enumerations are JSON integers.
template <class E>
requires std::is_enum_v<E>
void ReadValue(const nlohmann::json& value, E& out) {
    int raw = 0;
    ReadValue(value, raw);
    out = static_cast<E>(raw);
}

class ObjectReader;

// While one lives, the records read on this thread refuse a key they do not name (a FieldError
// at that key) or, when given a list, add "path.Key" to it and read on.
class UnknownKeyScope {
public:
    // Refuse unknown keys.
    UnknownKeyScope();
    // Collect them into `found` (kept by the caller for the scope's life).
    explicit UnknownKeyScope(std::vector<std::string>& found);
    ~UnknownKeyScope();
    UnknownKeyScope(const UnknownKeyScope&) = delete;
    UnknownKeyScope& operator=(const UnknownKeyScope&) = delete;

    // Called by a record's reader once its fields are read: acts on the keys of `object` that
    // are not among `known`.
    static void Check(const nlohmann::json& object, const std::vector<std::string_view>& known);

private:
    std::vector<std::string>* found_;
    UnknownKeyScope* outer_;
};

// Records: a JSON object whose fields the record's ReadFields(ObjectReader&, T&) names.
template <class T>
requires(std::is_class_v<T>&& requires(ObjectReader& r, T& t) {
    ReadFields(r, t);
}) void ReadValue(const nlohmann::json& value, T& out);

template <class T>
void ReadValue(const nlohmann::json& value, std::vector<T>& out) {
    if (!value.is_array()) {
        throw FieldError("", "expected an array, found " + KindOf(value));
    }
    std::vector<T> result(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        try {
            ReadValue(value[i], result[i]);
        } catch (FieldError& e) {
            e.PrependIndex(i);
            throw;
        }
    }
    out = std::move(result);
}

// A value that may be none: present reads it, absent or null leaves none.
template <class T>
void ReadValue(const nlohmann::json& value, std::optional<T>& out) {
    T read{};
    ReadValue(value, read);
    out = std::move(read);
}

// The fields of one JSON object.
class ObjectReader {
public:
    explicit ObjectReader(const nlohmann::json& object) : object_(object) {}

    template <class T>
    ObjectReader& operator()(std::string_view key, T& out) {
        known_.push_back(key);
        auto it = object_.find(key);
        if (it == object_.end() || it->is_null()) {
            return *this;
        }
        try {
            ReadValue(*it, out);
        } catch (FieldError& e) {
            e.PrependKey(key);
            throw;
        }
        return *this;
    }

    // A field read by a function of the caller (read(const nlohmann::json&)), with the same
    // rules: absent or null is skipped, a FieldError gets the key in front of its path.
    template <class Read>
    ObjectReader& With(std::string_view key, Read read) {
        known_.push_back(key);
        auto it = object_.find(key);
        if (it == object_.end() || it->is_null()) {
            return *this;
        }
        try {
            read(*it);
        } catch (FieldError& e) {
            e.PrependKey(key);
            throw;
        }
        return *this;
    }

    const nlohmann::json& object() const { return object_; }
    // The keys asked for so far, present or not.
    const std::vector<std::string_view>& known() const { return known_; }

private:
    const nlohmann::json& object_;
    std::vector<std::string_view> known_;
};

template <class T>
requires(std::is_class_v<T>&& requires(ObjectReader& r, T& t) {
    ReadFields(r, t);
}) void ReadValue(const nlohmann::json& value, T& out) {
    if (!value.is_object()) {
        throw FieldError("", "expected an object, found " + KindOf(value));
    }
    ObjectReader reader(value);
    ReadFields(reader, out);
    UnknownKeyScope::Check(value, reader.known());
}

} // namespace vm::json
