/*
 * Finds the per-user data folder and the interface language from environment variables. Env turns
 * an unset variable into an empty string, so both lookups treat unset and empty alike.
 * LanguageFromLocale chooses on plain strings and reads no environment itself;
 * LinuxDevice::Language hands it the three variables.
 */
#include "platform/LinuxDevice.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <system_error>
#include <vector>

namespace platform {

namespace {
std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}
} // namespace

std::filesystem::path UserDataFolder() {
    std::filesystem::path base;
    std::string xdg = Env("XDG_DATA_HOME");
    // The XDG rules ignore a relative XDG_DATA_HOME.
    if (!xdg.empty() && xdg.front() == '/') {
        base = xdg;
    } else {
        std::string home = Env("HOME");
        // Without HOME the folder goes under the system's temporary directory.
        base = home.empty() ? std::filesystem::temp_directory_path()
                            : std::filesystem::path(home) / ".local" / "share";
    }
    auto folder = base / "vandermoot";
    // With an error code a failed creation does not throw, and the path is returned either way.
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return folder;
}

engine::SystemLanguage LanguageFromLocale(const std::string& lcAll, const std::string& lcMessages,
                                          const std::string& lang) {
    const std::string& locale = !lcAll.empty() ? lcAll : !lcMessages.empty() ? lcMessages : lang;
    // language[_territory][.codeset][@modifier], or the script form "zh_Hant_TW" / "zh-Hans".
    std::string name = locale.substr(0, locale.find_first_of(".@"));
    // Splits at '_' and '-' and lower-cases each piece: "zh_Hant_TW" gives zh, hant and tw. An
    // empty name still gives one empty part, so parts.front() below is valid.
    std::vector<std::string> parts;
    for (std::size_t start = 0;;) {
        std::size_t end = name.find_first_of("_-", start);
        std::string part =
            name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::transform(part.begin(), part.end(), part.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        parts.push_back(part);
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    if (parts.front() != "zh") {
        return engine::SystemLanguage::English;
    }
    // The script says how the text is written, whatever the region: zh_Hans_HK is Simplified.
    for (const auto& part : parts) {
        if (part == "hant") {
            return engine::SystemLanguage::ChineseTraditional;
        }
        if (part == "hans") {
            return engine::SystemLanguage::ChineseSimplified;
        }
    }
    // No script was named, so the region decides: zh_HK is Traditional, zh_SG Simplified. A bare
    // "zh" falls through to English.
    for (const auto& part : parts) {
        if (part == "tw" || part == "hk" || part == "mo") {
            return engine::SystemLanguage::ChineseTraditional;
        }
        if (part == "cn" || part == "sg") {
            return engine::SystemLanguage::ChineseSimplified;
        }
    }
    return engine::SystemLanguage::English;
}

engine::SystemLanguage LinuxDevice::Language() {
    return LanguageFromLocale(Env("LC_ALL"), Env("LC_MESSAGES"), Env("LANG"));
}

} // namespace platform
