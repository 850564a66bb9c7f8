// Rewarded adverts: loading, showing, and the reward crossing from the service's worker thread
// to the polling main thread exactly once; and the bottom banner.

#include "services/AdManager.h"

#include "engine/GameObject.h"
#include "services/AdUtils.h"
#include "services/BannerAds.h"
#include "services/LocalAdvertService.h"
#include "support/Harness.h"

#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using vm::AdManager;
using vm::AdReward;
using vm::LocalAdvertService;

// An AdManager on a local service, ready for frames. The manager owns the service; the raw pointer
// beside it lets a test drive time and close adverts, and stays good only as long as the manager
// lives.
struct Adverts {
    explicit Adverts(
        LocalAdvertService::Settings settings = LocalAdvertService::DefaultSettings()) {
        auto local = std::make_unique<LocalAdvertService>(std::move(settings));
        // Taken before the move, since afterwards local is null.
        service = local.get();
        manager = std::make_unique<AdManager>(std::move(local));
        manager->Config();
    }
    void Frame(float seconds = 0.1f) { service->Update(seconds); }
    // Passes a whole load time in a single frame, so a load already under way ends in this one
    // call.
    void Load() { Frame(service->settings().loadSeconds); }

    // Declared first, so it exists before the manager is built and outlives it.
    testing_support::LogCapture log;
    LocalAdvertService* service = nullptr;
    std::unique_ptr<AdManager> manager;
};

// The type is matched letter for letter: another case, a trailing space or an empty type fills no
// slot. All three slots are read in each case, so a reward that landed in the wrong one would
// show.
TEST(AdManager, RewardsGoToTheSlotOfTheirExactType) {
    struct Case {
        std::string type;
        bool gem, revive, bookAmend;
    };
    const std::vector<Case> cases = {
        {"GemReward", true, false, false},       {"ReviveReward", false, true, false},
        {"BookAmendReward", false, false, true}, {"gemreward", false, false, false},
        {"GemReward ", false, false, false},     {"", false, false, false},
    };
    for (const auto& c : cases) {
        Adverts ads;
        ads.manager->OnRewardEarned({c.type, 7});
        EXPECT_EQ(ads.manager->ConsumeGemReward().has_value(), c.gem) << "'" << c.type << "'";
        EXPECT_EQ(ads.manager->ConsumeReviveReward().has_value(), c.revive) << "'" << c.type << "'";
        EXPECT_EQ(ads.manager->ConsumeBookAmendReward().has_value(), c.bookAmend)
            << "'" << c.type << "'";
    }
}

// A slot holds one reward and does not add up: 10 followed by 30 gives 30, not 40. Taking it
// empties the slot, so the second call finds nothing.
TEST(AdManager, ASecondRewardNotYetTakenReplacesTheFirst) {
    Adverts ads;
    ads.manager->OnRewardEarned({"GemReward", 10});
    ads.manager->OnRewardEarned({"GemReward", 30});
    EXPECT_EQ(ads.manager->ConsumeGemReward(), (AdReward{"GemReward", 30}));
    EXPECT_EQ(ads.manager->ConsumeGemReward(), std::nullopt);
}

TEST(AdManager, AnAdvertShowsOnlyOnceLoadedAndIsReplacedByANewOneAtOnce) {
    Adverts ads;
    EXPECT_FALSE(ads.manager->IsGemAdRead());
    EXPECT_FALSE(ads.manager->ShowGemAd()) << "still loading";
    EXPECT_FALSE(ads.service->CurrentShowing());
    ads.Load();
    ASSERT_TRUE(ads.manager->IsGemAdRead());
    EXPECT_TRUE(ads.manager->IsReviveAdRead());
    EXPECT_TRUE(ads.manager->IsBookAmendAdRead());

    // Showing uses up the loaded advert, so the gem slot reads as not loaded while the shown one
    // is still open. One more load time after the close is enough to fill it.
    ASSERT_TRUE(ads.manager->ShowGemAd());
    ASSERT_TRUE(ads.service->CurrentShowing());
    EXPECT_FALSE(ads.manager->IsGemAdRead()) << "the next gem advert is loading";
    ads.service->Close();
    ads.Load();
    EXPECT_TRUE(ads.manager->IsGemAdRead());
}

TEST(AdManager, ClosedBeforeTheCountdownEndsEarnsNothing) {
    Adverts ads;
    ads.Load();
    ASSERT_TRUE(ads.manager->ShowGemAd());
    ads.Frame(ads.service->settings().countdownSeconds / 2);
    ads.service->Close();
    // Ten more seconds after the close, and then the join, give a wrongly earned reward every
    // chance to arrive before the slot is checked.
    ads.Frame(10);
    ads.service->JoinDeliveries();
    EXPECT_EQ(ads.manager->ConsumeGemReward(), std::nullopt);
}

// A kind whose loads fail is tried again a few times, then left unloaded; a load that
// succeeds in between starts the count again.
TEST(AdManager, FailedLoadsAreTriedAgainAFewTimes) {
    auto settings = LocalAdvertService::DefaultSettings();
    settings.failLoads = true;
    Adverts ads(settings);
    // Two load times more than the limit, so the loop runs past the last permitted attempt.
    for (int attempt = 0; attempt < AdManager::MaxLoadAttempts + 2; ++attempt) {
        ads.Load();
    }
    EXPECT_FALSE(ads.manager->IsGemAdRead());
    EXPECT_TRUE(ads.log.Contains("Rewarded advert failed to load (local-gem-reward)"));
    // Loads would succeed from here on. The advert staying unloaded after another load time
    // therefore shows that no attempt is waiting any more.
    ads.service->settings().failLoads = false;
    ads.Load();
    EXPECT_FALSE(ads.manager->IsGemAdRead()) << "given up after the last attempt";

    // The change above went to the first service's own copy, so these settings still make loads
    // fail.
    Adverts flaky(settings);
    flaky.Load(); // first attempt fails
    flaky.service->settings().failLoads = false;
    flaky.Load(); // the retry loads
    EXPECT_TRUE(flaky.manager->IsGemAdRead());
}

// The town's loop: one frame is one update of the service and one poll of the gem slot. The
// reward is handed over from the worker thread before the window closes, while the loop runs
// and closes it, or after it has closed; in every case it is taken exactly once.
TEST(AdManager, TheRewardFromTheWorkerThreadIsTakenExactlyOnce) {
    enum class When { BeforeClose, WhileClosing, AfterClose };
    const int rounds = 200;
    for (When when : {When::BeforeClose, When::WhileClosing, When::AfterClose}) {
        // Only the closing case is a race between threads, so it gets 200 rounds to meet different
        // interleavings. The other two have a fixed order and need just 5.
        for (int round = 0; round < (when == When::WhileClosing ? rounds : 5); ++round) {
            std::promise<void> release;
            // Shared because the settings, and the callback in them, are copied into the service;
            // a plain future cannot be copied.
            std::shared_future<void> gate = release.get_future().share();
            auto settings = LocalAdvertService::DefaultSettings();
            settings.beforeDelivery = [gate] {
                gate.wait();
            };
            Adverts ads(settings);
            ads.Load();
            ASSERT_TRUE(ads.manager->ShowGemAd());

            double credited = 0;
            int taken = 0;
            auto frame = [&] {
                ads.Frame();
                if (auto reward = ads.manager->ConsumeGemReward()) {
                    credited += reward->Amount;
                    ++taken;
                }
            };
            // Past the countdown: the worker has the reward and waits at the gate.
            for (float t = 0; t <= settings.countdownSeconds + 0.2f; t += 0.1f) {
                frame();
            }
            // The gate is still shut, so a reward seen here would have skipped the worker's wait
            // before delivery.
            ASSERT_EQ(taken, 0);
            std::thread releaser;
            if (when == When::BeforeClose) {
                // Released and joined before the poll, so this frame must find the reward while
                // the window is still open.
                release.set_value();
                ads.service->JoinDeliveries();
                frame();
                ads.service->Close();
            } else if (when == When::WhileClosing) {
                // The release runs beside the frames and the close. The main thread goes through 0
                // to 6 frames first (round 13 gives 6, round 14 gives 0), which moves the close to
                // different points of the delivery.
                releaser = std::thread([&release] { release.set_value(); });
                for (int i = 0; i < round % 7; ++i) {
                    frame();
                }
                ads.service->Close();
            } else {
                // The frame between the close and the release polls an empty slot; the reward must
                // still get through afterwards.
                ads.service->Close();
                frame();
                release.set_value();
            }
            for (int i = 0; i < 3; ++i) {
                frame();
            }
            // A thread destroyed while joinable ends the program, and this one uses the promise,
            // which must outlive it. In the other two cases no thread was started.
            if (releaser.joinable()) {
                releaser.join();
            }
            // After the join no delivery is left under way, so the last three frames pick up a
            // late reward, and a second copy would bring the count to 2.
            ads.service->JoinDeliveries();
            for (int i = 0; i < 3; ++i) {
                frame();
            }
            ASSERT_EQ(taken, 1) << "phase " << static_cast<int>(when) << ", round " << round;
            EXPECT_EQ(credited, 20);
        }
    }
}

TEST(AdManager, NoTestDeviceIsRegisteredByDefault) {
    Adverts ads;
    EXPECT_TRUE(ads.service->TestDevices().empty());
}

} // namespace

namespace {

// The bottom banner as a scene's banner component drives it: requested and shown when the
// component starts, hidden with its object, and every event of the banner a debug line.
TEST(BannerAds, TheSceneBannerRequestsShowsHidesAndWritesItsEvents) {
    struct Case {
        const char* name;
        bool failLoads;
        bool loaded;
        const char* line;
    };
    const Case cases[] = {
        {"an advert that loads", false, true, "Banner advert loaded"},
        {"no fill", true, false, "Banner advert failed to load: No fill"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::EngineFixture fx;
        LocalAdvertService::Settings settings = LocalAdvertService::DefaultSettings();
        settings.failLoads = c.failLoads;
        auto local = std::make_unique<LocalAdvertService>(settings);
        // Taken before ownership passes to the shared manager. It stays valid until the next
        // ResetInstance, which comes only after this case's checks.
        LocalAdvertService& service = *local;
        AdManager::ResetInstance(std::move(local));
        EXPECT_TRUE(service.banner().made) << "the manager makes its banner";
        EXPECT_EQ(service.banner().unitId, vm::AdUtils::BannerAdUnitId);

        engine::GameObject& scene = fx.engine().CreateObject("GUI");
        scene.AddComponent<vm::BannerAds>();
        fx.clock().Step();
        EXPECT_TRUE(service.banner().loading) << "the component asks for an advert";
        EXPECT_TRUE(service.banner().shown);
        service.Update(service.settings().loadSeconds);
        EXPECT_EQ(service.banner().loaded, c.loaded);
        EXPECT_TRUE(fx.log().Contains(c.line)) << fx.log().Dump();

        // The opening and closing lines are expected only if a banner was loaded; a click after
        // "No fill" must write neither.
        service.ClickBanner();
        EXPECT_EQ(fx.log().Contains("Banner advert opening"), c.loaded);
        EXPECT_EQ(fx.log().Contains("Banner advert closed"), c.loaded);

        scene.SetActive(false);
        EXPECT_FALSE(service.banner().shown) << "its scene object disabled hides it";
    }
    // The manager is shared by the whole process, so it is left with a service on default
    // settings, not one whose loads fail.
    AdManager::ResetInstance(std::make_unique<LocalAdvertService>());
}

} // namespace
