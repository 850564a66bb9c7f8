/*
 * Tests the mini-map panel through the dungeon manager: which rooms are drawn, where the player's
 * flag stands, and what a new level or a hidden panel does to them. The fixture builds a hand-made
 * run of 3 x 2 rooms and loads the looks from the content folder. A walk marks the room of each
 * tile as visited in the run and then asks for a redraw, and the tests read the sprite names back
 * from the cells. Drawing also needs a map, which can come from the level, the dungeon or the
 * shop. The last test checks the sprite sheet against generated levels instead.
 */
#include "battle/MiniMap.h"

#include "battle/DungeonManager.h"
#include "data/GameManager.h"
#include "data/ShopPurchases.h"
#include "dungeon/DungeonData.h"
#include "dungeon/LevelPreparation.h"
#include "dungeon/PackagedDatabase.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "foundation/Looks.h"
#include "support/Harness.h"
#include "support/TestDatabase.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using vm::DungeonManager;
using vm::GridIndex;
using Shape = vm::Korvo::RoomOpenDirection;
// Drawn cells by room ("x,y") and the sprite each shows.
using Cells = std::map<std::string, std::string>;

// Reads the looks from the project's content folder rather than a made-up sheet, so a sprite
// renamed or dropped there fails these tests.
std::string LooksText() {
    std::ifstream in(std::string(VM_SOURCE_DIR) + "/content/looks.json");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Rooms of 5 x 5 tiles, three across and two up. The bottom row holds the start room and a
// boss block of two cells; above them a corridor room and two rooms never walked into.
vm::DungeonData ThreeByTwoRooms() {
    vm::DungeonData run;
    vm::Korvo::DungeonMapData level;
    level.numberOfRoomX = 3;
    level.numberOfRoomY = 2;
    level.roomWidth = level.roomHeight = 5;
    // Room counts times room size: 3 x 5 tiles across and 2 x 5 up. The sizes must agree, since a
    // tile is turned into its room by them.
    level.width = 15;
    level.height = 10;
    level.roomOpen = vm::Array2D<Shape>(3, 2, Shape::None);
    level.roomOpen(0, 0) = Shape::TR;
    level.roomOpen(1, 0) = Shape::E_R | Shape::L; // "E_RL": a block one cell high
    level.roomOpen(2, 0) = Shape::E_L;
    level.roomOpen(0, 1) = Shape::D;
    level.roomOpen(1, 1) = Shape::R;
    level.roomOpen(2, 1) = Shape::L;
    run.mapData = level;
    // One state per room, with the same dimensions as roomOpen; a run starts with no room visited.
    run.visitedMap = vm::Array2D<vm::RoomVisitState>(3, 2, vm::RoomVisitState::Dark);
    run.playerData = std::make_shared<vm::CharacterDynamicData>();
    return run;
}

class MiniMapScene : public ::testing::Test, public testing_support::EngineFixture {
public:
    MiniMapScene() {
        // The looks and templates are registered before MiniMap::Create further down, which builds
        // the panel from them.
        vm::Looks::Load(LooksText());
        vm::Looks::RegisterTemplates(engine().templates());
        vm::RegisterMiniMapTemplates(engine().templates());
        nlohmann::json document = testing_support::MinimalDatabaseJson();
        // The shop row behind the purchased map; the ShopMiniMap case buys this same id.
        document["Shop"].push_back({{"ID", 70003}, {"Active", true}, {"Value", 1}});
        db = testing_support::BuildDatabase(document);
        dm = &engine().CreateObject("DungeonManager").AddComponent<DungeonManager>();
        dm->database = &db;
        dm->purchases = &shop;
        hud = &engine::ui::CreateElement("GUI", nullptr);
        dm->miniMap = &vm::MiniMap::Create(*hud);
        dm->dungeonData = &run;
        dm->ConfigMiniMap(run);
    }
    // The looks are static, so they are cleared rather than left for whichever test runs next.
    ~MiniMapScene() override { vm::Looks::Clear(); }

    vm::MiniMap& panel() const { return *dm->miniMap; }

    // The sprite of every drawn cell.
    Cells Drawn() const {
        Cells drawn;
        for (int y = 0; y < panel().numberOfRoomY(); ++y) {
            for (int x = 0; x < panel().numberOfRoomX(); ++x) {
                // An empty sprite name means the cell still shows its plain tile, so it is left
                // out and an untouched panel gives an empty map.
                if (std::string sprite = panel().CellSprite(x, y); !sprite.empty()) {
                    drawn[GridIndex(x, y).Name()] = sprite;
                }
            }
        }
        return drawn;
    }

    // The steps of the player: each tile's room is visited and the mini-map redrawn.
    void Walk(const std::vector<GridIndex>& tiles) {
        for (GridIndex tile : tiles) {
            // Rooms are 5 tiles wide and high, so tile (6, 1) lies in room (1, 0) and tile (2, 7)
            // in room (0, 1). The visit comes first because the redraw shows what the run has
            // recorded.
            run.Visit(tile);
            dm->UpdateMiniMap();
        }
    }

    vm::DungeonData run = ThreeByTwoRooms();
    vm::DataManager db;
    vm::ShopPurchaseList shop;
    DungeonManager* dm = nullptr;
    engine::ui::RectTransform* hud = nullptr;
};

TEST_F(MiniMapScene, EveryRoomHasACellThatShowsTheTileUntilDrawn) {
    ASSERT_EQ(panel().numberOfRoomX(), 3);
    ASSERT_EQ(panel().numberOfRoomY(), 2);
    const vm::LookEntry* tile = vm::Looks::Find(vm::MiniMap::TilePath);
    ASSERT_NE(tile, nullptr);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            engine::ui::Image* cell = panel().Cell(x, y);
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->color, tile->look.fillColor);
            EXPECT_TRUE(cell->sprite.empty());
        }
    }
    // Room row 0 is the bottom row of the panel, as it is the bottom of the level.
    auto& low = *panel().Cell(0, 0)->gameObject().GetComponent<engine::ui::RectTransform>();
    auto& high = *panel().Cell(0, 1)->gameObject().GetComponent<engine::ui::RectTransform>();
    // The panel's y grows downward here, so the lower row has the larger value.
    EXPECT_GT(low.anchoredPosition.y, high.anchoredPosition.y);
    // Columns run from 0 to 2; asking for a cell outside gives null.
    EXPECT_EQ(panel().Cell(3, 0), nullptr);
    EXPECT_FALSE(panel().miniMapFlag->activeSelf());
}

// How the player came by a map; the visit test turns each value into the matching call or purchase
// before walking.
enum class Owned { Nothing, LevelMap, DungeonMap, ShopMiniMap };

// One walk and its outcome. The steps are tile positions, while drawn and flag are in room
// positions.
struct VisitCase {
    const char* name;
    Owned owned;
    std::vector<GridIndex> steps;
    Cells drawn;
    GridIndex flag;
};

class MiniMapVisits : public MiniMapScene, public ::testing::WithParamInterface<VisitCase> {};

TEST_P(MiniMapVisits, DrawsTheVisitedRoomsAndFlagsThePlayersRoom) {
    const VisitCase& c = GetParam();
    switch (c.owned) {
    case Owned::Nothing:
        break;
    case Owned::LevelMap:
        dm->EnableCurrentLevelMiniMap();
        break;
    case Owned::DungeonMap:
        dm->EnableDungeonMiniMap();
        break;
    case Owned::ShopMiniMap:
        // The purchase is made after the panel was configured and nothing announces it, so the
        // redraws of the walk have to pick it up.
        shop.Set(70003, 1);
        break;
    }
    Walk(c.steps);
    EXPECT_EQ(Drawn(), c.drawn);
    EXPECT_EQ(panel().flagCell(), c.flag);
    if (c.flag != GridIndex(-1, -1)) {
        engine::GameObject& flag = *panel().miniMapFlag;
        EXPECT_TRUE(flag.activeSelf());
        // The flag is moved under the cell of the player's room, so its parent tells where it is
        // shown.
        EXPECT_EQ(flag.transform().parent(), &panel().Cell(c.flag.x, c.flag.y)->transform());
    }
    for (int y = 0; y < panel().numberOfRoomY(); ++y) {
        for (int x = 0; x < panel().numberOfRoomX(); ++x) {
            auto drawn = c.drawn.find(GridIndex(x, y).Name());
            // Rooms that should stay undrawn have no sheet entry to compare; the Drawn() check
            // above has already covered them.
            if (drawn == c.drawn.end()) {
                continue;
            }
            const vm::LookEntry* look =
                vm::Looks::Find(std::string(vm::MiniMap::SheetPath) + "/" + drawn->second);
            ASSERT_NE(look, nullptr) << drawn->second;
            EXPECT_EQ(panel().Cell(x, y)->glyph, look->look.text) << drawn->second;
        }
    }
}

const GridIndex NoFlag{-1, -1};

// Dividing by 5 gives the rooms. In the boss case tile (6, 1) is in room (1, 0), yet (2, 0) is
// drawn too, as the other half of the block. Walking (2, 7) then (3, 3) brings the flag from (0,
// 1) back to (0, 0). Tiles (4, 4) and (5, 9) give rooms (0, 0) and (1, 1), and the two rooms
// between them stay undrawn.
INSTANTIATE_TEST_SUITE_P(
    Cases, MiniMapVisits,
    ::testing::Values(
        VisitCase{"NoMapNothingIsDrawn", Owned::Nothing, {{2, 2}, {7, 2}}, {}, NoFlag},
        VisitCase{"LevelMapDrawsTheStartRoom", Owned::LevelMap, {{2, 2}}, {{"0,0", "TR"}}, {0, 0}},
        VisitCase{"ABossCellTakesItsBlock",
                  Owned::DungeonMap,
                  {{2, 2}, {6, 1}},
                  {{"0,0", "TR"}, {"1,0", "E_RL"}, {"2,0", "E_L"}},
                  {1, 0}},
        VisitCase{"TheFlagFollowsThePlayerBack",
                  Owned::ShopMiniMap,
                  {{2, 2}, {2, 7}, {3, 3}},
                  {{"0,0", "TR"}, {"0,1", "D"}},
                  {0, 0}},
        VisitCase{"OnlyTheRoomOfEachStepCounts",
                  Owned::LevelMap,
                  {{4, 4}, {5, 9}},
                  {{"0,0", "TR"}, {"1,1", "R"}},
                  {1, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MiniMapScene, AMapFoundLaterDrawsEveryRoomVisitedSoFar) {
    Walk({{2, 2}, {2, 7}});
    EXPECT_TRUE(Drawn().empty());
    EXPECT_EQ(run.visitedMap(0, 1), vm::RoomVisitState::Visited) << "visits are kept";

    // No step is taken after this call, so enabling the map must itself draw the rooms visited
    // earlier and place the flag.
    dm->EnableCurrentLevelMiniMap();
    EXPECT_EQ(Drawn(), (Cells{{"0,0", "TR"}, {"0,1", "D"}}));
    EXPECT_EQ(panel().flagCell(), GridIndex(0, 1));
    EXPECT_FALSE(run.enableMiniMap) << "a level map is for this level only";

    dm->EnableDungeonMiniMap();
    EXPECT_TRUE(run.enableMiniMap) << "the dungeon map stays with the run";
}

TEST_F(MiniMapScene, ANewLevelStartsWithFreshCells) {
    dm->EnableDungeonMiniMap();
    Walk({{2, 2}});
    ASSERT_FALSE(Drawn().empty());
    vm::DungeonData next = ThreeByTwoRooms();
    // The room count, the shapes and the visit states are cut to two columns together, since they
    // are indexed by the same room positions.
    next.mapData->numberOfRoomX = 2;
    next.mapData->roomOpen = vm::Array2D<Shape>(2, 2, Shape::TRDL);
    next.visitedMap = vm::Array2D<vm::RoomVisitState>(2, 2, vm::RoomVisitState::Dark);
    // The new level has a map from the start, so the empty panel below comes from its unvisited
    // rooms and not from a missing map.
    next.enableMiniMap = true;
    dm->ConfigMiniMap(next);
    clock().Step();
    EXPECT_EQ(panel().numberOfRoomX(), 2);
    EXPECT_TRUE(Drawn().empty());
    EXPECT_EQ(panel().flagCell(), NoFlag);
    // The walk had put the flag under cell (0, 0), so it must leave that cell before the old cells
    // are destroyed.
    EXPECT_FALSE(panel().miniMapFlag.IsNone()) << "the flag outlives the old cells";
    // Cells of the old level are gone from the panel: four cells and the flag remain.
    EXPECT_EQ(panel().transform().childCount(), 5);
}

TEST_F(MiniMapScene, ThePanelShowsByTheSetting) {
    EXPECT_TRUE(panel().gameObject().activeSelf());
    vm::GameManager::ResetInstance().SetMiniMapOn(false);
    // The setting is applied when the panel is configured, so changing it needs this second call.
    dm->ConfigMiniMap(run);
    EXPECT_FALSE(panel().gameObject().activeSelf());
    // Hidden, it still keeps its rooms for when it is shown again.
    dm->EnableCurrentLevelMiniMap();
    Walk({{2, 2}});
    EXPECT_EQ(Drawn(), (Cells{{"0,0", "TR"}}));
    // The manager is shared between tests; resetting it keeps the switched-off setting from
    // reaching the next one.
    vm::GameManager::ResetInstance();
}

TEST_F(MiniMapScene, AShapeTheSheetLacksIsLoggedAndItsCellLeftAlone) {
    run.mapData->roomOpen(0, 0) = static_cast<Shape>(33); // not a shape the generator makes
    // With a map in hand, the empty result below can be put down to the missing sprite alone.
    dm->EnableCurrentLevelMiniMap();
    Walk({{2, 2}});
    EXPECT_TRUE(Drawn().empty());
    EXPECT_TRUE(log().Contains("no sprite C_L")) << log().Dump();
}

// The sheet must hold a sprite for every room shape the generator makes: walk every level row
// of the descent over a few seeds and look each shape up.
TEST(MiniMapSheet, HoldsEveryRoomShapeTheGeneratorMakes) {
    vm::Looks::Load(LooksText());
    const vm::DataManager& database = testing_support::PackagedDatabase();
    std::set<std::string> missing;
    std::set<std::string> seen;
    for (int level = 0; level < 40; level += 3) {
        for (std::uint64_t seed : {1u, 2u}) {
            // The scope lasts for one pass of the loop, so each layout starts from its own seed
            // and a failure can be repeated.
            testing_support::RandomScope random(seed);
            vm::DungeonData run;
            run.playerData = std::make_shared<vm::CharacterDynamicData>();
            vm::PrepareLevel(run, database, level, 2);
            const auto& shapes = run.mapData->roomOpen;
            for (int x = 0; x < shapes.width(); ++x) {
                for (int y = 0; y < shapes.height(); ++y) {
                    if (shapes(x, y) == Shape::None) {
                        continue;
                    }
                    std::string name = vm::Korvo::RoomOpenDirectionName(shapes(x, y));
                    seen.insert(name);
                    if (vm::Looks::Find(std::string(vm::MiniMap::SheetPath) + "/" + name) ==
                        nullptr) {
                        missing.insert(name);
                    }
                }
            }
        }
    }
    // The two name sets hold all that the checks need, so the looks can go before them.
    vm::Looks::Clear();
    // Guards the check below: if no generated level held a room of several cells, an empty missing
    // set would say nothing about the E_ sprites.
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](const std::string& name) {
        return name.starts_with("E_");
    })) << "no level had a room of several cells";
    // The streamed message is evaluated only when the check fails, and then the set holds at least
    // one name to read.
    EXPECT_TRUE(missing.empty()) << "the mini-map sheet lacks " << *missing.begin();
}

} // namespace
