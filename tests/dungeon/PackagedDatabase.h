/*
 * Loads the packaged database on the first call, with a cipher and the asset root set for the load
 * and the previous root put back afterwards; later calls get a reference to the same object.
 */
#pragma once

#include "data/DataManager.h"
#include "data/DatabaseLoader.h"
#include "engine/Resources.h"
#include "engine/Services.h"
#include "platform/OpenSslCipher.h"

#include <memory>

namespace testing_support {

// The packaged game database, decrypted and built once per test program.
inline const vm::DataManager& PackagedDatabase() {
    // A function-local static is initialised once, even when threads race for the first call.
    static std::shared_ptr<vm::DataManager> database = [] {
        engine::Services::SetCipher(std::make_unique<platform::OpenSslCipher>());
        auto previous = engine::Resources::Root();
        engine::Resources::SetRoot(VM_ASSET_DIR);
        auto loaded = vm::DatabaseLoader::LoadPackaged();
        engine::Resources::SetRoot(previous);
        engine::Services::Reset();
        return loaded;
    }();
    return *database;
}

} // namespace testing_support
