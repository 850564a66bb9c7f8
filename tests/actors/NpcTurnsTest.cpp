// Many NPC turns of every AI class on a generated floor, through the real turn loop.

#include "actors/MapObjectAIs.h"
#include "battle/DungeonManager.h"
#include "data/KnownClasses.h"
#include "dungeon/DungeonData.h"
#include "dungeon/LevelPreparation.h"
#include "dungeon/MapObject.h"
#include "dungeon/MapObjectController.h"
#include "dungeon/PackagedDatabase.h"
#include "foundation/ListExtensions.h"
#include "support/AIFixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using ai_test::AIScene;
using ai_test::RowOf;

// Holds the pieces for one long run: a prepared floor, and zones that are registered with the
// manager so that they get turns. `dm` is null until the test creates the manager, so PutZone may
// be called only after that.
class NpcTurns : public AIScene {
public:
    // Floor 30 of the packaged content, as a run prepares it.
    static vm::DungeonData Floor30(std::uint64_t seed) {
        // Seeds the preparation only, since the scope ends with this function. The same seed gives
        // the same floor.
        testing_support::RandomScope random(seed);
        vm::DungeonData run;
        run.playerData = std::make_shared<vm::CharacterDynamicData>();
        run.playerData->Job = vm::DataManager::Job::FIGHTER;
        vm::PrepareLevel(run, testing_support::PackagedDatabase(), 29, 2);
        return run;
    }

    // A zone with the AI T on the tile, among the acting map objects.
    template <class T>
    T& PutZone(vm::GridIndex at) {
        engine::GameObject& object = PutZoneObject(at.x, at.y);
        dm->AddMapObject(&object);
        return object.AddComponent<T>();
    }

    vm::DungeonManager* dm = nullptr;
};

TEST_F(NpcTurns, FiveHundredTurnsOfEveryClassOnAGeneratedFloorSettle) {
    vm::DungeonData run = Floor30(30);
    map->Generate(run);
    dm = &manager->gameObject().AddComponent<vm::DungeonManager>();
    dm->database = &db;
    dm->mapController = map;
    engine::GameObject& hero = PutPlayer(run.playerData->Index.x, run.playerData->Index.y);
    dm->SetPlayer(&hero);
    dm->SetPlayerTurn(true);

    // The free floor tiles, in a seeded order; the generated enemies' tiles first.
    std::vector<vm::GridIndex> free;
    // Only the tiles of the generated enemies are used. Their records are not turned into objects;
    // the test puts its own choice of enemies there.
    for (const auto& record : run.enemyData) {
        free.push_back(record->Index);
    }
    std::vector<vm::GridIndex> rest;
    for (int x = 0; x < map->width(); ++x) {
        for (int y = 0; y < map->height(); ++y) {
            if (Node(x, y).IsAvailableSpace()) {
                rest.push_back({x, y});
            }
        }
    }
    vm::ListExtensions::Shuffle(rest);
    // A tile can be listed twice, as an enemy's and as a free one, because nobody stands on the
    // enemy tiles yet. `take` copes with that through `used`.
    free.insert(free.end(), rest.begin(), rest.end());
    std::vector<vm::GridIndex> used;
    // Availability is asked again at each call, since a tile that was free when listed may be
    // occupied by now. With none left it throws, which ends the test as a failure instead of
    // stacking two objects on one tile.
    auto take = [&]() {
        for (vm::GridIndex at : free) {
            if (std::find(used.begin(), used.end(), at) == used.end() &&
                Node(at.x, at.y).IsAvailableSpace()) {
                used.push_back(at);
                return at;
            }
        }
        throw std::logic_error("the floor is full");
    };

    // Two rounds, so that each AI class is on the floor twice.
    for (int round = 0; round < 2; ++round) {
        for (const std::string& cls : ai_test::AIRowClasses()) {
            const vm::GridIndex at = take();
            dm->AddEnemy(&PutEnemy(at.x, at.y, RowOf(cls)));
        }
    }
    const vm::GridIndex summonAt = take();
    dm->AddSummon(&PutEnemy(summonAt.x, summonAt.y, 10240));
    for (int row : {10250, 10251, 10253}) {
        const vm::GridIndex at = take();
        dm->AddMapObject(&PutObject(at.x, at.y, row));
    }
    // The floor's own trap zones and fogs, and one of each near the player besides.
    std::vector<vm::Korvo::TrapConfig> traps = run.mapData->trapIndex;
    // A zone centred on the player's tile, so that a trap is within reach from the first turn.
    traps.push_back({run.playerData->Index, 5, 5, 30, 10260});
    for (vm::Korvo::TrapConfig config : traps) {
        config.trapObjectId = 10260;
        auto& trap = PutZone<vm::TrapAI>(config.index);
        trap.config = config;
        trap.database = &db;
    }
    std::vector<vm::Korvo::FogConfig> fogs = run.mapData->fogIndex;
    fogs.push_back({run.playerData->Index, 5, 5, {}, 0});
    for (vm::Korvo::FogConfig config : fogs) {
        // Replaces whatever the config held with three fresh records, so each fog has enemies to
        // release, including the one added above with none.
        config.dynamicData.assign(3, vm::CharacterDynamicData{});
        for (auto& record : config.dynamicData) {
            record.CharacterId = RowOf("FighterAI");
        }
        PutZone<vm::WarFogAI>(config.index).config = config;
    }
    // Called when an enemy is to be created, which a fog can cause in the middle of a turn. A new
    // enemy is also given to the manager, or it would stand there without turns; a tile taken in
    // the meantime yields null and places nothing.
    placement->onCreateEnemy = [this](const std::shared_ptr<vm::CharacterDynamicData>& record) {
        engine::GameObject* enemy = nullptr;
        if (Node(record->Index.x, record->Index.y).IsAvailableSpace()) {
            enemy = &PutEnemy(record->Index.x, record->Index.y, record->CharacterId);
            dm->AddEnemy(enemy);
        }
        return enemy;
    };

    // Every AI class is on the floor: as many kinds of AI as there are classes.
    std::set<std::string> present;
    // typeid on the dereferenced pointer gives the actual class, and the set folds the duplicates
    // of the two rounds. This is counted before the first turn, while nobody has died.
    for (const auto* group : {&dm->summons, &dm->mapObjects, &dm->enemies}) {
        for (const auto& member : *group) {
            if (auto* ai =
                    member.Get() != nullptr ? member->GetComponent<vm::EnemyAI>() : nullptr) {
                present.insert(typeid(*ai).name());
            }
        }
    }
    EXPECT_EQ(present.size(), vm::KnownAIClasses().size());

    // From here the log covers the turns alone, so the checks for errors, strikes and engaged
    // zones say nothing about the setup.
    log().Clear();
    auto& heroRoot = Part<vm::RoguelikeCharacterController>(hero);
    for (int turn = 0; turn < 500; ++turn) {
        // A hero who died in the turn before is revived first, so that the run can reach all 500
        // turns.
        if (heroRoot.IsDead()) {
            ASSERT_TRUE(RunUntilSettled(heroRoot.Revive(), 5));
        }
        auto opened = dm->EndTurn(vm::DungeonManager::EndTurnAction::Move);
        // One EndTurn spans the turns of every other group, hence a limit of 60 where a single
        // action gets 5. The player's turn must be back before the loop may end it again.
        ASSERT_TRUE(RunUntilSettled(opened, 60)) << "turn " << turn << " stalled";
        ASSERT_TRUE(dm->playerTurn()) << "turn " << turn;
    }
    EXPECT_EQ(dm->Truns(), 500);
    EXPECT_EQ(log().Count(engine::LogLevel::Error), 0u) << log().Dump();
    // The turns were fought, not slept through: skills went off and the zones engaged.
    EXPECT_TRUE(log().Contains("Here"));
    EXPECT_TRUE(log().Contains("Engage"));
    EXPECT_FALSE(placement->placedEnemies.empty()) << "the fog by the player sprang";
}

} // namespace
