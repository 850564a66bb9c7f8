#pragma once

// What the content tools share: reading their numbers, and the packaged game database as the
// game itself loads it.

#include "BuildSettings.h"
#include "data/DataManager.h"
#include "data/DatabaseLoader.h"
#include "engine/Resources.h"
#include "engine/Services.h"
#include "foundation/InputChecks.h"
#include "platform/OpenSslCipher.h"

#include <memory>
#include <string>
#include <string_view>

namespace tool_support {

// A command line the tool cannot follow; the tool prints the message and its usage.
struct UsageError {
    std::string message;
};

// The whole of `text` as a number of type T, or a UsageError naming the option and the value.
template <class T>
T ParseNumber(std::string_view option, std::string_view text) {
    try {
        return vm::ParseNumber<T>(option, text);
    } catch (const vm::NumberError& e) {
        throw UsageError{e.what()};
    }
}

// The packaged database of this build, decrypted and built.
inline std::shared_ptr<vm::DataManager> LoadPackagedDatabase() {
    engine::Resources::SetRoot(vm::build::AssetDir);
    engine::Services::SetCipher(std::make_unique<platform::OpenSslCipher>());
    return vm::DatabaseLoader::LoadPackaged();
}

} // namespace tool_support
