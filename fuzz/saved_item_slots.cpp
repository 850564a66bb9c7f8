// Saved item slots (the carried inventory, the bank): an array of item records and nulls read
// into the game's slots; slots past the game's are left out.

#include "FuzzTarget.h"
#include "data/JsonFields.h"
#include "data/SavedRecords.h"
#include "foundation/Global.h"
#include "foundation/InputChecks.h"

#include <array>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <string_view>

VM_FUZZ_TARGET(saved_item_slots) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!vm::FindOverDeepJson(text).empty()) {
        return 0; // refused before it is parsed, as every saved record is
    }
    nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
    if (value.is_discarded()) {
        return 0;
    }
    std::array<std::shared_ptr<vm::ItemDynamicData>, vm::Global::MaxBankSlot> bank{};
    try {
        vm::ReadItemSlots(value, bank, "the bank");
    } catch (const vm::json::FieldError&) {
        return 0;
    }
    // What was read writes and reads back the same.
    nlohmann::json written = nlohmann::json::array();
    for (const auto& slot : bank) {
        written.push_back(vm::RecordToJson(slot));
    }
    std::array<std::shared_ptr<vm::ItemDynamicData>, vm::Global::MaxBankSlot> again{};
    vm::ReadItemSlots(written, again, "the bank");
    for (std::size_t i = 0; i < bank.size(); ++i) {
        if (!vm::SameRecord(bank[i], again[i])) {
            std::abort();
        }
    }
    return 0;
}
