#pragma once

// What the content tools share: reading their numbers, and the packaged game database as the
// game itself loads it.

#include "BuildSettings.h"
#include "data/DataManager.h"
#include "data/DatabaseLoader.h"
#include "engine/Resources.h"
#include "engine/Services.h"
#include "platform/OpenSslCipher.h"

#include <charconv>
#include <memory>
#include <string>
#include <string_view>

namespace tool_support {

// A command line the tool cannot follow; the tool prints the message and its usage.
struct UsageError {
    std::string message;
};

// The whole of `text` as a number of type T, or a UsageError naming the option.
template <class T>
T ParseNumber(std::string_view option, std::string_view text) {
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) {
        throw UsageError{std::string(option) + " needs a whole number, not '" + std::string(text) +
                         "'"};
    }
    return value;
}

// The packaged database of this build, decrypted and built.
inline std::shared_ptr<vm::DataManager> LoadPackagedDatabase() {
    engine::Resources::SetRoot(vm::build::AssetDir);
    engine::Services::SetCipher(std::make_unique<platform::OpenSslCipher>());
    return vm::DatabaseLoader::LoadPackaged();
}

} // namespace tool_support
