#pragma once

// What the content tools share: reading their numbers and files, the one catch at their top, and
// the packaged game database as the game itself loads it.

#include "BuildSettings.h"
#include "data/DataManager.h"
#include "data/DatabaseLoader.h"
#include "engine/Resources.h"
#include "engine/Services.h"
#include "foundation/InputChecks.h"
#include "foundation/JsonText.h"
#include "platform/OpenSslCipher.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <new>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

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

// Hands each command-line argument from `first` on to `handle(arg, value)`; `value()` takes the
// next argument as the option's value, or throws a UsageError when the line ends there.
template <class Handle>
void ForEachOption(int argc, char** argv, int first, Handle&& handle) {
    for (int i = first; i < argc; ++i) {
        const std::string_view arg = argv[i];
        auto value = [&]() -> std::string_view {
            if (i + 1 >= argc) {
                throw UsageError{std::string(arg) + " needs a value"};
            }
            return argv[++i];
        };
        handle(arg, value);
    }
}

// FIGHTER, MAGE or ARCHER, or a UsageError naming the option.
inline vm::DataManager::Job ParseJob(std::string_view option, std::string_view text) {
    using Job = vm::DataManager::Job;
    if (text == "FIGHTER") {
        return Job::FIGHTER;
    }
    if (text == "MAGE") {
        return Job::MAGE;
    }
    if (text == "ARCHER") {
        return Job::ARCHER;
    }
    throw UsageError{std::string(option) + " needs FIGHTER, MAGE or ARCHER"};
}

// A file or a value the tool cannot use; the tool prints the message and stops.
struct ToolError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The whole of a regular file. A folder, a FIFO or a device is refused before it is opened, so
// that the tool never blocks on a pipe nor reads a folder as text.
inline std::string ReadRegularFile(const std::filesystem::path& path) {
    const std::string name = vm::EscapeForMessage(path.string());
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (error || !std::filesystem::exists(status)) {
        throw ToolError("cannot read " + name + ": there is no such file");
    }
    if (!std::filesystem::is_regular_file(status)) {
        throw ToolError("cannot read " + name + ": it is not a regular file");
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw ToolError("cannot read " + name);
    }
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad()) {
        throw ToolError("cannot read " + name);
    }
    return content.str();
}

// A folder of table files becomes one JSON object: each <Table>.json holds the table under the
// key <Table>.
inline std::string MergeTables(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".json") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        throw ToolError(vm::EscapeForMessage(folder.string()) + " holds no table files (*.json)");
    }
    nlohmann::ordered_json document = nlohmann::ordered_json::object();
    for (const auto& file : files) {
        // One level less than a whole database may nest: the table goes under its name.
        document[file.stem().string()] = vm::ParseJsonText<nlohmann::ordered_json>(
            ReadRegularFile(file), file.string(), vm::MaxJsonDepth - 1);
    }
    return document.dump();
}

// The tool's work, with every failure caught here: one line "tool: message" on stderr, and exit
// status 2 for a command line it cannot follow (followed by the usage), 1 for anything else. The
// message quotes input, so it is escaped.
template <class Body>
int RunTool(const char* tool, const char* usage, Body body) {
    auto fail = [tool](const std::string& message) {
        std::cerr << tool << ": " << vm::EscapeForMessage(message) << "\n";
        return 1;
    };
    try {
        return body();
    } catch (const UsageError& e) {
        fail(e.message);
        std::cerr << usage;
        return 2;
    } catch (const std::bad_alloc&) {
        return fail("out of memory");
    } catch (const std::exception& e) {
        return fail(e.what());
    } catch (...) {
        return fail("stopped by an unexpected error");
    }
}

// The packaged database of this build, decrypted and built.
inline std::shared_ptr<vm::DataManager> LoadPackagedDatabase() {
    engine::Resources::SetRoot(vm::build::AssetDir);
    engine::Services::SetCipher(std::make_unique<platform::OpenSslCipher>());
    return vm::DatabaseLoader::LoadPackaged();
}

} // namespace tool_support
