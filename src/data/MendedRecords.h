#pragma once

// Loading a saved record so that a bad value costs that value and not the record: a value of the
// wrong type or out of its range takes its new record's default, slots past the ones the game
// has are left out, and the rest of the record loads. The whole original is kept aside, as an
// unreadable record is, so that nothing the player had is lost for good.

#include "data/JsonFields.h"
#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Services.h"
#include "foundation/InputChecks.h"
#include "foundation/JsonText.h"
#include "foundation/SaveRecords.h"

#include <new>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace vm {

namespace mended_detail {

// Mends the document where `error` points, so that the next read gets past it: the value turns
// null (which reads as the field's default), a missing required key takes its whole object
// with it, and a value that is null already is taken out of its array. False when the error
// cannot be mended so: it is the record itself that is wrong.
bool MendAt(nlohmann::json& document, const json::FieldError& error);

} // namespace mended_detail

// The record of type T under `key`, as LoadRecord reads it, except that bad values are mended
// one by one (up to a number past which the text is taken for no record at all). A record
// mended is Loaded, with `repairs` listing what each lost, its original kept aside once and a
// warning logged; a text that is no record of T stays Unreadable, as LoadRecord has it.
template <class T>
LoadedRecord<T> LoadMendedRecord(engine::ISaveStore& store, const std::string& key) {
    std::optional<std::string> text = store.Load(key);
    nlohmann::json document;
    try {
        if (!text) {
            return LoadRecord<T>(store, key);
        }
        document = ParseJsonText(*text, key);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        return LoadRecord<T>(store, key); // not JSON: unreadable, kept aside there
    }
    if (!document.is_object()) {
        return LoadRecord<T>(store, key);
    }
    constexpr std::size_t MostRepairs = 1000;
    LoadedRecord<T> result;
    for (;;) {
        std::vector<std::string> notes;
        try {
            json::ReadNotes scope(notes);
            result.value = document.template get<T>();
        } catch (const json::FieldError& e) {
            if (result.repairs.size() >= MostRepairs || !mended_detail::MendAt(document, e)) {
                return LoadRecord<T>(store, key);
            }
            result.repairs.push_back(EscapeForMessage(e.what()));
            continue;
        } catch (const std::bad_alloc&) {
            throw;
        } catch (const std::exception&) {
            return LoadRecord<T>(store, key);
        }
        for (std::string& note : notes) {
            result.repairs.push_back(EscapeForMessage(note));
        }
        break;
    }
    result.state = RecordState::Loaded;
    if (result.repairs.empty()) {
        return result;
    }
    result.asideKey = FindAsideCopy(store, key, *text);
    const bool keptBefore = !result.asideKey.empty();
    if (!keptBefore) {
        result.asideKey = store.SetAside(key);
    }
    std::string list;
    for (const std::string& repair : result.repairs) {
        list += (list.empty() ? "" : "; ") + repair;
    }
    engine::Debug::LogWarning(engine::Format(
        "The saved record '{0}' was loaded without {1} of its values, each of which took its "
        "default ({2}); the whole original {3} '{4}'",
        key, result.repairs.size(), list, keptBefore ? "was kept before as" : "is kept as",
        result.asideKey));
    return result;
}

} // namespace vm
