// The game database tool: packs the readable tables of content/database into the encrypted
// resource the game ships, unpacks it again, and checks a database the way the game does.
//
//   dbtool encrypt IN OUT   IN: a JSON file, or a folder of table files (<Table>.json)
//   dbtool decrypt IN OUT
//   dbtool validate IN      IN: plain JSON, an encrypted database, or a folder of table files
//
// The password is VANDERMOOT_DB_PASSWORD when set, else the build's database password.

#include "../support/ToolSupport.h"
#include "BuildSettings.h"
#include "data/AESUtils.h"
#include "data/DataManager.h"
#include "engine/Log.h"
#include "engine/Services.h"
#include "foundation/JsonText.h"
#include "platform/OpenSslCipher.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using tool_support::ReadRegularFile;
using tool_support::ToolError;

std::string Password() {
    const char* fromEnvironment = std::getenv("VANDERMOOT_DB_PASSWORD");
    return fromEnvironment != nullptr && *fromEnvironment != '\0' ? fromEnvironment
                                                                  : vm::build::DatabasePassword;
}

// Written beside the target first and renamed over it, so that a failure never leaves half a
// file behind, nor the temporary one.
void WriteFile(const fs::path& path, const std::string& content) {
    const std::string name = vm::EscapeForMessage(path.string());
    if (fs::is_directory(path)) {
        throw ToolError("cannot write " + name + ": it is a folder; name the file to write");
    }
    if (path.has_parent_path()) {
        fs::create_directories(path.parent_path());
    }
    fs::path temporary = path;
    temporary += ".part";
    try {
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out.write(content.data(), static_cast<std::streamsize>(content.size()));
            out.close();
            if (!out) {
                throw ToolError("cannot write " + vm::EscapeForMessage(temporary.string()));
            }
        }
        fs::rename(temporary, path);
    } catch (...) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        throw;
    }
}

std::string ReadInput(const fs::path& in) {
    return fs::is_directory(in) ? tool_support::MergeTables(in) : ReadRegularFile(in);
}

engine::Bytes ToBytes(const std::string& text) {
    return engine::Bytes(text.begin(), text.end());
}
std::string ToText(const engine::Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Plain JSON as it is; anything else is taken for an encrypted database. Encrypted bytes may
// happen to start like JSON, so text that does not parse is tried as encrypted too.
std::string PlainText(const std::string& content) {
    auto first = content.find_first_not_of(" \t\r\n");
    bool looksLikeJson =
        first != std::string::npos && (content[first] == '{' || content[first] == '[');
    if (looksLikeJson) {
        // Too deep to be taken for JSON here; the reader names where.
        if (!vm::FindOverDeepJson(content).empty() || nlohmann::json::accept(content)) {
            return content;
        }
        try {
            return ToText(vm::AESUtils::Decrypt(ToBytes(content), Password()));
        } catch (const std::exception&) {
            return content; // the reader reports why it is not JSON
        }
    }
    return ToText(vm::AESUtils::Decrypt(ToBytes(content), Password()));
}

// The one check of our content, for validate and for encrypt alike, so that nothing the check
// refuses is ever packed: the game's own check (Build) and the lint of our own tables. Warnings
// go to the standard error.
void CheckContent(const std::string& text) {
    vm::DataManager database = vm::DataManager::FromJsonText(text);
    for (const std::string& warning : database.LintContent()) {
        std::cerr << "dbtool: warning: " << warning << "\n";
    }
    database.Build();
}

int Encrypt(const fs::path& in, const fs::path& out) {
    std::string text = ReadInput(in);
    CheckContent(text);
    WriteFile(out, ToText(vm::AESUtils::Encrypt(ToBytes(text), Password())));
    return 0;
}

int Decrypt(const fs::path& in, const fs::path& out) {
    WriteFile(out, ToText(vm::AESUtils::Decrypt(ToBytes(ReadRegularFile(in)), Password())));
    return 0;
}

int Validate(const fs::path& in) {
    std::string text = PlainText(ReadInput(in));
    CheckContent(text);
    std::cout << in.string() << ": the game database is valid (" << text.size()
              << " bytes of JSON)\n";
    return 0;
}

constexpr const char* Usage =
    "usage: dbtool encrypt IN OUT | dbtool decrypt IN OUT | dbtool validate IN\n"
    "IN may be a folder of table files (<Table>.json); the password comes from\n"
    "VANDERMOOT_DB_PASSWORD or the build settings.\n";

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return tool_support::RunTool("dbtool", Usage, [&] {
        engine::Services::SetCipher(std::make_unique<platform::OpenSslCipher>());
        // The database's own log lines are not what a person running the tool wants to see.
        engine::Debug::SetEnabled(false);
        const std::string command = args.empty() ? "" : args[0];
        if (command == "encrypt" && args.size() == 3) {
            return Encrypt(args[1], args[2]);
        }
        if (command == "decrypt" && args.size() == 3) {
            return Decrypt(args[1], args[2]);
        }
        if (command == "validate" && args.size() == 2) {
            return Validate(args[1]);
        }
        throw tool_support::UsageError{args.empty()
                                           ? "a command is needed"
                                           : "cannot follow '" + command + "' with " +
                                                 std::to_string(args.size() - 1) + " arguments"};
    });
}
