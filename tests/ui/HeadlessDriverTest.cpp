// The headless driver over a small level: actions go through the player's input, each turn is
// run until the input is back, and a turn that never settles is reported as a stall.
#include "ui/HeadlessDriver.h"

#include "data/CharacterDynamicData.h"
#include "data/GameManager.h"
#include "dungeon/DungeonData.h"
#include "dungeon/GridFixture.h"
#include "dungeon/LevelPreparation.h"
#include "dungeon/MapObjectController.h"
#include "engine/Services.h"
#include "support/CombatFixture.h"
#include "support/Harness.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

using vm::GridIndex;
using vm::HeadlessDriver;
using Dir = HeadlessDriver::MoveDirection;

// A member whose start of turn never ends.
class StuckMember : public vm::MapObjectController {
public:
    // The promise is handed out unresolved and nothing keeps it to resolve later, so a turn that
    // waits on this member waits until the driver's settle limit.
    engine::Promise<void> StartTurn() override { return engine::Promise<void>(); }
};

class HeadlessPlay : public ::testing::Test, public testing_support::EngineFixture {
protected:
    // Builds a run by hand instead of generating one: an open 5x5 grid with the player at (2, 2)
    // and one enemy in the corner at (4, 4).
    HeadlessPlay() : db(testing_support::BuildDatabase(combat_test::CombatDatabaseJson())) {
        grid_test::LoadShippedLooks();
        run = grid_test::RunFromAscii({".....", ".....", ".....", ".....", "....."});
        // One room, so that the run reads back whole.
        run.mapData->numberOfRoomX = run.mapData->numberOfRoomY = 1;
        // The sizes have to agree: 1x1 rooms of 5x5 tiles cover the 5x5 grid above, and roomOpen,
        // roomTiles and visitedMap are sized to match.
        run.mapData->roomWidth = run.mapData->roomHeight = 5;
        run.mapData->roomOpen =
            vm::Array2D<vm::Korvo::RoomOpenDirection>(1, 1, vm::Korvo::RoomOpenDirection::None);
        run.mapData->roomTiles = vm::Array2D<vm::Korvo::RoomTile>(5, 5, vm::Korvo::RoomTile{});
        run.visitedMap = vm::Array2D<vm::RoomVisitState>(1, 1, vm::RoomVisitState::Dark);
        auto rat = std::make_shared<vm::CharacterDynamicData>(
            10100, 0, vm::EnemyWeight::EnemyDataType::Direct, GridIndex(4, 4),
            std::vector<vm::CharacterDynamicData::ItemRef>{});
        rat->HP = 100;
        run.enemyData = {rat};
        auto player = std::make_shared<vm::CharacterDynamicData>();
        player->Job = vm::DataManager::Job::FIGHTER;
        player->HP = 100;
        player->Index = {2, 2};
        run.playerData = player;
    }
    // Looks and the GameManager instance outlive a test, so both are put back for the next one.
    ~HeadlessPlay() override {
        vm::Looks::Clear();
        vm::GameManager::ResetInstance();
    }

    // The driver gets the address of this fixture's db, so it must not outlive the test. A small
    // limit makes a stall show up early.
    HeadlessDriver Make(float limit = 30) {
        vm::BattleSceneOptions scene;
        scene.database = &db;
        scene.theme = &testing_support::ShippedTheme();
        HeadlessDriver::Options options;
        options.settleLimitSeconds = limit;
        return HeadlessDriver(engine(), scene, options);
    }

    vm::DataManager db;
    vm::DungeonData run;
};

// One driver plays all the cases in order, so each case starts from the tile and turn count the
// one before it left.
TEST_F(HeadlessPlay, ActionsGoThroughTheInputAndEachTurnSettles) {
    HeadlessDriver driver = Make();
    auto loaded = driver.Load(run, false);
    ASSERT_TRUE(loaded.settled) << loaded.error;
    EXPECT_FALSE(loaded.turnEnded) << "a resumed level gives no turn";

    struct Case {
        const char* name;
        HeadlessDriver::Action action;
        bool turnEnded;
        GridIndex player;
    };
    // From x = 2, two steps reach x = 4, the last column of the five. The third step has nowhere
    // to go, which is why it expects the same tile and no turn.
    const Case cases[] = {
        {"a step", HeadlessDriver::Action::Step(Dir::RIGHT), true, {3, 2}},
        {"another step, to the grid's edge",
         HeadlessDriver::Action::Step(Dir::RIGHT),
         true,
         {4, 2}},
        {"a step over the edge gives the input back, and no turn",
         HeadlessDriver::Action::Step(Dir::RIGHT),
         false,
         {4, 2}},
        {"a skip", HeadlessDriver::Action::Skip(), true, {4, 2}},
        {"wait away from the exit is refused", HeadlessDriver::Action::Wait(), false, {4, 2}},
    };
    // Expected running total, compared with the driver's own count after each case: 1, 2, 2, 3, 3.
    int turns = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = driver.Do(c.action);
        // Settled and turnEnded are separate answers. The step over the edge settles without
        // ending a turn, while the refused wait does neither.
        EXPECT_EQ(result.settled, c.action.kind != HeadlessDriver::Action::Kind::Wait)
            << result.error;
        EXPECT_EQ(result.turnEnded, c.turnEnded);
        turns += c.turnEnded ? 1 : 0;
        const auto state = driver.Read();
        EXPECT_EQ(state.player, c.player);
        EXPECT_EQ(state.turns, turns);
        // Stops the test before the index below if the enemy is gone. Its tile and HP must stay as
        // set up through all the turns.
        ASSERT_EQ(state.enemies.size(), 1u);
        EXPECT_EQ(state.enemies[0].tile, GridIndex(4, 4));
        EXPECT_EQ(state.enemies[0].hp, 100);
    }
    EXPECT_FALSE(driver.Do(HeadlessDriver::Action::Attack({9, 9})).error.empty())
        << "a tile beyond the grid is named";
}

TEST_F(HeadlessPlay, ATurnThatNeverSettlesIsReportedAsAStall) {
    // Two seconds instead of the default thirty; the stall below must report at least that much
    // time.
    HeadlessDriver driver = Make(2);
    ASSERT_TRUE(driver.Load(run, false).settled);
    // The stuck member joins only after the level has loaded, since loading has to settle before
    // there is a turn to stall.
    engine::GameObject& stuck = engine().CreateObject("Stuck");
    stuck.AddComponent<StuckMember>();
    driver.manager().AddMapObject(&stuck);
    auto result = driver.Do(HeadlessDriver::Action::Skip());
    EXPECT_TRUE(result.stalled);
    EXPECT_FALSE(result.settled);
    EXPECT_GE(result.seconds, 2.0f);
    EXPECT_NE(result.error.find("did not settle"), std::string::npos) << result.error;
    // The next action is refused while the turn is still running.
    EXPECT_FALSE(driver.Do(HeadlessDriver::Action::Skip()).error.empty());
}

// The run must reach the store through the death itself, so the test first shows that loading and
// one finished step leave no saved run behind.
TEST_F(HeadlessPlay, ThePlayersDeathSavesTheRunAsItStands) {
    vm::GameManager& game = vm::GameManager::ResetInstance();
    game.dungeonData = std::make_shared<vm::DungeonData>(run);
    HeadlessDriver driver = Make();
    ASSERT_TRUE(driver.Load(*game.dungeonData, false).settled);
    // UP raises y, so the player goes from (2, 2) to (2, 3), the tile expected in the saved run.
    ASSERT_TRUE(driver.Do(HeadlessDriver::Action::Step(Dir::UP)).settled);
    ASSERT_FALSE(engine::Services::SaveStore().HasKey(vm::DungeonDataKey));
    auto& player = *driver.manager().player();
    // HP is brought to 0 before Dead runs, and the saved record is expected to hold that 0.
    player.GetComponent<vm::RoguelikeAbilityController>()->SetHP(0);
    player.GetComponent<vm::RoguelikeCharacterController>()->Dead(false);
    auto saved = vm::LoadRun(engine::Services::SaveStore());
    ASSERT_TRUE(saved.IsLoaded()) << log().Dump();
    EXPECT_EQ(saved.value.playerData->Index, GridIndex(2, 3));
    EXPECT_EQ(saved.value.playerData->HP, 0);
    EXPECT_EQ(saved.value.Truns, 1);
}

} // namespace
