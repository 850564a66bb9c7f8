#pragma once

#include "engine/Event.h"
#include "services/AdvertService.h"

#include <atomic>
#include <memory>
#include <optional>

namespace vm {

// The bottom banner of the advertising service, made with the advert manager: what the scenes'
// banner components show, hide and load, and the events the service raises about it.
class BannerView {
public:
    using Event = IAdvertService::BannerEvent;

    explicit BannerView(IAdvertService& service) : service_(service) {}
    void LoadAd() { service_.LoadBanner(); }
    void Show() { service_.ShowBanner(); }
    void Hide() { service_.HideBanner(); }
    // Loaded, failed to load (with the service's message), opening, closed, leaving the
    // application; on the main thread.
    engine::Event<Event, const std::string&> events;

private:
    IAdvertService& service_;
};

// The rewarded adverts of the game: gems in town, a revive after death, the amend of a spell
// book. The service may earn a reward on a thread of its own; the game takes it on the main
// thread by polling Consume... once a frame. Storing a reward and taking one are each a single
// atomic exchange on the kind's slot, so a reward is taken exactly once; a second reward of a
// kind not yet taken replaces the first.
//
// A load that fails is tried again, up to MaxLoadAttempts loads in a row for a kind; after
// that the kind stays unloaded for the rest of the process.
class AdManager {
public:
    static constexpr int MaxLoadAttempts = 3;
    static constexpr const char* GemRewardType = "GemReward";
    static constexpr const char* ReviveRewardType = "ReviveReward";
    static constexpr const char* BookAmendRewardType = "BookAmendReward";

    // The one manager of the process, made over the local advert service on first use.
    static AdManager& Instance();
    // For tests and start-up: a new manager over this service takes the place of the
    // process's one.
    static AdManager& ResetInstance(std::unique_ptr<IAdvertService> service);

    explicit AdManager(std::unique_ptr<IAdvertService> service);
    ~AdManager();
    AdManager(const AdManager&) = delete;
    AdManager& operator=(const AdManager&) = delete;

    // Registers the test devices, then loads the gem, book-amend and revive adverts.
    void Config();

    bool IsGemAdRead() const { return IsRead(gem_); }
    bool IsReviveAdRead() const { return IsRead(revive_); }
    bool IsBookAmendAdRead() const { return IsRead(bookAmend_); }

    // False when that advert is not loaded; else shows it, starts loading the next one of
    // its kind at once and returns true.
    bool ShowGemAd() { return Show(gem_); }
    bool ShowReviveAd() { return Show(revive_); }
    bool ShowBookAmendAd() { return Show(bookAmend_); }

    std::optional<AdReward> ConsumeGemReward() { return Consume(gemReward); }
    std::optional<AdReward> ConsumeReviveReward() { return Consume(reviveReward); }
    std::optional<AdReward> ConsumeBookAmendReward() { return Consume(bookAmendReward); }

    // The earned-reward handler of every rewarded advert; safe on any thread. A reward of a
    // type other than the three (compared exactly) is ignored.
    void OnRewardEarned(const AdReward& reward);

    IAdvertService& Service() { return *service_; }
    // The bottom banner.
    BannerView& bannerView() { return *bannerView_; }

    using RewardSlot = std::atomic<std::shared_ptr<const AdReward>>;
    RewardSlot gemReward;
    RewardSlot reviveReward;
    RewardSlot bookAmendReward;

private:
    struct Kind {
        const char* unitId;
        IAdvertService::AdvertId advert = 0;
        int failedLoads = 0;
    };

    bool IsRead(const Kind& kind) const;
    bool Show(Kind& kind);
    void Load(Kind& kind);
    static std::optional<AdReward> Consume(RewardSlot& slot);

    Kind gem_;
    Kind revive_;
    Kind bookAmend_;
    std::unique_ptr<BannerView> bannerView_;
    // Last: destroyed first, so that no delivery of the service outlives the slots.
    std::unique_ptr<IAdvertService> service_;
};

} // namespace vm
