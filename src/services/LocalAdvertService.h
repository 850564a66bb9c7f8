#pragma once

#include "services/AdvertService.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vm {

// The advert service of this build: no network. An advert loads after a delay (or fails to,
// when the settings say so), shows as an in-game window with a countdown and Close, and
// earns its unit's reward when the countdown has run out. The reward is handed over from a
// worker thread, as an outside service would, so that the game's polling is what crosses over.
// The banner loads after the same delay and is drawn as a strip in a bottom corner while it is
// shown; a click on it opens and closes the advert's page at once.
class LocalAdvertService final : public IAdvertService {
public:
    struct Unit {
        std::string rewardType;
        double amount = 0;
    };
    struct Settings {
        float loadSeconds = 2.0f;
        bool failLoads = false;
        float countdownSeconds = 5.0f;
        // The reward each unit's adverts earn.
        std::map<std::string, Unit> units;
        // Runs on the worker thread just before the reward is handed over; tests hold the
        // delivery there.
        std::function<void()> beforeDelivery;
    };
    // What the advert window shows while an advert is up.
    struct Showing {
        AdvertId advert = 0;
        float secondsLeft = 0;
        bool rewardEarned = false;
    };

    // The game's units: the gem, revive and book-amend adverts.
    static Settings DefaultSettings();

    explicit LocalAdvertService(Settings settings = DefaultSettings());
    ~LocalAdvertService() override;
    LocalAdvertService(const LocalAdvertService&) = delete;
    LocalAdvertService& operator=(const LocalAdvertService&) = delete;

    void Initialize() override {}
    void SetTestDevices(const std::vector<std::string>& deviceIds) override {
        testDevices_ = deviceIds;
    }
    AdvertId LoadRewarded(const std::string& unitId, RewardHandler onEarned,
                          LoadHandler onLoad) override;
    bool IsLoaded(AdvertId advert) const override;
    bool Show(AdvertId advert) override;

    void CreateBanner(const std::string& unitId, BannerHandler handler) override;
    void LoadBanner() override;
    void ShowBanner() override;
    void HideBanner() override;
    // What the banner strip shows: made, loaded, and shown.
    struct Banner {
        std::string unitId;
        bool made = false;
        bool loading = false;
        bool loaded = false;
        bool shown = false;
    };
    const Banner& banner() const { return banner_; }
    // The strip's click.
    void ClickBanner();

    // Once a frame on the main thread: loads finish, the countdown of the shown advert runs.
    void Update(float deltaSeconds);
    // The advert window; none when no advert is up.
    const std::optional<Showing>& CurrentShowing() const { return showing_; }
    // The window's Close: before the countdown has run out the reward is forfeited.
    void Close();
    // Waits for every reward handed to a worker thread to be delivered.
    void JoinDeliveries();

    Settings& settings() { return settings_; }
    const std::vector<std::string>& TestDevices() const { return testDevices_; }

private:
    enum class State { Loading, Loaded, Failed, Shown };
    struct Advert {
        std::string unitId;
        RewardHandler onEarned;
        LoadHandler onLoad;
        State state = State::Loading;
        float loadLeft = 0;
    };

    void Deliver(const Advert& advert);

    Settings settings_;
    std::vector<std::string> testDevices_;
    std::map<AdvertId, Advert> adverts_;
    AdvertId nextId_ = 1;
    std::optional<Showing> showing_;
    std::vector<std::thread> deliveries_;
    Banner banner_;
    BannerHandler bannerHandler_;
    float bannerLoadLeft_ = 0;
};

} // namespace vm
