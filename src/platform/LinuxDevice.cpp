#include "platform/LinuxDevice.h"

#include <cstdlib>
#include <system_error>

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
        base = home.empty() ? std::filesystem::temp_directory_path()
                            : std::filesystem::path(home) / ".local" / "share";
    }
    auto folder = base / "vandermoot";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return folder;
}

engine::SystemLanguage LanguageFromLocale(const std::string& lcAll, const std::string& lcMessages,
                                          const std::string& lang) {
    const std::string& locale = !lcAll.empty() ? lcAll : !lcMessages.empty() ? lcMessages : lang;
    // "zh_TW.UTF-8", "zh_Hant_TW", "zh-Hans" ...: look at what follows the language.
    if (locale.size() < 2 || locale.compare(0, 2, "zh") != 0) {
        return engine::SystemLanguage::English;
    }
    std::string rest = locale.substr(2);
    auto has = [&](const char* part) {
        return rest.find(part) != std::string::npos;
    };
    if (has("Hant") || has("TW") || has("HK") || has("MO")) {
        return engine::SystemLanguage::ChineseTraditional;
    }
    if (has("Hans") || has("CN") || has("SG")) {
        return engine::SystemLanguage::ChineseSimplified;
    }
    return engine::SystemLanguage::English;
}

engine::SystemLanguage LinuxDevice::Language() {
    return LanguageFromLocale(Env("LC_ALL"), Env("LC_MESSAGES"), Env("LANG"));
}

} // namespace platform
