#pragma once

#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Services.h"
#include "foundation/InputChecks.h"
#include "foundation/JsonText.h"

#include <cctype>
#include <exception>
#include <new>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace vm {

// Saved records are JSON texts in the save store, one whole record under each key, written and
// read field by field with nlohmann-json (each record type has its to_json and from_json).

enum class RecordState {
    Loaded,     // the stored record
    Missing,    // nothing stored under the key (an empty text, or none: null): the defaults
    Unreadable, // a stored text that is not the record: kept aside, the defaults
};

template <class T>
struct LoadedRecord {
    RecordState state = RecordState::Missing;
    // The stored record when it was read, else a new record with its defaults.
    T value{};
    // Where an unreadable record was kept ("<key>.unreadable.<n>").
    std::string asideKey;
    // Why a record is unreadable: the parse error, or the part it lacks.
    std::string reason;
    // A record loaded without some of its values (data/MendedRecords.h): what was wrong with
    // each. The original text is kept aside (asideKey).
    std::vector<std::string> repairs;

    bool IsLoaded() const { return state == RecordState::Loaded; }
};

// Where the unreadable text under `key` is already kept: an aside copy with the same text, so
// that loading the same damaged record again and again keeps one copy and not one a load.
// Empty when there is none.
inline std::string FindAsideCopy(engine::ISaveStore& store, const std::string& key,
                                 const std::string& text) {
    for (int n = 1;; ++n) {
        std::string aside = key + ".unreadable." + std::to_string(n);
        std::optional<std::string> kept = store.Load(aside);
        if (!kept) {
            return {};
        }
        if (*kept == text) {
            return aside;
        }
    }
}

// The record of type T under `key`. A stored text that does not read as a T (damaged JSON,
// nesting deeper than any record, a field of the wrong type, a part the record cannot be read
// without) is logged as a warning naming the key and the reason, kept aside in the same store
// (once: a copy of the same text is not made again), and replaced by the defaults, so a later
// save of the defaults never takes the only copy. When even the copy cannot be made, the
// store's SaveStoreError goes to the caller and no defaults are handed out.
template <class T>
LoadedRecord<T> LoadRecord(engine::ISaveStore& store, const std::string& key) {
    LoadedRecord<T> result;
    std::optional<std::string> text = store.Load(key);
    auto blank = [](const std::string& s) {
        for (unsigned char c : s) {
            if (!std::isspace(c)) {
                return false;
            }
        }
        return true;
    };
    if (!text || blank(*text)) {
        return result;
    }
    try {
        nlohmann::json json = ParseJsonText(*text, key);
        if (json.is_null()) {
            return result; // a record saved as none
        }
        result.value = json.template get<T>();
        result.state = RecordState::Loaded;
        return result;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        result.reason = EscapeForMessage(e.what());
    }
    result.value = T{};
    result.state = RecordState::Unreadable;
    result.asideKey = FindAsideCopy(store, key, *text);
    bool keptBefore = !result.asideKey.empty();
    if (!keptBefore) {
        result.asideKey = store.SetAside(key);
    }
    engine::Debug::LogWarning(engine::Format(
        "The saved record '{0}' cannot be read ({1}); it {2} '{3}' and defaults are used", key,
        result.reason, keptBefore ? "was kept before as" : "was kept as", result.asideKey));
    return result;
}

// The stored text of a record.
template <class T>
std::string RecordText(const T& record) {
    return nlohmann::json(record).dump();
}

// A key and its record's text, for ISaveStore::SaveAll: records that change together are
// stored in one transaction.
template <class T>
std::pair<std::string, std::string> RecordEntry(const std::string& key, const T& record) {
    return {key, RecordText(record)};
}

template <class T>
void SaveRecord(engine::ISaveStore& store, const std::string& key, const T& record) {
    store.Save(key, RecordText(record));
}

} // namespace vm
