/*
 * Takes a dungeon run through the manager from start to end and checks, after each step, both the
 * objects in memory and the keys written to the store. NewDungeon hands the player's record to the
 * run and loads another one from the save. From there CompleDungeon gives the run's record back to
 * the player, while FailDungeon restores the saved one. The run's gold is then added with
 * EarnGold, and LeaveDungeon ends the run and saves, so those two must be called in that order.
 * The scene tests drive the same run through the calls that go to town or into battle.
 */
#include "data/GameManagerFixture.h"
#include "foundation/Utils.h"
#include "ui/LoadingSceneController.h"

using nlohmann::json;
using testing_support::GameManagerFixture;
using testing_support::StoreKind;
using vm::GameManager;
using Job = vm::GameManager::Job;

namespace {

// PlayALevel needs a run, so NewDungeon must come first. It leaves the list of transactions empty,
// which lets the tests count only what they cause themselves afterwards.
class GameManagerRun : public GameManagerFixture {
protected:
    // A level's worth of play on the run's own player record.
    void PlayALevel() {
        vm::CharacterDynamicData& runPlayer = *gm->dungeonData->playerData;
        runPlayer.Exp = 250;
        runPlayer.Inventroy[1] = NewItem(54001); // run-only
        runPlayer.Inventroy[2] = NewItem(51001);
        // A new player owns one page of 21 slots, indexes 0 to 20, so index 30 is outside it. The
        // item is the same run-only one as in slot 1, and only the slot decides its fate.
        runPlayer.Inventroy[30] = NewItem(54001); // beyond the owned page: left alone
        // Not a multiple of ten, so that the rounding shows when the run is completed.
        gm->dungeonData->maxDungeonLevel = 35;
        // Added to the 0.0652 a run starts with, this makes 40.3152, which dungeonGold() gives as
        // 40.
        gm->DungeonEarnGold(40.25f);
        gm->Save(); // as the level preparation does
        store->transactions.clear();
    }
};

// The parameter reaches the fixture's constructor, which opens the store, so each test here runs
// once in memory and once on a database file.
INSTANTIATE_TEST_SUITE_P(Stores, GameManagerRun,
                         ::testing::Values(StoreKind::Memory, StoreKind::Sqlite),
                         testing_support::StoreName);

} // namespace

TEST_P(GameManagerRun, ANewRunPlaysOnItsOwnCopyOfThePlayer) {
    StartAndLoad();
    // The shared pointer keeps the first record alive. The later comparison of pointers therefore
    // can't be fooled by a new object at the same address.
    auto before = gm->persistencePlayerData;
    gm->NewDungeon(Job::NONE, 0);
    ASSERT_NE(gm->dungeonData, nullptr);
    EXPECT_EQ(gm->dungeonLevel(), 0);
    EXPECT_EQ(gm->dungeonGold(), 0) << "0.0652 shows as 0";
    EXPECT_EQ(gm->dungeonData->playerData, before) << "the run takes the prepared record";
    const vm::CharacterDynamicData& runPlayer = *gm->dungeonData->playerData;
    EXPECT_EQ(runPlayer.Job, Job::FIGHTER) << "no job and no run: a fighter";
    EXPECT_TRUE(runPlayer.InitRequired);
    ASSERT_EQ(runPlayer.Skills.size(), 4u);
    EXPECT_EQ(runPlayer.Skills[0]->SkillId, 20001);
    EXPECT_EQ(runPlayer.Skills[3]->SkillId, 20059);

    EXPECT_NE(gm->persistencePlayerData, before) << "a new object, loaded from the save";
    EXPECT_EQ(*gm->persistencePlayerData,
              Stored(GameManager::PlayerDataKey).get<vm::CharacterDynamicData>());
    // The save dates from before the run, and the four skills were given only to the run's record.
    EXPECT_TRUE(gm->persistencePlayerData->Skills.empty());
    EXPECT_TRUE(store->transactions.empty()) << "the level preparation saves the run";

    // With a run, no job keeps the player's job.
    gm->persistencePlayerData->Job = Job::MAGE;
    // NewDungeon loads the player's record from the save again, so the changed job has to be
    // stored for that record to have it too.
    gm->SavePlayerData();
    gm->NewDungeon(Job::NONE, 10);
    EXPECT_EQ(gm->dungeonData->playerData->Job, Job::MAGE);
    EXPECT_EQ(gm->dungeonLevel(), 10);
    gm->NewDungeon(Job::ARCHER, 0);
    EXPECT_EQ(gm->dungeonData->playerData->Job, Job::ARCHER);
}

TEST_P(GameManagerRun, RunGoldRaisesItsEventAndWaitsForTheNextSave) {
    StartAndLoad();
    int updates = 0;
    gm->onGoldUpdate.Add([&] { ++updates; });
    gm->DungeonEarnGold(2.5f);
    EXPECT_EQ(updates, 0) << "no run, no run gold";
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "without a run"));

    gm->NewDungeon(Job::FIGHTER, 0);
    gm->DungeonEarnGold(2.5f);
    gm->DungeonEarnGold(2.5f);
    EXPECT_EQ(updates, 2);
    // 0.0652 at the start plus twice 2.5; the 2.5 offered before the run has left no trace.
    EXPECT_FLOAT_EQ(gm->dungeonData->gold, 5.0652f);
    EXPECT_EQ(gm->dungeonGold(), 5);
    EXPECT_TRUE(store->transactions.empty());

    gm->EnableDungeonMiniMap();
    EXPECT_TRUE(gm->enableMiniMap());
    // No level has been prepared here, so the run gets a map by hand for the manager to return.
    gm->dungeonData->visitedMap = vm::Array2D<vm::RoomVisitState>(3, 2);
    ASSERT_NE(gm->visitedMap(), nullptr);
    EXPECT_EQ(gm->visitedMap()->width(), 3);

    // The last value is the play time in seconds: 125 is reported as 2:5 and 61 as 1:1, without a
    // leading zero.
    gm->Analytics({0, 1, 40, 125});
    gm->Analytics({1, 2, 90, 61});
    log.Clear();
    gm->Report();
    EXPECT_TRUE(log.Contains("dungeonLevel: 0, playerLevel: 1, gold: 40, playTime: 2:5\n"
                             "dungeonLevel: 1, playerLevel: 2, gold: 90, playTime: 1:1\n"))
        << log.Dump();
}

TEST_P(GameManagerRun, ASafeReturnKeepsTheRunsPlayerAndRaisesTheCheckpoint) {
    StartAndLoad();
    gm->NewDungeon(Job::MAGE, 30);
    PlayALevel();
    // Held here because the run itself is gone after LeaveDungeon, and the checks need the same
    // object.
    auto runPlayer = gm->dungeonData->playerData;

    // Read while there is a run, since without one dungeonGold() is 0. Completing does not pay it
    // out; EarnGold does that below.
    const int runGold = gm->dungeonGold();
    gm->CompleDungeon();
    EXPECT_EQ(gm->maxDungeonLevel(), 30) << "35 rounded down";
    EXPECT_EQ(gm->persistencePlayerData, runPlayer);
    // The slot keeps its record and only the quantity drops to 0, so code that reads the inventory
    // must look at Qty and not just for null.
    EXPECT_EQ(runPlayer->Inventroy[1]->Qty, 0) << "run-only items leave";
    EXPECT_EQ(runPlayer->Inventroy[2]->Qty, 1);
    EXPECT_EQ(runPlayer->Inventroy[30]->Qty, 1) << "only the pages the player owns";
    EXPECT_EQ(runPlayer->Exp, 250);
    EXPECT_EQ(runPlayer->Job, Job::MAGE);
    EXPECT_TRUE(runPlayer->InitRequired);
    EXPECT_EQ(runPlayer->Skills.size(), 4u);
    // The player and the checkpoint it reached are saved together.
    ASSERT_EQ(store->transactions.size(), 1u);
    // With both keys in one transaction, the store can't end up with the new player beside the old
    // checkpoint, or the reverse.
    EXPECT_EQ(store->transactions[0],
              (std::set<std::string>{GameManager::PlayerDataKey, GameManager::GameDataKey}));
    EXPECT_EQ(Stored(GameManager::GameDataKey)["_maxDungeonLevel"], 30);
    EXPECT_EQ(Stored(GameManager::PlayerDataKey)["Exp"], 250);

    // The settlement: the run's gold, then the run ends; both saved in one transaction.
    gm->EarnGold(static_cast<float>(runGold));
    // EarnGold writes nothing by itself, as the count of two transactions shows; the gold reaches
    // the store only with this save.
    gm->LeaveDungeon();
    EXPECT_EQ(gm->dungeonData, nullptr);
    ASSERT_EQ(store->transactions.size(), 2u);
    EXPECT_EQ(store->transactions[1],
              (std::set<std::string>{GameManager::GameSettinsKey, GameManager::GameDataKey,
                                     GameManager::DungeonDataKey}));

    Restart();
    StartAndLoad();
    EXPECT_EQ(gm->dungeonData, nullptr) << "a run saved as none is no run";
    EXPECT_TRUE(log.Contains("Missing dungeon data!"));
    EXPECT_EQ(gm->gold(), 40);
    EXPECT_EQ(gm->maxDungeonLevel(), 30);
    EXPECT_EQ(gm->persistencePlayerData->Exp, 250);
    EXPECT_EQ(gm->persistencePlayerData->Inventroy[1]->Qty, 0);
}

TEST_P(GameManagerRun, QuittingBringsBackThePlayerAsItWasBeforeTheRun) {
    StartAndLoad();
    // A copy by value, because the run plays on this very object and PlayALevel changes it.
    const vm::CharacterDynamicData saved = *gm->persistencePlayerData;
    gm->NewDungeon(Job::FIGHTER, 0);
    PlayALevel();

    const int runGold = gm->dungeonGold();
    gm->FailDungeon();
    EXPECT_EQ(*gm->persistencePlayerData, saved);
    // The run had reached 35, yet the checkpoint stays at the value of a new account.
    EXPECT_EQ(gm->maxDungeonLevel(), 1) << "no checkpoint for a quit";
    gm->EarnGold(static_cast<float>(runGold));
    gm->LeaveDungeon();

    Restart();
    StartAndLoad();
    EXPECT_EQ(gm->gold(), 40) << "the run's gold is kept";
    EXPECT_EQ(*gm->persistencePlayerData, saved);
    EXPECT_EQ(gm->dungeonData, nullptr);
}

TEST_P(GameManagerRun, CompletingWithoutARunIsAnError) {
    StartAndLoad();
    EXPECT_THROW(gm->CompleDungeon(), std::logic_error);
    EXPECT_TRUE(store->transactions.empty());

    GameManager& fresh = Restart();
    fresh.dataManager.reset();
    EXPECT_THROW(fresh.LoadGame(), std::logic_error) << "the database comes first";
    EXPECT_THROW(fresh.NewDungeon(Job::FIGHTER, 0), std::logic_error);
}

TEST_P(GameManagerRun, TheDefaultItemsFollowTheJob) {
    StartAndLoad();
    struct Case {
        Job job;
        int weapon;
    };
    // A weapon of 0 stands for a job without default items, for which both calls give null.
    for (const Case& c : {Case{Job::FIGHTER, 50100}, Case{Job::MAGE, 50100},
                          Case{Job::ARCHER, 50009}, Case{Job::NONE, 0}}) {
        auto weapon = gm->GetDefaultWeapon(c.job);
        auto item = gm->GetDefaultItem1(c.job);
        if (c.weapon == 0) {
            EXPECT_EQ(weapon, nullptr);
            EXPECT_EQ(item, nullptr);
            continue;
        }
        ASSERT_NE(weapon, nullptr);
        EXPECT_EQ(weapon->ItemConfigId, c.weapon);
        EXPECT_EQ(weapon->Qty, 1);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->ItemConfigId, 52000);
        EXPECT_EQ(item->Qty, 5);
        EXPECT_NE(gm->GetDefaultWeapon(c.job)->ItemId, weapon->ItemId) << "a new id each time";
    }
}

TEST_P(GameManagerRun, GoingToTownEndsTheRunUnlessItIsKept) {
    const char* names[] = {"StartScene", "CharacterScene", "BattleScene", "LoadingScene"};
    // Empty scenes at indexes 0 to 3 give the scene change a target without building any objects.
    for (int i = 0; i < 4; ++i) {
        fx.engine().scenes().Register(names[i], i, [](engine::Engine&) {});
    }
    StartAndLoad();
    gm->NewDungeon(Job::FIGHTER, 3);
    // Puts a run into the store, so that the null found there later shows that leaving for town
    // replaced it.
    gm->Save();

    vm::Utils::GoTown(true);
    EXPECT_NE(gm->dungeonData, nullptr);
    EXPECT_EQ(vm::LoadingSceneController::nextSceneIndex, vm::Global::Scene::CharacterScene);
    EXPECT_EQ(vm::LoadingSceneController::loadingMessage, "");

    // A leftover text, to show that going to town clears it.
    vm::LoadingSceneController::loadingMessage = "Level 4";
    vm::Utils::GoTown(false);
    EXPECT_EQ(gm->dungeonData, nullptr);
    EXPECT_TRUE(Stored(GameManager::DungeonDataKey).is_null()) << "saved as none";
    EXPECT_EQ(vm::LoadingSceneController::nextSceneIndex, vm::Global::Scene::CharacterScene);
    EXPECT_EQ(vm::LoadingSceneController::loadingMessage, "");
    // The active scene is looked at after a clock step, which lets the requested change happen.
    fx.clock().Step();
    EXPECT_EQ(fx.engine().scenes().activeSceneName(), "LoadingScene");

    // The index is static and outlives the fixture, so it is put back for the tests that follow.
    vm::LoadingSceneController::nextSceneIndex = vm::Global::Scene::StartScene;
}

TEST_P(GameManagerRun, PreparingALevelStoresTheRunWithTheSettingsAndTheAccount) {
    StartAndLoad();
    EXPECT_THROW(gm->PrepareLevel(0), std::logic_error) << "no run, no level";
    gm->NewDungeon(Job::FIGHTER, 0);
    // A fixed seed makes the generated level the same on each pass.
    testing_support::RandomScope seeded(11);
    gm->PrepareLevel(0);
    ASSERT_EQ(store->transactions.size(), 1u) << "one transaction";
    EXPECT_EQ(store->transactions[0],
              (std::set<std::string>{GameManager::GameSettinsKey, GameManager::GameDataKey,
                                     GameManager::DungeonDataKey}));
    const vm::DungeonData& run = *gm->dungeonData;
    ASSERT_TRUE(run.mapData.has_value());
    // The player's position is an index into the new map and must start at the map's own start
    // room.
    EXPECT_EQ(run.playerData->Index, run.mapData->startIndex);

    // A restart resumes the same run from the save.
    vm::DungeonData saved = run.Clone();
    // The reference above points into the manager that is replaced here, so only the clone may be
    // used from now on.
    Restart();
    StartAndLoad();
    ASSERT_NE(gm->dungeonData, nullptr);
    EXPECT_EQ(*gm->dungeonData, saved);
}

TEST_P(GameManagerRun, GoingIntoBattlePreparesTheLevelWhenAsked) {
    const char* names[] = {"StartScene", "CharacterScene", "BattleScene", "LoadingScene"};
    for (int i = 0; i < 4; ++i) {
        fx.engine().scenes().Register(names[i], i, [](engine::Engine&) {});
    }
    // The loading message is translated, so the language is fixed before its text is compared.
    vm::Locale::SetLanguage(vm::Locale::English);
    StartAndLoad();
    gm->NewDungeon(Job::FIGHTER, 2);
    vm::Utils::GoBattleScene(2, true);
    ASSERT_TRUE(gm->dungeonData->mapData.has_value());
    EXPECT_EQ(gm->dungeonData->dungeonLevel, 2);
    EXPECT_EQ(vm::LoadingSceneController::nextSceneIndex, vm::Global::Scene::BattleScene);
    EXPECT_EQ(vm::LoadingSceneController::loadingMessage, "Level 3") << "levels show from 1";

    // A resumed run enters its saved level as it stands.
    store->transactions.clear();
    vm::Utils::GoBattleScene(2, false);
    // Preparing a level writes one transaction, so an empty list means that the saved level was
    // not prepared again.
    EXPECT_TRUE(store->transactions.empty());
    vm::LoadingSceneController::nextSceneIndex = vm::Global::Scene::StartScene;
    vm::LoadingSceneController::loadingMessage.clear();
}
