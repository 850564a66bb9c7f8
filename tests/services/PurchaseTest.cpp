// Gem packs are delivered exactly once, whenever the game stops between the store's purchase,
// the grant and the completion.

#include "data/GameManager.h"
#include "data/GameManagerFixture.h"
#include "engine/Services.h"
#include "platform/SqliteSaveStore.h"
#include "platform/TempFolder.h"
#include "services/IAPManager.h"
#include "services/LocalStoreService.h"
#include "support/Harness.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using testing_support::StoreKind;
using vm::LocalStoreService;

// The pack most tests buy. They expect it to add 1700 gems, so a second delivery would show as
// 3400.
const std::string Pack4 = "com.korvo.vandermoot.ipa.resourcepack4";

// The disk of the test. Writes that carry `killKey` die: with SaveStoreError (the in-process
// kill), or by ending the process at once, before the write, when `exitProcess` is set.
class KillSwitchStore final : public engine::ISaveStore {
public:
    explicit KillSwitchStore(std::shared_ptr<engine::ISaveStore> inner)
        : inner_(std::move(inner)) {}

    // Every key is looked at before anything is passed on. A batch with the kill key anywhere in
    // it therefore writes none of its records, as if the game had stopped just before the write.
    // An empty killKey turns the switch off.
    void SaveAll(const std::vector<std::pair<std::string, std::string>>& records) override {
        for (const auto& [key, value] : records) {
            if (!killKey.empty() && key == killKey) {
                if (exitProcess) {
                    // Ends the process without destructors, exit handlers or stream flushing. The
                    // status 0 tells the waiting parent that the switch fired.
                    _exit(0);
                }
                throw engine::SaveStoreError("killed while writing " + key);
            }
        }
        inner_->SaveAll(records);
    }
    // Only writes through SaveAll can be killed; these calls go straight to the inner store.
    std::optional<std::string> Load(const std::string& key) override { return inner_->Load(key); }
    bool HasKey(const std::string& key) override { return inner_->HasKey(key); }
    void Delete(const std::string& key) override { inner_->Delete(key); }
    std::string SetAside(const std::string& key) override { return inner_->SetAside(key); }
    bool SaveFileExists() override { return inner_->SaveFileExists(); }

    std::string killKey;
    bool exitProcess = false;

private:
    std::shared_ptr<engine::ISaveStore> inner_;
};

// Each test runs once on a memory store and once on an SQLite file. Calling Start again inside a
// test plays a restart: the managers and the kill switch are new, while the saved records stay.
class Purchase : public ::testing::TestWithParam<StoreKind> {
protected:
    Purchase() {
        engine::Services::SetDevice(
            std::make_unique<engine::FixedDeviceInfo>(engine::SystemLanguage::English));
        Start();
    }
    ~Purchase() override {
        // The purchase manager owns a shop built on the disk, and Services owns that disk, so the
        // manager goes before the services are reset.
        vm::IAPManager::ResetInstance(nullptr);
        vm::GameManager::ResetInstance();
        engine::Services::Reset();
    }

    // As at a start of the game: the save file opened again, the account loaded, the store
    // asked to initialise and given the frames it needs.
    void Start(LocalStoreService::Settings settings = LocalStoreService::DefaultSettings()) {
        vm::IAPManager::ResetInstance(nullptr);
        // Only results raised since this start are counted, so a purchase delivered again shows up
        // by itself.
        results.clear();
        OpenDisk();
        gm = &vm::GameManager::ResetInstance();
        gm->dataManager = std::make_shared<vm::DataManager>(
            testing_support::BuildDatabase(testing_support::GameDatabaseJson()));
        gm->Config();
        // The account must be loaded, and the listener below added, before the store initialises,
        // because purchases left pending are delivered again during those frames.
        gm->LoadGame();
        auto local = std::make_unique<LocalStoreService>(*disk, std::move(settings));
        shop = local.get();
        iap = &vm::IAPManager::ResetInstance(std::move(local));
        iap->OnPurchaseResult.Add([this](bool granted) { results.push_back(granted); });
        iap->InitializePurchasing();
        // The settings were moved into the shop above, so the frame count is read from the
        // defaults.
        Frames(LocalStoreService::DefaultSettings().initializeFrames + 1);
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            shop->Update();
        }
    }

    // The check in the middle makes sure the store is really asking about this product before it
    // is answered. If it fails, only this helper returns early and the test goes on.
    void Buy(const std::string& product, LocalStoreService::Choice choice) {
        iap->BuyProductID(product);
        ASSERT_EQ(shop->AskingFor(), product);
        shop->Answer(choice);
    }

    // Read from the disk, so it shows what a restart would find. A record never written gives an
    // empty array, the same as a list with nothing in it.
    nlohmann::json Pending() const {
        auto text = disk->Load(LocalStoreService::PendingKey);
        return text ? nlohmann::json::parse(*text)["pending"] : nlohmann::json::array();
    }

    void OpenDisk() {
        if (GetParam() == StoreKind::Sqlite) {
            // One store holds the file at a time: the old one closes first.
            engine::Services::SetSaveStore(nullptr);
            // The kill switch shared this store, so both references have to go before the file can
            // be opened again.
            inner_.reset();
            inner_ = std::make_shared<platform::SqliteSaveStore>(folder / "saves.db");
        } else if (!inner_) {
            // Made once and kept, because for the memory kind this object is the disk that
            // survives a restart.
            inner_ = std::make_shared<engine::MemorySaveStore>();
        }
        // A new wrapper starts with an empty killKey, so each start also disarms the switch.
        // Services owns it, and the raw pointer is renewed here each time.
        auto store = std::make_unique<KillSwitchStore>(inner_);
        disk = store.get();
        engine::Services::SetSaveStore(std::move(store));
    }

    testing_support::EngineFixture fx;
    // Bound to the object above, which must therefore be declared first.
    testing_support::LogCapture& log = fx.log();
    testing_support::TempFolder folder;
    KillSwitchStore* disk = nullptr;
    LocalStoreService* shop = nullptr;
    vm::IAPManager* iap = nullptr;
    vm::GameManager* gm = nullptr;
    std::vector<bool> results;

private:
    // Declared after the folder, so it is destroyed first and the file is closed before its folder
    // is removed.
    std::shared_ptr<engine::ISaveStore> inner_;
};

INSTANTIATE_TEST_SUITE_P(Stores, Purchase, ::testing::Values(StoreKind::Memory, StoreKind::Sqlite),
                         testing_support::StoreName);

TEST_P(Purchase, APackAddsItsGemsOnceAndSavesThemWithItsJournalEntry) {
    Buy(Pack4, LocalStoreService::Choice::Buy);
    EXPECT_EQ(gm->gem(), 1700.0f);
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_TRUE(Pending().empty());
    EXPECT_TRUE(disk->HasKey(vm::IAPManager::JournalKey));

    // The restart reads the gems back from the disk. No result may be raised, since a finished
    // purchase must not be delivered again.
    Start();
    EXPECT_EQ(gm->gem(), 1700.0f) << "the gems were not saved, or the purchase came again";
    EXPECT_EQ(results, std::vector<bool>{});
}

TEST_P(Purchase, AKillBetweenGrantAndCompletionDeliversNothingMoreAtTheNextStart) {
    // Raised after the grant was saved and before the store hears "complete".
    iap->OnPurchaseResult.Add([this](bool) { disk->killKey = LocalStoreService::PendingKey; });
    Buy(Pack4, LocalStoreService::Choice::Buy);
    EXPECT_EQ(gm->gem(), 1700.0f);
    // The listener armed the switch once the grant was saved, so the write that would have removed
    // the purchase from the pending list failed.
    ASSERT_EQ(Pending().size(), 1u) << "the store must still hold the unfinished purchase";
    disk->killKey.clear();

    Start();
    EXPECT_EQ(gm->gem(), 1700.0f);
    EXPECT_TRUE(Pending().empty()) << "the purchase delivered again is completed";
    // The store delivers the purchase a second time; it is recognised and completed without adding
    // gems, leaving 1700. The further start below shows that the completion itself was saved.
    EXPECT_TRUE(log.Contains("already delivered"));
    Start();
    EXPECT_EQ(gm->gem(), 1700.0f);
}

TEST_P(Purchase, AKillBeforeTheGrantDeliversThePurchaseAtTheNextStart) {
    // Here it is the write of the account that fails. The gems must be taken back in memory and no
    // result raised, while the store keeps the purchase pending.
    disk->killKey = vm::GameManager::GameDataKey;
    Buy(Pack4, LocalStoreService::Choice::Buy);
    EXPECT_EQ(gm->gem(), 0.0f) << "gems not saved must not stay in memory";
    EXPECT_EQ(results, std::vector<bool>{});
    ASSERT_EQ(Pending().size(), 1u);

    // No need to clear killKey, as the new wrapper has none, so the grant can be saved this time.
    Start();
    EXPECT_EQ(gm->gem(), 1700.0f);
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_TRUE(Pending().empty());
}

TEST_P(Purchase, APurchaseTheStoreCannotRecordFailsAndGrantsNothing) {
    // The switch is armed before the purchase, so the store's own first record of it fails. The
    // player hears a failure, and the next start has nothing to deliver.
    disk->killKey = LocalStoreService::PendingKey;
    Buy(Pack4, LocalStoreService::Choice::Buy);
    disk->killKey.clear();
    EXPECT_EQ(gm->gem(), 0.0f);
    EXPECT_EQ(results, std::vector<bool>{false});
    Start();
    EXPECT_EQ(gm->gem(), 0.0f);
}

TEST_P(Purchase, AnUnknownProductAddsNothingAndIsCompleted) {
    // Called directly, without the store. The answer is Complete although nothing was granted,
    // which tells the store that it need not deliver this purchase again.
    auto result = iap->ProcessPurchase({"t-1", "com.korvo.vandermoot.ipa.resourcepack7"});
    EXPECT_EQ(result, vm::PurchaseProcessingResult::Complete);
    EXPECT_EQ(gm->gem(), 0.0f);
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_TRUE(log.Contains(
        "ProcessPurchase: FAIL. Unrecognized product: 'com.korvo.vandermoot.ipa.resourcepack7'"));
    // Compared exactly: a pack id in other letters is not a pack.
    EXPECT_EQ(iap->ProcessPurchase({"t-2", "COM.KORVO.VANDERMOOT.IPA.RESOURCEPACK1"}),
              vm::PurchaseProcessingResult::Complete);
    EXPECT_EQ(gm->gem(), 0.0f);
}

TEST_P(Purchase, ACancelledOrFailedPurchaseGrantsNothing) {
    // Each refusal raises exactly one false result, hence two in the list.
    for (auto choice : {LocalStoreService::Choice::Cancel, LocalStoreService::Choice::Fail}) {
        Buy(Pack4, choice);
    }
    EXPECT_EQ(gm->gem(), 0.0f);
    EXPECT_EQ(results, (std::vector<bool>{false, false}));
    EXPECT_TRUE(Pending().empty());
}

TEST_P(Purchase, PricesAndPurchasesWaitForTheStoreAndForAProductItSells) {
    auto settings = LocalStoreService::DefaultSettings();
    // A product without a price is one the store does not sell.
    settings.prices.erase("com.korvo.vandermoot.ipa.resourcepack6");
    vm::IAPManager::ResetInstance(nullptr);
    auto local = std::make_unique<LocalStoreService>(*disk, settings);
    shop = local.get();
    iap = &vm::IAPManager::ResetInstance(std::move(local));
    iap->InitializePurchasing();

    // No frame has run yet, so the store is not ready: there is no price, and a purchase is
    // refused before the store asks the player anything.
    EXPECT_FALSE(iap->IsInitialized());
    EXPECT_EQ(iap->PriceOf(Pack4), std::nullopt);
    iap->BuyProductID(Pack4);
    EXPECT_TRUE(log.Contains("BuyProductID FAIL. Not initialized."));
    EXPECT_EQ(shop->AskingFor(), std::nullopt);

    Frames(settings.initializeFrames + 1);
    ASSERT_TRUE(iap->IsInitialized());
    EXPECT_EQ(iap->PriceOf(Pack4), "$14.99");
    EXPECT_EQ(iap->PriceOf("com.korvo.vandermoot.ipa.resourcepack6"), std::nullopt);
    // Emptied so that the next check cannot be met by a line from the refusal above.
    log.Clear();
    iap->BuyProductID("com.korvo.vandermoot.ipa.resourcepack6");
    EXPECT_TRUE(log.Contains("BuyProductID: FAIL. Not purchasing product"));
    EXPECT_EQ(shop->AskingFor(), std::nullopt);
}

// A real kill: the child process dies between the grant and the completion, with nothing
// unwound or closed; the parent starts the game again on the same file.
TEST(PurchaseKill, AProcessKilledBetweenGrantAndCompletionGetsItsGemsOnce) {
    testing_support::EngineFixture fx;
    testing_support::TempFolder folder;
    const auto file = folder / "saves.db";
    // Starts the game in the same order as the fixture. The two returned pointers belong to
    // Services and to the purchase manager, and hold until those are reset.
    auto open = [&] {
        auto inner = std::make_shared<platform::SqliteSaveStore>(file);
        auto store = std::make_unique<KillSwitchStore>(inner);
        KillSwitchStore* disk = store.get();
        engine::Services::SetSaveStore(std::move(store));
        auto& gm = vm::GameManager::ResetInstance();
        gm.dataManager = std::make_shared<vm::DataManager>(
            testing_support::BuildDatabase(testing_support::GameDatabaseJson()));
        gm.Config();
        gm.LoadGame();
        auto local = std::make_unique<LocalStoreService>(*disk);
        LocalStoreService* shop = local.get();
        auto& iap = vm::IAPManager::ResetInstance(std::move(local));
        iap.InitializePurchasing();
        // Counting from 0 up to and including the limit gives one update more than
        // initializeFrames.
        for (int i = 0; i <= LocalStoreService::DefaultSettings().initializeFrames; ++i) {
            shop->Update();
        }
        return std::pair{disk, shop};
    };
    // Forked before any database is opened, since an SQLite connection must not be carried across
    // a fork. The child leaves only through _exit, so it never runs the destructor that would
    // delete the folder the parent still needs.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto [disk, shop] = open();
        // Copied by name in the capture because a structured binding cannot be captured directly
        // before C++20. The listener runs after the grant was saved, so the next write of the
        // pending list ends the process.
        vm::IAPManager::Instance().OnPurchaseResult.Add([disk = disk](bool) {
            disk->killKey = LocalStoreService::PendingKey;
            disk->exitProcess = true;
        });
        vm::IAPManager::Instance().BuyProductID(Pack4);
        shop->Answer(LocalStoreService::Choice::Buy);
        _exit(3); // the completion was written: the kill switch did not fire
    }
    int status = 0;
    // Waiting until the child is gone also means that its hold on the file has ended before the
    // parent opens it.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // Status 0 comes from the kill switch and 3 from a child that got past the completion, so
    // anything but 0 means the kill did not happen as planned.
    ASSERT_EQ(WEXITSTATUS(status), 0);

    open();
    // 0 would mean the grant was lost, 3400 that it was made twice.
    EXPECT_EQ(vm::GameManager::Instance().gem(), 1700.0f);
    auto pending = engine::Services::SaveStore().Load(LocalStoreService::PendingKey);
    // The record must exist before it is read through the pointer-like access below; its list is
    // empty once the repeated delivery has been completed.
    ASSERT_TRUE(pending);
    EXPECT_TRUE(nlohmann::json::parse(*pending)["pending"].empty());

    // Same order as in the fixture, and done before the folder is removed at the end of the test.
    vm::IAPManager::ResetInstance(nullptr);
    vm::GameManager::ResetInstance();
    engine::Services::Reset();
}

} // namespace
