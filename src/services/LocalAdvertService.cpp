/*
 * Simulates rewarded adverts and a banner with timers that run down in Update. A rewarded advert
 * starts in LoadRewarded, becomes Loaded when its delay ends, is put up by Show, earns its reward
 * when the countdown ends and is dropped by Close. The handlers run on the thread that calls in,
 * except the reward handlers, which Deliver starts on worker threads. Time moves only through
 * Update, so without it no load finishes.
 */
#include "services/LocalAdvertService.h"

#include "engine/Log.h"
#include "services/AdUtils.h"

#include <utility>

namespace vm {

LocalAdvertService::Settings LocalAdvertService::DefaultSettings() {
    Settings settings;
    // The banner unit has no entry because a banner earns nothing; for a unit missing here Deliver
    // logs a warning and starts no worker.
    settings.units = {{AdUtils::GemRewardAdUnitId, {"GemReward", 20}},
                      {AdUtils::ReviveRewardAdUnitId, {"ReviveReward", 1}},
                      {AdUtils::BookAmendRewardedAdUnitId, {"BookAmendReward", 1}}};
    return settings;
}

LocalAdvertService::LocalAdvertService(Settings settings) : settings_(std::move(settings)) {}

LocalAdvertService::~LocalAdvertService() {
    // Destroying a std::thread that is still joinable ends the program, so the workers are waited
    // for first.
    JoinDeliveries();
}

IAdvertService::AdvertId LocalAdvertService::LoadRewarded(const std::string& unitId,
                                                          RewardHandler onEarned,
                                                          LoadHandler onLoad) {
    AdvertId id = nextId_++;
    adverts_[id] = Advert{unitId, std::move(onEarned), std::move(onLoad), State::Loading,
                          settings_.loadSeconds};
    return id;
}

bool LocalAdvertService::IsLoaded(AdvertId advert) const {
    auto found = adverts_.find(advert);
    return found != adverts_.end() && found->second.state == State::Loaded;
}

bool LocalAdvertService::Show(AdvertId advert) {
    auto found = adverts_.find(advert);
    // One advert is up at a time: while showing_ is set, another loaded advert is refused and
    // stays Loaded for a later call.
    if (found == adverts_.end() || found->second.state != State::Loaded || showing_) {
        return false;
    }
    found->second.state = State::Shown;
    showing_ = Showing{advert, settings_.countdownSeconds, false};
    return true;
}

void LocalAdvertService::CreateBanner(const std::string& unitId, BannerHandler handler) {
    banner_ = Banner{unitId, true, false, false, false};
    bannerHandler_ = std::move(handler);
}

void LocalAdvertService::LoadBanner() {
    if (!banner_.made) {
        return;
    }
    // A reload takes the loaded advert away until the delay has run again, but leaves shown as it
    // was, so a visible banner comes back by itself.
    banner_.loading = true;
    banner_.loaded = false;
    bannerLoadLeft_ = settings_.loadSeconds;
}

void LocalAdvertService::ShowBanner() {
    banner_.shown = banner_.made;
}

void LocalAdvertService::HideBanner() {
    banner_.shown = false;
}

void LocalAdvertService::ClickBanner() {
    if (!banner_.loaded || !banner_.shown || !bannerHandler_) {
        return;
    }
    // The local advert has no page to open: it opens and closes at once.
    bannerHandler_(BannerEvent::Opening, "");
    bannerHandler_(BannerEvent::Closed, "");
}

void LocalAdvertService::Update(float deltaSeconds) {
    if (banner_.loading) {
        bannerLoadLeft_ -= deltaSeconds;
        if (bannerLoadLeft_ <= 0) {
            // The flags are settled before the handler runs, so a handler that calls LoadBanner
            // starts a new load that nothing here undoes.
            banner_.loading = false;
            banner_.loaded = !settings_.failLoads;
            if (bannerHandler_) {
                bannerHandler_(banner_.loaded ? BannerEvent::Loaded : BannerEvent::FailedToLoad,
                               banner_.loaded ? "" : "No fill: local adverts are set to fail");
            }
        }
    }
    // A load handler may start a new load; collect first, call after.
    std::vector<std::pair<AdvertId, bool>> finished;
    for (auto& [id, advert] : adverts_) {
        if (advert.state != State::Loading) {
            continue;
        }
        advert.loadLeft -= deltaSeconds;
        if (advert.loadLeft <= 0) {
            bool loaded = !settings_.failLoads;
            advert.state = loaded ? State::Loaded : State::Failed;
            finished.emplace_back(id, loaded);
        }
    }
    for (auto [id, loaded] : finished) {
        // Looked up again because an earlier handler in this loop may have shown and closed this
        // advert, which erases it.
        auto found = adverts_.find(id);
        if (found == adverts_.end()) {
            continue;
        }
        // Copied because a failed advert is erased before its handler runs, which would destroy
        // the stored handler with it.
        LoadHandler onLoad = found->second.onLoad;
        if (!loaded) {
            adverts_.erase(found);
        }
        if (onLoad) {
            onLoad(id, loaded, loaded ? "" : "No fill: local adverts are set to fail");
        }
    }
    // Once rewardEarned is set the countdown stops, so the reward is delivered once however long
    // the window stays up.
    if (showing_ && !showing_->rewardEarned) {
        showing_->secondsLeft -= deltaSeconds;
        if (showing_->secondsLeft <= 0) {
            showing_->secondsLeft = 0;
            showing_->rewardEarned = true;
            auto found = adverts_.find(showing_->advert);
            if (found != adverts_.end()) {
                Deliver(found->second);
            }
        }
    }
}

void LocalAdvertService::Deliver(const Advert& advert) {
    auto unit = settings_.units.find(advert.unitId);
    if (unit == settings_.units.end() || !advert.onEarned) {
        engine::Debug::LogWarning("Local advert unit has no reward: " + advert.unitId);
        return;
    }
    AdReward reward{unit->second.rewardType, unit->second.amount};
    // The worker holds its own copies of the handler, the reward and the hook, so Close may erase
    // the advert while a delivery is still running.
    deliveries_.emplace_back(
        [handler = advert.onEarned, reward, before = settings_.beforeDelivery] {
            if (before) {
                before();
            }
            handler(reward);
        });
}

void LocalAdvertService::Close() {
    if (!showing_) {
        return;
    }
    adverts_.erase(showing_->advert);
    showing_.reset();
}

void LocalAdvertService::JoinDeliveries() {
    for (auto& worker : deliveries_) {
        if (worker.joinable()) {
            worker.join();
        }
    }
    deliveries_.clear();
}

} // namespace vm
