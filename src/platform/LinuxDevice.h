#pragma once

#include "engine/Services.h"

#include <filesystem>
#include <string>

namespace platform {

// The per-user data folder: $XDG_DATA_HOME/vandermoot, else ~/.local/share/vandermoot.
// Created when missing.
std::filesystem::path UserDataFolder();

// The device language from the locale variables, in the order the C library reads them
// (LC_ALL, LC_MESSAGES, LANG): zh_CN, zh_SG and zh_Hans are Simplified Chinese; zh_TW, zh_HK,
// zh_MO and zh_Hant are Traditional Chinese; anything else is English.
engine::SystemLanguage LanguageFromLocale(const std::string& lcAll, const std::string& lcMessages,
                                          const std::string& lang);

class LinuxDevice final : public engine::IDeviceInfo {
public:
    explicit LinuxDevice(std::string version) : version_(std::move(version)) {}
    engine::SystemLanguage Language() override;
    std::string ApplicationVersion() override { return version_; }
    std::filesystem::path PersistentDataPath() override { return UserDataFolder(); }

private:
    std::string version_;
};

} // namespace platform
