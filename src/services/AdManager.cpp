/*
 * Keeps one rewarded advert loaded for each of three kinds and passes earned rewards from the
 * service to the game. Config starts the loads, Show presents an advert and requests its
 * successor, and load results come back to the callback made in Load. Rewards travel separately,
 * through OnRewardEarned into a slot per type that Consume empties.
 */
#include "services/AdManager.h"

#include "engine/Log.h"
#include "services/AdUtils.h"
#include "services/LocalAdvertService.h"

#include <utility>

namespace vm {

namespace {

std::unique_ptr<AdManager>& InstanceSlot() {
    static std::unique_ptr<AdManager> instance;
    return instance;
}

} // namespace

AdManager& AdManager::Instance() {
    auto& instance = InstanceSlot();
    if (!instance) {
        instance = std::make_unique<AdManager>(std::make_unique<LocalAdvertService>());
    }
    return *instance;
}

AdManager& AdManager::ResetInstance(std::unique_ptr<IAdvertService> service) {
    auto& instance = InstanceSlot();
    // The old manager goes before the new one is built, so the two never overlap. References
    // obtained from Instance earlier are dangling after this.
    instance.reset();
    instance = std::make_unique<AdManager>(std::move(service));
    return *instance;
}

AdManager::AdManager(std::unique_ptr<IAdvertService> service)
    : gem_{AdUtils::GemRewardAdUnitId}, revive_{AdUtils::ReviveRewardAdUnitId},
      bookAmend_{AdUtils::BookAmendRewardedAdUnitId}, service_(std::move(service)) {
    bannerView_ = std::make_unique<BannerView>(*service_);
    // The callback holds this raw pointer, so the view must exist before the banner is created and
    // must outlive the service.
    BannerView* banner = bannerView_.get();
    service_->CreateBanner(AdUtils::BannerAdUnitId,
                           [banner](BannerView::Event event, const std::string& message) {
                               banner->events(event, message);
                           });
    service_->Initialize();
}

AdManager::~AdManager() = default;

void AdManager::Config() {
    service_->SetTestDevices(AdUtils::TestDevices());
    Load(gem_);
    Load(bookAmend_);
    Load(revive_);
}

bool AdManager::IsRead(const Kind& kind) const {
    return kind.advert != 0 && service_->IsLoaded(kind.advert);
}

bool AdManager::Show(Kind& kind) {
    if (!IsRead(kind) || !service_->Show(kind.advert)) {
        return false;
    }
    kind.failedLoads = 0;
    Load(kind);
    return true;
}

void AdManager::Load(Kind& kind) {
    Kind* target = &kind;
    kind.advert = service_->LoadRewarded(
        kind.unitId, [this](const AdReward& reward) { OnRewardEarned(reward); },
        [this, target](IAdvertService::AdvertId advert, bool loaded, const std::string& message) {
            // A result for an advert this kind has since replaced must not touch the state of the
            // newer one.
            if (advert != target->advert) {
                return;
            }
            if (loaded) {
                target->failedLoads = 0;
                return;
            }
            engine::Debug::Log(std::string("Rewarded advert failed to load (") + target->unitId +
                               "): " + message);
            target->advert = 0;
            // With a limit of 3, the first and second failures in a row load again and the third
            // stops, leaving the id at 0 so that IsRead stays false.
            if (++target->failedLoads < MaxLoadAttempts) {
                Load(*target);
            }
        });
}

void AdManager::OnRewardEarned(const AdReward& reward) {
    RewardSlot* slot = nullptr;
    if (reward.Type == GemRewardType) {
        slot = &gemReward;
    } else if (reward.Type == ReviveRewardType) {
        slot = &reviveReward;
    } else if (reward.Type == BookAmendRewardType) {
        slot = &bookAmendReward;
    }
    if (slot == nullptr) {
        return;
    }
    slot->exchange(std::make_shared<const AdReward>(reward));
}

std::optional<AdReward> AdManager::Consume(RewardSlot& slot) {
    // Emptying the slot in the same step as reading it keeps a reward stored meanwhile from being
    // lost: it is either returned now or left for the next call.
    auto reward = slot.exchange(nullptr);
    if (!reward) {
        return std::nullopt;
    }
    return *reward;
}

} // namespace vm
