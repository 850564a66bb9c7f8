#include "battle/BattleSeams.h"
#include "battle/DungeonManager.h"
#include "battle/LevelSeams.h"
#include "battle/MiniMap.h"
#include "data/EnemyData.h"
#include "data/GameManager.h"
#include "dungeon/DungeonData.h"
#include "dungeon/GridFixture.h"
#include "dungeon/MapObjectController.h"
#include "dungeon/MapTemplates.h"
#include "dungeon/PackagedDatabase.h"
#include "dungeon/PathNode.h"
#include "engine/Templates.h"
#include "foundation/Looks.h"
#include "foundation/PoolManager.h"
#include "support/CombatFixture.h"
#include "support/HudDouble.h"
#include "support/LevelScene.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace {

using combat_test::CombatScene;
using vm::DungeonManager;

// A room zone whose AI only records what the level build hands it.
class RecordingZone : public engine::Component, public vm::IWarFogZone, public vm::ITrapZone {
public:
    // The three fields are optionals, so a test can tell a call that never came from one that
    // brought a default value. The trap check relies on this: its zone must end with no shape at
    // all.
    std::optional<engine::Vector3> shape;
    std::optional<vm::Korvo::FogConfig> fog;
    std::optional<vm::Korvo::TrapConfig> trap;
    void UpdateShape(engine::Vector3 value) override { shape = value; }
    void SetConfig(const vm::Korvo::FogConfig& config) override { fog = config; }
    void SetConfig(const vm::Korvo::TrapConfig& config) override { trap = config; }
};

// Stands in for the camera. It keeps the last target handed to it, so a test can compare that with
// the player.
class RecordingCamera : public engine::Component, public vm::ICameraFollow {
public:
    engine::Handle<engine::GameObject> target;
    void SetCameraTarget(engine::GameObject* value) override { target = value; }
};

// Template body for the fog and trap paths. With isOccupied off, the zone shares its tile and does
// not close it, which the dressing test checks through IsOccupied and sceneObjects.
void BuildRecordingZone(engine::GameObject& object, const char* path) {
    vm::Looks::Apply(object, path);
    auto& m = object.AddComponent<vm::MapObject>();
    m.roguelikeObjectType = vm::MapObject::RoguelikeObjectType::SkillTrigger;
    m.isOccupied = false;
    m.isCharacter = false;
    object.AddComponent<vm::MapObjectController>();
    object.AddComponent<RecordingZone>();
}

// Members are public because free functions such as CheckEntry and DressedRun use them too. The
// constructor only wires things up; a test calls GenerateLevel itself, after it has shaped its
// run.
class LevelBuild : public CombatScene {
public:
    LevelBuild() {
        dm = &manager->gameObject().AddComponent<DungeonManager>();
        dm->database = &db;
        dm->mapController = map;
        container = &engine().CreateObject("CharacterContainer");
        dm->characterContainer = container;
        for (const char* path : {vm::MapTemplatePaths::WarFog, vm::MapTemplatePaths::Trap}) {
            // The path is captured by value, since the builder runs when the template is
            // instantiated, long after this loop variable is gone.
            engine().templates().Register(
                path, [path](engine::GameObject& o) { BuildRecordingZone(o, path); });
        }
    }

    // The rats share one id and level, so only tile and HP tell them apart. HP is set on the
    // finished record because the constructor call does not take it.
    static std::shared_ptr<vm::CharacterDynamicData> Rat(int x, int y, int hp) {
        auto record = std::make_shared<vm::CharacterDynamicData>(
            10100, 0, vm::EnemyWeight::EnemyDataType::Direct, vm::GridIndex(x, y),
            std::vector<vm::CharacterDynamicData::ItemRef>{});
        record->HP = hp;
        return record;
    }

    // A run saved on a 6x5 floor: the player at (2, 3), rats around it.
    static vm::DungeonData SavedRun() {
        // Five strings of six characters give the 6x5 floor. The sizes written by hand below must
        // agree with it: one room, 6 wide and 5 high.
        vm::DungeonData run =
            grid_test::RunFromAscii({"......", "......", "......", "......", "......"});
        run.mapData->numberOfRoomX = run.mapData->numberOfRoomY = 1;
        run.mapData->roomWidth = 6;
        run.mapData->roomHeight = 5;
        // This array has one entry per room (1x1), while roomTiles below has one per tile (6x5).
        run.mapData->roomOpen =
            vm::Array2D<vm::Korvo::RoomOpenDirection>(1, 1, vm::Korvo::RoomOpenDirection::None);
        run.mapData->roomTiles = vm::Array2D<vm::Korvo::RoomTile>(6, 5, vm::Korvo::RoomTile{});
        // The HP values 80, 30, 55 are not in ascending order, so a build that kept the list's
        // order would fail the placement test. The rat in the object list ties with the second one
        // at 30, which shows how equal HP is ordered across the two lists.
        run.enemyData = {Rat(4, 4, 80), Rat(0, 0, 30), Rat(5, 0, 55)};
        run.objectData = {Rat(5, 4, 30)};
        auto player = std::make_shared<vm::CharacterDynamicData>();
        player->Job = vm::DataManager::Job::FIGHTER;
        player->HP = 100;
        player->Index = {2, 3};
        run.playerData = player;
        // The starting count that the entry tests compare with: 8 after a fresh level's first
        // turn, still 7 after a resume.
        run.Truns = 7;
        return run;
    }

    // The return converts the run through the JSON library, so a caller gets just what the saved
    // form of a run carries.
    static nlohmann::json SavedRunJson() { return SavedRun(); }

    // Reads the tile from the movement controller, not from the transform, so it tells where the
    // character believes it stands. The object must have that controller.
    static vm::GridIndex Where(engine::GameObject& who) {
        return Part<vm::RoguelikeMovementController>(who).index();
    }

    // Keeps the order of the enemies group. Comparing the result with a literal list therefore
    // checks the build order as well as the tiles. Members must still exist, as the handles are
    // followed directly.
    std::vector<vm::GridIndex> EnemyTiles() const {
        std::vector<vm::GridIndex> tiles;
        for (const auto& member : dm->enemies) {
            tiles.push_back(Where(*member.Get()));
        }
        return tiles;
    }

    // Everything of the level that takes turns or stands on a tile, as "name@tile" in the
    // order of the groups, then the container's objects that take none.
    std::vector<std::string> Placement() const {
        std::vector<std::string> placed;
        auto where = [](engine::GameObject& object) {
            auto* m = object.GetComponent<vm::MapObject>();
            // Both steps may come up empty: an object without a MapObject, or a MapObject bound to
            // no tile, is written as "name@-".
            vm::PathNode* tile = m != nullptr ? m->pathNode.Get() : nullptr;
            return object.name + "@" + (tile != nullptr ? tile->Index().Name() : "-");
        };
        for (const auto* group : {&dm->enemies, &dm->mapObjects}) {
            for (const auto& member : *group) {
                placed.push_back(where(*member.Get()));
            }
        }
        for (engine::Transform* child : container->transform().children()) {
            // Objects with a MapObject are skipped here, since the groups above list them already.
            // What remains is marked with "~" in place of a tile.
            if (child->gameObject().GetComponent<vm::MapObject>() == nullptr) {
                placed.push_back(child->gameObject().name + "~");
            }
        }
        return placed;
    }

    // Neither pointer owns anything; both objects belong to the engine of the scene.
    DungeonManager* dm = nullptr;
    engine::GameObject* container = nullptr;
};

// The saved run with its room dressing: a boss-room door, two torches, a war fog and a trap.
vm::DungeonData DressedRun() {
    vm::DungeonData run = LevelBuild::SavedRun();
    vm::Korvo::DungeonMapData& level = *run.mapData;
    level.bossLock = {{1, 1}};
    // The first torch has a fractional index, (3.9, 4.2), which must be cut down to tile (3, 4);
    // rounding to the nearest would also give x = 4 and be caught. Each entry holds index, offset
    // from the tile and rotation.
    level.wallLight = {{{3.9f, 4.2f}, {0.25f, 0.5f, -0.4f}, 90}, {{0, 2}, {-0.4f, 0.5f, 0}, 270}};
    vm::Korvo::FogConfig fog;
    fog.index = {3, 2};
    fog.width = 4;
    fog.height = 3;
    fog.numberOfEmenies = 2;
    level.fogIndex = {fog};
    vm::Korvo::TrapConfig trap;
    trap.index = {4, 1};
    trap.width = 2;
    trap.height = 2;
    trap.triggerRate = 35;
    trap.trapObjectId = 10100;
    level.trapIndex = {trap};
    return run;
}

TEST_F(LevelBuild, RecordsArePlacedWeakestFirstAndRemovedOnesAreLeftOut) {
    vm::DungeonData run = SavedRun();
    // Takes out the rat with 55 HP at (5, 0). Its record stays in the list, so the build has to
    // look at the flag and not at the list's length.
    run.enemyData[2]->Valid = false;
    dm->GenerateLevel(run, false);
    // HP 30 (enemy list), 30 (object list), 80; the removed one is not rebuilt.
    EXPECT_EQ(EnemyTiles(), (std::vector<vm::GridIndex>{{0, 0}, {5, 4}, {4, 4}}));
    ASSERT_NE(dm->player(), nullptr);
    EXPECT_EQ(Where(*dm->player()), vm::GridIndex(2, 3));
    // The controller's index and the tile's occupant are two records of one fact. The rat with 80
    // HP must be in both.
    EXPECT_EQ(Node(4, 4).occupiedObject(), dm->enemies[2].Get());
    EXPECT_TRUE(dm->ReadyForInput());
}

// Builds the level from the run as a new process reads it back from its saved record, lets
// the clock run, and checks where the player stands and what the counter says.
void CheckEntry(LevelBuild& scene, bool fresh, vm::GridIndex playerAt, int turns) {
    nlohmann::json saved = LevelBuild::SavedRunJson();
    // The manager works on this very run: the turn count is read from it after the clock has run.
    // It has to live until the last check.
    vm::DungeonData run = saved.get<vm::DungeonData>();
    scene.dm->GenerateLevel(run, fresh);
    // Taken after the build and before the clock runs, so any move made by an NPC in between shows
    // as a difference.
    const std::vector<vm::GridIndex> before = scene.EnemyTiles();
    scene.clock().Advance(3);
    EXPECT_EQ(LevelBuild::Where(*scene.dm->player()), playerAt);
    EXPECT_EQ(run.Truns, turns);
    EXPECT_EQ(scene.EnemyTiles(), before) << "NPCs without an AI never move";
    EXPECT_TRUE(scene.dm->ReadyForInput());
}

// The automatic step leads from (2, 3) down to (2, 2), as y falls downward, and the turn it ends
// raises the count from 7 to 8.
TEST_F(LevelBuild, AFreshLevelGivesOneAutomaticStepAndAWholeNpcTurn) {
    CheckEntry(*this, true, {2, 2}, 8);
}

// With the fresh flag off, the same three units of clock time change neither the tile nor the
// count of 7.
TEST_F(LevelBuild, AResumedRunContinuesOnTheSameTileAndNobodyMoves) {
    CheckEntry(*this, false, {2, 3}, 7);
}

TEST_F(LevelBuild, DoorsTorchesFogAndTrapsStandWhereTheSavedLevelSays) {
    vm::DungeonData run = DressedRun();
    // Marks the character records as removed, which leaves the enemies group empty and makes the
    // positions in mapObjects predictable for the checks below.
    for (auto& record : run.enemyData) {
        record->Valid = false;
    }
    for (auto& record : run.objectData) {
        record->Valid = false;
    }
    auto& camera = engine().CreateObject("Camera").AddComponent<RecordingCamera>();
    // The camera has to be known before the build, because GenerateLevel is what gives it its
    // target.
    dm->mainCamera = &camera.gameObject();
    dm->GenerateLevel(run, false);

    // With every record removed, only the dressing and the player are left; the torches take
    // no turns.
    EXPECT_TRUE(dm->enemies.empty());
    // Fixes the order door, fog, trap. The indices 0, 1 and 2 into mapObjects further down depend
    // on it, so a change of build order must be carried through there.
    EXPECT_EQ(Placement(), (std::vector<std::string>{"Door01@1,1", "WarFog@3,2", "Trap@4,1",
                                                     "Torch_Ornate_02~", "Torch_Ornate_02~"}));
    engine::GameObject& door = *dm->mapObjects[0].Get();
    EXPECT_EQ(Node(1, 1).occupiedObject(), &door) << "the door closes its tile";
    EXPECT_EQ(door.transform().position(), Node(1, 1).TilePosition());

    auto& fog = Part<RecordingZone>(*dm->mapObjects[1].Get());
    ASSERT_TRUE(fog.shape.has_value());
    // The saved width 4 and height 3 become x and z of the shape; y is 2.5 and comes from neither.
    EXPECT_EQ(*fog.shape, (engine::Vector3{4, 2.5f, 3}));
    EXPECT_EQ(fog.fog, run.mapData->fogIndex[0]);
    auto& trap = Part<RecordingZone>(*dm->mapObjects[2].Get());
    EXPECT_EQ(trap.trap, run.mapData->trapIndex[0]);
    EXPECT_FALSE(trap.shape.has_value());
    // Entries 1 and 2 are the fog and the trap. Both must be listed among the tile's scene objects
    // while the tile itself stays free to walk on, unlike the door's.
    for (int i : {1, 2}) {
        engine::GameObject& zone = *dm->mapObjects[static_cast<std::size_t>(i)].Get();
        vm::PathNode& tile = *Part<vm::MapObject>(zone).pathNode.Get();
        EXPECT_FALSE(tile.IsOccupied()) << zone.name << " shares its tile";
        EXPECT_NE(std::find(tile.sceneObjects.begin(), tile.sceneObjects.end(),
                            engine::Handle<engine::GameObject>(&zone)),
                  tile.sceneObjects.end());
        EXPECT_EQ(zone.transform().position(), tile.TilePosition());
    }

    // A torch hangs off its (truncated) tile by its offset, turned as saved.
    std::vector<engine::GameObject*> torches;
    for (engine::Transform* child : container->transform().children()) {
        if (child->gameObject().name == "Torch_Ornate_02") {
            torches.push_back(&child->gameObject());
        }
    }
    ASSERT_EQ(torches.size(), 2u);
    const auto& lights = run.mapData->wallLight;
    for (std::size_t i = 0; i < torches.size(); ++i) {
        SCOPED_TRACE(i);
        const vm::GridIndex index(lights[i].index);
        // The index is cut to whole numbers first, then the offset is added. For the first torch
        // that is the position of tile (3, 4) plus (0.25, 0.5, -0.4). Torches are matched to
        // lights by position in the list, so they must be built in saved order.
        const engine::Vector3 expected = map->FindIndexPosition(index) + lights[i].position;
        // Compares by distance with a small tolerance, as the positions are float sums.
        EXPECT_LT((torches[i]->transform().position() - expected).magnitude(), 1e-4f);
        EXPECT_NEAR(torches[i]->transform().eulerAngles().y, lights[i].rotation, 1e-3f);
    }

    EXPECT_EQ(camera.target.Get(), dm->player()) << "the camera follows the player";
}

TEST_F(LevelBuild, ATorchThatIsAMapObjectIsBoundToItsOwnTileAndTakesTurns) {
    // Registered before the build, so the torches come from this template. Its MapObject is the
    // whole difference from the torches of the other tests.
    engine().templates().Register(DungeonManager::TorchPath, [](engine::GameObject& o) {
        vm::Looks::Apply(o, DungeonManager::TorchPath);
        o.AddComponent<vm::MapObject>().isOccupied = false;
    });
    vm::DungeonData run = DressedRun();
    // Without door, fog and trap, the two further entries in mapObjects can only be the torches,
    // with the first saved one at index 0... and the object record's rat goes to the enemies.
    run.mapData->bossLock.clear();
    run.mapData->fogIndex.clear();
    run.mapData->trapIndex.clear();
    dm->GenerateLevel(run, false);
    ASSERT_EQ(dm->mapObjects.size(), 2u);
    engine::GameObject& torch = *dm->mapObjects[0].Get();
    // The torch stands on the tile's own position: its saved offset of (0.25, 0.5, -0.4) is not
    // applied when it is bound as a map object.
    EXPECT_EQ(torch.transform().position(), Node(3, 4).TilePosition());
}

// A level rebuilt from the run it was saved as, in another scene of the same process, stands
// the same: the same members in the same groups on the same tiles.
TEST_F(LevelBuild, AResumedRunBuildsTheSameLevel) {
    vm::DungeonData run = DressedRun();
    // One of the four rats is removed, which leaves the three characters counted in the size check
    // at the end.
    run.enemyData[1]->Valid = false;
    dm->GenerateLevel(run, false);
    const std::vector<std::string> first = Placement();
    // Saved after the first build, so the record holds whatever that build wrote into the run.
    nlohmann::json saved = run;

    // Building again replaces the whole level: nothing of the first build is left over.
    // The weakest go first by the HP saved, which a fresh level has not set yet: the groups
    // may list their members in another order, but the same members stand on the same tiles.
    vm::DungeonData resumed = saved.get<vm::DungeonData>();
    dm->GenerateLevel(resumed, false);
    clock().Step();
    std::vector<std::string> second = Placement();
    // Sorting both lists leaves only names and tiles to compare. Duplicates still count, so an
    // object left over from the first build would make the lists differ.
    std::sort(second.begin(), second.end());
    std::vector<std::string> expected = first;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(second, expected);
    EXPECT_EQ(first.size(), 3u + 3u + 2u); // three characters, three zones and door, two torches
    EXPECT_EQ(LevelBuild::Where(*dm->player()), vm::GridIndex(2, 3));
}

TEST_F(LevelBuild, ABodyAndALivingCharacterSavedOnOneTileKeepTheLivingOneStanding) {
    vm::DungeonData run = SavedRun();
    // HP 0 with InitRequired off is how these tests describe a character that is already dead when
    // the level is built.
    auto body = Rat(3, 0, 0);
    body->InitRequired = false;
    auto living = Rat(3, 0, 40);
    living->InitRequired = false;
    // The living one sits in the enemy list and the body in the object list. The body must still
    // be built first, because 0 HP sorts before 40, and the list it came from does not matter.
    run.enemyData = {living};
    run.objectData = {body};
    dm->GenerateLevel(run, false);
    ASSERT_EQ(dm->enemies.size(), 2u);
    engine::GameObject& first = *dm->enemies[0].Get();
    engine::GameObject& second = *dm->enemies[1].Get();
    EXPECT_TRUE(Part<vm::RoguelikeCharacterController>(first).IsDead()) << "the body comes first";
    // The tile keeps two records: the living character is its occupant, and the dead one moves to
    // the list of bodies. Neither may push the other out.
    EXPECT_EQ(Node(3, 0).occupiedObject(), &second);
    ASSERT_EQ(Node(3, 0).bodies.size(), 1u);
    EXPECT_EQ(Node(3, 0).bodies[0].Get(), &first);
    EXPECT_EQ(dm->GetNumberOfAliveEnemies(vm::MapObject::RoguelikeObjectType::Enemy), 1);
}

TEST_F(LevelBuild, ASavedCharacterWithoutATemplateIsLoggedAndTheRestIsBuilt) {
    nlohmann::json document = combat_test::CombatDatabaseJson();
    // Copies a working row and changes only its id and prefab, so the missing template is the one
    // thing that can stop this character.
    nlohmann::json crate = document["Enemy"][0];
    crate["ID"] = 10109;
    crate["Prefab"] = "MapItem/NoSuchCrate";
    document["Enemy"].push_back(crate);
    UseDatabase(document);
    vm::DungeonData run = SavedRun();
    run.objectData[0]->CharacterId = 10109;
    dm->GenerateLevel(run, false);
    // The crate was the rat at (5, 4). The other three stand in order of HP: 30, 55, 80.
    EXPECT_EQ(EnemyTiles(), (std::vector<vm::GridIndex>{{0, 0}, {5, 0}, {4, 4}}));
    EXPECT_TRUE(log().Contains("Character/MapItem/NoSuchCrate")) << log().Dump();
    EXPECT_TRUE(dm->ReadyForInput());
}

TEST_F(LevelBuild, TheRegistryStandsMapObjectsAndEffectsOnTheirTiles) {
    vm::DungeonData run = SavedRun();
    dm->GenerateLevel(run, false);
    // Counts are compared with this one, so the test does not depend on how many map objects the
    // saved run itself brings.
    const std::size_t before = dm->mapObjects.size();

    // No map object, or a tile off the grid: left out, the latter logged.
    dm->AddMapObject(&engine().CreateObject("Plain"), {1, 1});
    // The floor is 6x5, so (9, 9) lies outside it. The object is a proper door, which leaves the
    // tile as the only reason to refuse it.
    dm->AddMapObject(&engine().templates().Instantiate(vm::MapTemplatePaths::Door), {9, 9});
    EXPECT_EQ(dm->mapObjects.size(), before);
    EXPECT_TRUE(log().Contains("no tile at 9,9")) << log().Dump();

    engine::GameObject& trigger = dm->CreateTriggerObject(vm::MapTemplatePaths::Door, {1, 2});
    EXPECT_EQ(Node(1, 2).occupiedObject(), &trigger);
    EXPECT_EQ(trigger.transform().parent(), &container->transform());

    // A falling object shares the tile of the rat it falls on.
    auto falling = vm::EnemyData::Create(
        db, vm::IShopPurchases::None(),
        db.FindEnemyConfigData(vm::EnemyWeight::EnemyDataType::Direct, 10100, 0), Rat(4, 4, 30));
    engine::GameObject* rock = dm->CreateNonOccupiedMapObject(falling, {4, 4});
    ASSERT_NE(rock, nullptr);
    EXPECT_NE(Node(4, 4).occupiedObject(), rock);
    // Tile (4, 4) already holds the saved rat with 80 HP. The rock is added to the scene objects
    // and the rat stays the occupant.
    EXPECT_EQ(Node(4, 4).sceneObjects.back().Get(), rock);
    EXPECT_EQ(rock->transform().position(), Node(4, 4).TilePosition());
    // Two more than before: the trigger and the rock. The two refused objects add nothing.
    EXPECT_EQ(dm->mapObjects.size(), before + 2);
    EXPECT_EQ(dm->mapObjects.back().Get(), rock);
    // Null data gives a null result and no object.
    EXPECT_EQ(dm->CreateNonOccupiedMapObject(nullptr, {4, 4}), nullptr);

    dm->CreateEffect("FX/DualHit1", {3, 1});
    const vm::PoolManager::Pool* pool = vm::PoolManager::Instance().FindPool("FX/DualHit1");
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->CountUsedItems(), 1);
}

using testing_support::RecordingHud;

// Floors are counted from 0 here, so dungeonLevel 1 is the second floor.
struct TutorialCase {
    const char* name;
    int dungeonLevel;
    bool settingOn;
    bool shown;
};

class LeaveDungeonTutorial : public LevelBuild,
                             public ::testing::WithParamInterface<TutorialCase> {};

// The player's set-up hands the HUD the player at once; the tutorial of the way out waits
// for the first step and is shown once, on the second floor only.
TEST_P(LeaveDungeonTutorial, FollowsTheFirstStepOnTheSecondFloorOnce) {
    const TutorialCase& c = GetParam();
    // Starts from a new game manager, since the tutorial setting lives in it. The same reset at
    // the end keeps this case's setting from reaching later tests.
    vm::GameManager& game = vm::GameManager::ResetInstance();
    game.SetShowLeaveDungeonTutorial(c.settingOn);
    // The HUD must exist before GenerateLevel, as the player's set-up calls it during the build.
    auto& hud = engine().CreateObject("GUI").AddComponent<RecordingHud>();
    dm->leaveDungeonTutorialTemplate = "UI/Hints";
    vm::DungeonData run = SavedRun();
    run.dungeonLevel = c.dungeonLevel;
    // Built as fresh, because the tutorial waits for the automatic first step, which a resumed run
    // does not take.
    dm->GenerateLevel(run, true);
    EXPECT_EQ(hud.barsOf.Get(), dm->player());
    // Other parts refresh the status icons too, and the first step's turn switches the
    // controls; the set-up's own calls come in this order.
    std::vector<std::string> setup;
    std::copy_if(hud.calls.begin(), hud.calls.end(), std::back_inserter(setup),
                 [](const std::string& call) {
                     return call == "bars" || call == "show" || call == "slots";
                 });
    EXPECT_EQ(setup, (std::vector<std::string>{"bars", "show", "slots"}));
    EXPECT_NE(std::find(hud.calls.begin(), hud.calls.end(), "status"), hud.calls.end());
    EXPECT_EQ(hud.gameObject().transform().Find("Hints"), nullptr) << "not before the step";

    clock().Advance(3);
    EXPECT_EQ(Where(*dm->player()), vm::GridIndex(2, 2));
    EXPECT_EQ(hud.gameObject().transform().Find("Hints") != nullptr, c.shown);
    // The setting is spent only by showing the tutorial. On the first floor it stays on (true and
    // not shown); on the second it goes from true to false.
    EXPECT_EQ(game.showLeaveDungeonTutorial(), c.settingOn && !c.shown);
    vm::GameManager::ResetInstance();
}

INSTANTIATE_TEST_SUITE_P(Cases, LeaveDungeonTutorial,
                         ::testing::Values(TutorialCase{"SecondFloor", 1, true, true},
                                           TutorialCase{"SecondFloorSeenBefore", 1, false, false},
                                           TutorialCase{"FirstFloor", 0, true, false},
                                           TutorialCase{"ThirdFloor", 2, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelBuild, ADeadPlayerBuildsItsLevelAndTakesNoFirstStep) {
    vm::DungeonData run = SavedRun();
    // With HP 0 and InitRequired off the player is dead on arrival. The level is entered as fresh,
    // so it is the death alone that holds back the step and leaves the count at 7.
    run.playerData->HP = 0;
    run.playerData->InitRequired = false;
    dm->GenerateLevel(run, true);
    clock().Advance(3);
    EXPECT_EQ(Where(*dm->player()), vm::GridIndex(2, 3));
    EXPECT_EQ(run.Truns, 7);
    EXPECT_TRUE(Part<vm::RoguelikeCharacterController>(*dm->player()).IsDead());
    EXPECT_EQ(EnemyTiles().size(), 4u);
}

// Real generated levels of the packaged content, built as the battle scene builds them: the
// dressing stands where the saved level says, and every saved character that has a template
// stands on its saved tile.
struct RealLevelCase {
    const char* name;
    int level;
    std::uint64_t seed;
    // What the level must hold for the case to test it.
    bool bossDoor;
    // Both flags are compared for equality, so false demands that the level has none. If the
    // generator changes and a seed gives another level, the case stops there and does not pass
    // without testing anything.
    bool warFog;
};

class RealLevelBuild : public ::testing::TestWithParam<RealLevelCase> {};

// Gathers occupant, scene objects and bodies, since a character may be in any of the three.
// Callers search the text for a name and so do not care what else shares the tile.
std::string NameAt(vm::PathNode& tile) {
    std::string names;
    if (engine::GameObject* occupant = tile.occupiedObject()) {
        names += occupant->name + " ";
    }
    for (const auto* list : {&tile.sceneObjects, &tile.bodies}) {
        for (const auto& object : *list) {
            if (object.Get() != nullptr) {
                names += object->name + " ";
            }
        }
    }
    return names;
}

TEST_P(RealLevelBuild, PlacesTheSavedLevel) {
    level_test::PackagedLevelScene scene(testing_support::PackagedDatabase());
    vm::DungeonData run = scene.PreparedRun(GetParam().level, GetParam().seed);
    DungeonManager& dm = *scene.dm;
    dm.PreLoadResources();
    dm.ConfigMiniMap(run);
    dm.GenerateLevel(run, false);
    const vm::Korvo::DungeonMapData& level = *run.mapData;
    ASSERT_EQ(!level.bossLock.empty(), GetParam().bossDoor);
    ASSERT_EQ(!level.fogIndex.empty(), GetParam().warFog);
    ASSERT_FALSE(level.trapIndex.empty());
    vm::RoguelikeMapController& grid = *dm.mapController;
    // Throws for a tile off the grid. A gtest ASSERT cannot be used here, as it returns without a
    // value and this lambda returns a reference.
    auto tileAt = [&](vm::GridIndex index) -> vm::PathNode& {
        vm::PathNode* tile = grid.PathNodeIndex(index);
        if (tile == nullptr) {
            throw std::out_of_range("no tile at " + index.Name());
        }
        return *tile;
    };

    for (const vm::GridIndex& lock : level.bossLock) {
        engine::GameObject* door = tileAt(lock).occupiedObject();
        ASSERT_NE(door, nullptr) << lock.Name();
        EXPECT_EQ(door->name, "Door01");
    }
    for (const auto& trap : level.trapIndex) {
        EXPECT_NE(NameAt(tileAt(trap.index)).find("Trap"), std::string::npos) << trap.index.Name();
    }
    for (const auto& fog : level.fogIndex) {
        EXPECT_NE(NameAt(tileAt(fog.index)).find("WarFog"), std::string::npos) << fog.index.Name();
    }
    int torches = 0;
    for (engine::Transform* child : scene.container->transform().children()) {
        torches += child->gameObject().name == "Torch_Ornate_02" ? 1 : 0;
    }
    EXPECT_EQ(torches, static_cast<int>(level.wallLight.size()));

    std::size_t made = 0;
    // Treasure records are checked like the characters: they too need a row, a template and their
    // saved tile.
    for (const auto* list : {&run.enemyData, &run.objectData, &run.treasureData}) {
        for (const auto& record : *list) {
            auto row = scene.database.FindEnemyConfigData(record->EnemyDataType,
                                                          record->CharacterId, record->ConfigLevel);
            ASSERT_NE(row, nullptr);
            if (!scene.engine().templates().Has("Character/" + row->Prefab)) {
                continue; // logged and left out
            }
            ++made;
            // Keeps what follows the last slash, so "MapItem/NoSuchCrate" gives "NoSuchCrate".
            // Without a slash, rfind gives npos, adding 1 wraps to 0, and the whole name is kept.
            const std::string prefab = row->Prefab.substr(row->Prefab.rfind('/') + 1);
            EXPECT_NE(NameAt(tileAt(record->Index)).find(prefab), std::string::npos)
                << prefab << " on " << record->Index.Name();
        }
    }
    // Every record could be skipped for want of a template, and the loop would then prove nothing.
    EXPECT_GT(made, 0u);
    const std::size_t dressing =
        level.bossLock.size() + level.trapIndex.size() + level.fogIndex.size();
    // Closes the gap left by the loops, which only find what should be there: an object too many
    // or one built twice breaks this sum. Torches are outside it, as they join neither group.
    EXPECT_EQ(dm.enemies.size() + dm.mapObjects.size(), made + dressing);
    EXPECT_EQ(CombatScene::Part<vm::RoguelikeMovementController>(*dm.player()).index(),
              run.playerData->Index);
    EXPECT_EQ(dm.miniMap->numberOfRoomX(), level.numberOfRoomX);
    EXPECT_EQ(dm.miniMap->numberOfRoomY(), level.numberOfRoomY);
    EXPECT_TRUE(dm.ReadyForInput());
}

INSTANTIATE_TEST_SUITE_P(Levels, RealLevelBuild,
                         ::testing::Values(RealLevelCase{"TrapFloor", 3, 1, false, false},
                                           RealLevelCase{"BossFloor", 9, 1, true, false},
                                           RealLevelCase{"FogFloor", 25, 4, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
