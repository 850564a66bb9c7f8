#include "battle/DungeonManager.h"
#include "dungeon/DungeonData.h"
#include "dungeon/GridFixture.h"
#include "support/CombatFixture.h"

#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

namespace {

using combat_test::CombatScene;
using vm::DungeonManager;

class LevelBuild : public CombatScene {
public:
    LevelBuild() {
        dm = &manager->gameObject().AddComponent<DungeonManager>();
        dm->database = &db;
        dm->mapController = map;
    }

    static std::shared_ptr<vm::CharacterDynamicData> Rat(int x, int y, int hp) {
        auto record = std::make_shared<vm::CharacterDynamicData>(
            10100, 0, vm::EnemyWeight::EnemyDataType::Direct, vm::GridIndex(x, y),
            std::vector<vm::CharacterDynamicData::ItemRef>{});
        record->HP = hp;
        return record;
    }

    // A run saved on a 6x5 floor: the player at (2, 3), rats around it.
    static vm::DungeonData SavedRun() {
        vm::DungeonData run =
            grid_test::RunFromAscii({"......", "......", "......", "......", "......"});
        run.mapData->numberOfRoomX = run.mapData->numberOfRoomY = 1;
        run.mapData->roomWidth = 6;
        run.mapData->roomHeight = 5;
        run.mapData->roomOpen =
            vm::Array2D<vm::Korvo::RoomOpenDirection>(1, 1, vm::Korvo::RoomOpenDirection::None);
        run.mapData->roomTiles = vm::Array2D<vm::Korvo::RoomTile>(6, 5, vm::Korvo::RoomTile{});
        run.enemyData = {Rat(4, 4, 80), Rat(0, 0, 30), Rat(5, 0, 55)};
        run.objectData = {Rat(5, 4, 30)};
        auto player = std::make_shared<vm::CharacterDynamicData>();
        player->Job = vm::DataManager::Job::FIGHTER;
        player->HP = 100;
        player->Index = {2, 3};
        run.playerData = player;
        run.Truns = 7;
        return run;
    }

    static nlohmann::json SavedRunJson() { return SavedRun(); }

    static vm::GridIndex Where(engine::GameObject& who) {
        return Part<vm::RoguelikeMovementController>(who).index();
    }

    std::vector<vm::GridIndex> EnemyTiles() const {
        std::vector<vm::GridIndex> tiles;
        for (const auto& member : dm->enemies) {
            tiles.push_back(Where(*member.Get()));
        }
        return tiles;
    }

    DungeonManager* dm = nullptr;
};

TEST_F(LevelBuild, RecordsArePlacedWeakestFirstAndRemovedOnesAreLeftOut) {
    vm::DungeonData run = SavedRun();
    run.enemyData[2]->Valid = false;
    dm->GenerateLevel(run, false);
    // HP 30 (enemy list), 30 (object list), 80; the removed one is not rebuilt.
    EXPECT_EQ(EnemyTiles(), (std::vector<vm::GridIndex>{{0, 0}, {5, 4}, {4, 4}}));
    ASSERT_NE(dm->player(), nullptr);
    EXPECT_EQ(Where(*dm->player()), vm::GridIndex(2, 3));
    EXPECT_EQ(Node(4, 4).occupiedObject(), dm->enemies[2].Get());
    EXPECT_TRUE(dm->ReadyForInput());
}

// Builds the level from the run as a new process reads it back from its saved record, lets
// the clock run, and checks where the player stands and what the counter says.
void CheckEntry(LevelBuild& scene, bool fresh, vm::GridIndex playerAt, int turns) {
    nlohmann::json saved = LevelBuild::SavedRunJson();
    vm::DungeonData run = saved.get<vm::DungeonData>();
    scene.dm->GenerateLevel(run, fresh);
    const std::vector<vm::GridIndex> before = scene.EnemyTiles();
    scene.clock().Advance(3);
    EXPECT_EQ(LevelBuild::Where(*scene.dm->player()), playerAt);
    EXPECT_EQ(run.Truns, turns);
    EXPECT_EQ(scene.EnemyTiles(), before) << "NPCs without an AI never move";
    EXPECT_TRUE(scene.dm->ReadyForInput());
}

TEST_F(LevelBuild, AFreshLevelGivesOneAutomaticStepAndAWholeNpcTurn) {
    CheckEntry(*this, true, {2, 2}, 8);
}

TEST_F(LevelBuild, AResumedRunContinuesOnTheSameTileAndNobodyMoves) {
    CheckEntry(*this, false, {2, 3}, 7);
}

} // namespace
