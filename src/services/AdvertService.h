#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vm {

// A reward an advert earned, as the advertising service reports it.
struct AdReward {
    std::string Type;
    double Amount = 0;

    bool operator==(const AdReward&) const = default;
};

// The advertising service the adverts of the game are shown through.
class IAdvertService {
public:
    using AdvertId = int;
    // May be called from any thread: the service's own, not the game's main thread.
    using RewardHandler = std::function<void(const AdReward&)>;
    // Called on the main thread when a load ends; `message` says why it failed.
    using LoadHandler =
        std::function<void(AdvertId advert, bool loaded, const std::string& message)>;

    virtual ~IAdvertService() = default;
    virtual void Initialize() = 0;
    virtual void SetTestDevices(const std::vector<std::string>& deviceIds) = 0;
    // Makes a rewarded advert of the unit and starts loading it.
    virtual AdvertId LoadRewarded(const std::string& unitId, RewardHandler onEarned,
                                  LoadHandler onLoad) = 0;
    virtual bool IsLoaded(AdvertId advert) const = 0;
    // Shows a loaded advert once; false (nothing shown) when it is not loaded.
    virtual bool Show(AdvertId advert) = 0;

    // The banner at the bottom of the screen, one of the standard size per service.
    enum class BannerEvent { Loaded, FailedToLoad, Opening, Closed, LeavingApplication };
    // Called on the main thread; `message` says why a load failed.
    using BannerHandler = std::function<void(BannerEvent event, const std::string& message)>;
    virtual void CreateBanner(const std::string& unitId, BannerHandler handler) = 0;
    // Loads a new advert request into the banner.
    virtual void LoadBanner() = 0;
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;
};

} // namespace vm
