// The game database as JSON text, read and checked as the game does, under both key policies.

#include "FuzzTarget.h"
#include "data/DataManager.h"

#include <string_view>

VM_FUZZ_TARGET(database_json) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (auto policy : {vm::DataManager::UnknownKeys::Refuse, vm::DataManager::UnknownKeys::Log}) {
        try {
            vm::DataManager database = vm::DataManager::FromJsonText(text, policy);
            database.Build();
        } catch (const vm::DatabaseError&) {
            // refused with its reason, as promised
        }
    }
    return 0;
}
