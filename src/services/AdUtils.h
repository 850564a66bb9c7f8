#pragma once

#include <string>
#include <vector>

namespace vm {

// The advertising identifiers. The game ships with the local advert service, whose units are
// these names; no test device is registered in a shipped build.
struct AdUtils {
    static constexpr const char* AdAppId = "vandermoot-local";
    static constexpr const char* BannerAdUnitId = "local-banner";
    static constexpr const char* GemRewardAdUnitId = "local-gem-reward";
    static constexpr const char* ReviveRewardAdUnitId = "local-revive-reward";
    static constexpr const char* BookAmendRewardedAdUnitId = "local-book-amend-reward";
    static std::vector<std::string> TestDevices() { return {}; }
};

} // namespace vm
