#pragma once

// What the fuzz targets of the saved records share: the input is the text stored under a
// record's key, loaded as the game loads it (the save store, the record reader, the aside copy).
// Whatever the text, loading must not crash, and a record that loads must write a text that
// reads back to the same text: a round trip that changes a record would change a save.

#include "data/MendedRecords.h"
#include "engine/Services.h"
#include "foundation/SaveRecords.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace vm_fuzz {

// How the game loads the record: the settings, the account and the player lose only their bad
// values (LoadMendedRecord); the run is read whole or not at all.
enum class Loader { Whole, Mended };

template <class T>
int LoadSavedRecord(const std::uint8_t* data, std::size_t size, Loader loader = Loader::Whole) {
    const std::string key = "Fuzzed_v1.3";
    engine::MemorySaveStore store;
    const std::string text(reinterpret_cast<const char*>(data), size);
    store.Save(key, text);
    auto load = [&] {
        return loader == Loader::Mended ? vm::LoadMendedRecord<T>(store, key)
                                        : vm::LoadRecord<T>(store, key);
    };
    auto loaded = load();
    if (loaded.state == vm::RecordState::Unreadable && !store.HasKey(loaded.asideKey)) {
        std::abort(); // an unreadable record that was not kept
    }
    if (!loaded.repairs.empty() && store.Load(loaded.asideKey) != text) {
        std::abort(); // a mended record whose original was not kept
    }
    if (!loaded.IsLoaded()) {
        return 0;
    }
    const std::string written = vm::RecordText(loaded.value);
    store.Save(key, written);
    auto again = load();
    if (!again.IsLoaded() || !again.repairs.empty() || vm::RecordText(again.value) != written) {
        std::abort(); // what the game wrote does not read back as it was
    }
    return 0;
}

} // namespace vm_fuzz
