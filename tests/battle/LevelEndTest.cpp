// The end of a level: completion, the safe return, quitting, and the advert revive, on a
// battle scene over a run of the game manager (in-memory saves).

#include "battle/DungeonManager.h"
#include "data/CarriedInventory.h"
#include "data/GameManager.h"
#include "data/ItemData.h"
#include "data/Locale.h"
#include "dungeon/DungeonData.h"
#include "dungeon/GridFixture.h"
#include "engine/Services.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Window.h"
#include "support/CombatFixture.h"
#include "support/HudDouble.h"
#include "support/LevelEndStandIns.h"
#include "ui/LoadingSceneController.h"
#include "ui/SettlementController.h"

#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

using combat_test::CombatScene;
using nlohmann::json;
using vm::DungeonManager;

using testing_support::RecordingHud;
using testing_support::SmallInventory;

// A body on the floor with loot.
using Loot = grid_test::StandInDrops;

// Starts from the combat database and adds what the end of a level needs: an item that decomposes
// into gold and a second level to go on to.
json LevelEndDatabase() {
    json db = combat_test::CombatDatabaseJson();
    // Grade 0 pays its whole unit value; the bone decomposes for 7 a piece.
    db["ItemGrade"][0]["Gold"] = 100;
    db["Items"].push_back({{"ID", 55001},
                           {"ItemTypeValue", 12},
                           {"ItemSubTypeValue", 1200},
                           {"Stackable", true},
                           {"Decomposable", true},
                           {"GoldDecompose", 7}});
    // The row is copied out before it is appended, because growing the array may move the row a
    // reference would point to.
    json second = db["Level"][0];
    second["ID"] = 40002;
    second["Level"] = 2;
    db["Level"].push_back(second);
    return db;
}

// Sets up a manager, a player with a small inventory and a recording HUD over a run held by the
// game manager. The level is put together by hand here, without GenerateLevel.
class LevelEnd : public CombatScene {
public:
    LevelEnd() {
        UseDatabase(LevelEndDatabase());
        // The in-memory store has to be in place before the game manager loads from it and starts
        // a run.
        engine::Services::SetSaveStore(std::make_unique<engine::MemorySaveStore>());
        gm = &vm::GameManager::ResetInstance();
        gm->dataManager =
            std::make_shared<vm::DataManager>(testing_support::BuildDatabase(LevelEndDatabase()));
        gm->Config();
        gm->LoadGame();
        gm->NewDungeon(vm::DataManager::Job::FIGHTER, 0);
        const char* names[] = {"StartScene", "CharacterScene", "BattleScene", "LoadingScene"};
        for (int i = 0; i < 4; ++i) {
            // The scenes build nothing. They are registered so that the game can ask for them by
            // name or index.
            engine().scenes().Register(names[i], i, [](engine::Engine&) {});
        }
        // These two are static and outlive a test, so they are set to known values before the
        // checks on them mean anything.
        vm::LoadingSceneController::nextSceneIndex = vm::Global::Scene::StartScene;
        vm::LoadingSceneController::loadingMessage.clear();

        Build({"......", "......", "......"});
        dm = &manager->gameObject().AddComponent<DungeonManager>();
        dm->database = &db;
        dm->mapController = map;
        // A plain pointer into the run that the game manager owns. NewDungeon replaces that run,
        // so a test that calls it must set this pointer again.
        dm->dungeonData = gm->dungeonData.get();
        engine::GameObject& hero = PutPlayer(1, 1);
        dm->SetPlayer(&hero);
        inventory = &hero.AddComponent<SmallInventory>();
        items = &Part<combat_test::StandInItems>(hero);
        engine::GameObject& gui = engine().CreateObject("GUI");
        hud = &gui.AddComponent<RecordingHud>();
    }
    ~LevelEnd() override {
        vm::GameManager::ResetInstance();
        engine::Services::Reset();
        vm::Locale::SetLanguage(language_);
    }

    // The quantity sits in the shared dynamic record, so a test that keeps the item can see later
    // what was taken from it.
    std::shared_ptr<vm::ItemData> Item(int id, int qty = 1) const {
        auto record = std::make_shared<vm::ItemDynamicData>(vm::ItemDynamicData::Create(id));
        record->Qty = qty;
        return std::make_shared<vm::ItemData>(db, db.FindItemConfigData(id), record);
    }
    engine::GameObject& EnemyWithLoot(int x, int y, int items) {
        engine::GameObject& enemy = PutEnemy(x, y, 10100);
        auto& loot = enemy.AddComponent<Loot>();
        for (int i = 0; i < items; ++i) {
            loot.AddDropItem(Item(52000));
        }
        dm->AddEnemy(&enemy);
        return enemy;
    }

    // HP goes to 0 before Dead is called, and the scene runs until the death has settled, so
    // callers meet a finished death.
    void Kill(engine::GameObject& who) {
        Data(who).SetHP(0);
        RunUntilSettled(Part<vm::RoguelikeCharacterController>(who).Dead(false), 10);
    }

    vm::GameManager* gm = nullptr;
    DungeonManager* dm = nullptr;
    SmallInventory* inventory = nullptr;
    combat_test::StandInItems* items = nullptr;
    RecordingHud* hud = nullptr;

private:
    // Read when the fixture is made, before a test picks a language, and put back by the
    // destructor because the setting is global.
    int language_ = vm::Locale::Language();
};

TEST_F(LevelEnd, CompletionTurnsLootIntoGoldCollectsEveryTreasureAndLoadsTheNextFloor) {
    vm::Locale::SetLanguage(vm::Locale::English);
    auto bones = Item(55001, 3);
    items->items = {bones, Item(52000, 2)};
    EnemyWithLoot(3, 1, 1);
    engine::GameObject& dead = EnemyWithLoot(4, 1, 2);
    Data(dead).SetHP(0);
    engine::GameObject& chest = engine().CreateObject("chest");
    chest.AddComponent<Loot>().AddDropItem(Item(52000));
    dm->AddMapObject(&chest);
    // The enemies and the chest hold 1 + 2 + 1 = 4 items. Three fit, and the fourth brings the
    // single hint.
    inventory->room = 3;

    dm->CompleteLevel();
    EXPECT_EQ(gm->dungeonGold(), 21) << "three bones at 7 each";
    EXPECT_EQ(bones->dynamicData->Qty, 0);
    EXPECT_EQ(ledger.gold, 20) << "both enemies, living or dead, pay their 10";
    EXPECT_EQ(inventory->held.size(), 3u);
    EXPECT_EQ(hud->hints, (std::vector<std::string>{"Inventory is full"}))
        << "one hint for the one item left behind";
    EXPECT_EQ(vm::LoadingSceneController::nextSceneIndex, vm::Global::Scene::BattleScene);
    EXPECT_EQ(vm::LoadingSceneController::loadingMessage, "Level 2");
    // Counted from 0, so index 1 is the floor that the message calls "Level 2".
    EXPECT_EQ(gm->dungeonData->dungeonLevel, 1) << "the next floor is prepared and saved";
}

TEST_F(LevelEnd, ARefusedPickShowsTheHintAndChangesNothingElse) {
    vm::Locale::SetLanguage(vm::Locale::English);
    inventory->room = 0;
    EXPECT_FALSE(dm->PickItem(Item(52000)));
    EXPECT_EQ(hud->hints, (std::vector<std::string>{"Inventory is full"}));
    inventory->room = 1;
    EXPECT_TRUE(dm->PickItem(Item(52000)));
    EXPECT_EQ(hud->hints.size(), 1u);
}

TEST_F(LevelEnd, SettlementKeepsTheRunsGoldEitherWayAndWaitsForOk) {
    struct Case {
        bool safe;
        int deepest;
        int checkpoint;
    };
    // Quitting first: a safe return raises the checkpoint for good.
    for (const Case c : {Case{false, 27, 1}, Case{true, 27, 20}}) {
        gm->NewDungeon(vm::DataManager::Job::FIGHTER, 0);
        dm->dungeonData = gm->dungeonData.get();
        gm->dungeonData->maxDungeonLevel = c.deepest;
        gm->DungeonEarnGold(35);
        // Read after the run has earned its 35. That gold is still the run's own, so the profile's
        // total must grow by exactly 35 on OK.
        const int before = gm->gold();
        auto& canvas = engine::ui::CreateElement("Windows", nullptr);
        auto& window = vm::SettlementController::Build(canvas, engine::ui::Theme{});
        dm->settlementWindow = engine::Handle<vm::SettlementController>(window);
        int after = 0;
        // The counter shows that the follow-up runs once, and only when the player has confirmed.
        dm->Settlement(c.safe, [&] { ++after; });
        EXPECT_TRUE(window.window->IsOpen());
        EXPECT_EQ(window.goldText->text, " 35") << "the same gold before and after";
        EXPECT_EQ(window.gemText->text, " 0");
        EXPECT_EQ(gm->gold(), before) << "nothing is paid before OK";
        window.Next();
        EXPECT_EQ(gm->gold(), before + 35);
        EXPECT_EQ(after, 1);
        EXPECT_EQ(gm->maxDungeonLevel(), c.checkpoint) << c.safe;
    }
}

// The revive itself saves nothing: the count goes to the store with the run's next save, and a
// run quit before that resumes with its player dead, where the death window opens again.
TEST_F(LevelEnd, TheAdvertReviveIsCountedKeptForTheNextSaveAndRefusedOnceUsedUp) {
    Kill(*dm->player());
    dm->playerLock = true;
    gm->dungeonData->AdReviveMax = 1;
    // Keeps the stored text as it is, so any write by the revive that changes the record would
    // show in the comparison.
    const auto before = engine::Services::SaveStore().Load(vm::GameManager::DungeonDataKey);
    dm->Revive();
    EXPECT_EQ(gm->dungeonData->AdRevived, 1);
    EXPECT_FALSE(dm->playerLock) << "the player acts in the same turn";
    EXPECT_EQ(hud->dieMenusHidden, 1);
    EXPECT_EQ(engine::Services::SaveStore().Load(vm::GameManager::DungeonDataKey), before)
        << "the revive writes nothing";

    gm->Save();
    const auto saved = engine::Services::SaveStore().Load(vm::GameManager::DungeonDataKey);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(json::parse(*saved)["AdRevived"], 1) << "the next save carries the count";

    // Locked again so that a second revive would be seen: a refused one has to leave both the lock
    // and the count as they are.
    dm->playerLock = true;
    dm->Revive();
    EXPECT_EQ(gm->dungeonData->AdRevived, 1);
    EXPECT_TRUE(dm->playerLock) << "no revive is left";
}

TEST_F(LevelEnd, ADeathDuringTheExitIsNotSettledAsASafeReturn) {
    gm->DungeonEarnGold(50);
    dm->ExitDungeon(); // no overlay in this scene: only the lock
    EXPECT_TRUE(dm->playerLock);
    EXPECT_TRUE(dm->exitRunning);
    dm->SafelyBackToTown(); // what the overlay ends with
    EXPECT_EQ(vm::LoadingSceneController::nextSceneIndex, vm::Global::Scene::CharacterScene)
        << "a living player is settled and sent to town";

    // The first half used up its run. The second needs a new one, with the manager's pointer moved
    // to it and the next scene set back to a value that only a wrong settlement would change.
    gm->NewDungeon(vm::DataManager::Job::FIGHTER, 0);
    dm->dungeonData = gm->dungeonData.get();
    vm::LoadingSceneController::nextSceneIndex = vm::Global::Scene::StartScene;
    Kill(*dm->player());
    dm->SafelyBackToTown();
    EXPECT_EQ(vm::LoadingSceneController::nextSceneIndex, vm::Global::Scene::StartScene);
    EXPECT_NE(gm->dungeonData, nullptr) << "the run waits for the death window";
}

} // namespace
