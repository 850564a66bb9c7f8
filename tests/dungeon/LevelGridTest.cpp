/*
 * Exercises the map controller that turns a run's level into path nodes and tile objects, and the
 * queries made on the result. Tests build a level, from a generated run or from rows of text, then
 * put occupants on its nodes and ask for neighbours, ranges, paths or skill markers. The fixture's
 * map and grid object are shared by the steps of a test, and building again replaces the level, so
 * occupants are placed after the build they belong to. In text rows the first string is the top of
 * the level, while y counts up from the bottom. Tests of random looks script the numbers drawn, so
 * they also depend on the order of the draws.
 */
#include "GridFixture.h"
#include "SampleRows.h"
#include "dungeon/DungeonGenerator.h"
#include "dungeon/TileController.h"
#include "engine/Collider.h"
#include "engine/Layers.h"
#include "engine/Look.h"

#include <cmath>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>

namespace {

using grid_test::GridScene;
using vm::GridIndex;
using vm::PathNode;
using Kind = vm::MapObject::RoguelikeObjectType;

// Adds nothing to GridScene; TEST_F takes the suite's name from the fixture class, so this gives
// the tests their own name.
class LevelGrid : public GridScene {};

// A generated level as a saved run reads it back.
vm::DungeonData SavedRun(std::uint64_t seed, const std::string& mapType) {
    // Has to be alive before the level is built, since the seed decides the layout.
    testing_support::RandomScope random(seed);
    vm::Korvo::DungeonGenerator generator(sample_rows::Boss3x2(), "sample");
    vm::DungeonData run;
    run.MapType = mapType;
    run.mapData = generator.BuildDungeon();
    // The trip through JSON makes the tests see what a loaded run holds, so a level field lost in
    // saving would show up in the grid.
    nlohmann::json saved = run;
    return saved.get<vm::DungeonData>();
}

TEST_F(LevelGrid, ASavedRunBecomesOneNodeAndOneNamedTilePerCell) {
    vm::DungeonData run = SavedRun(31, "Fortress");
    const auto& level = *run.mapData;
    map->Generate(run);

    ASSERT_EQ(map->width(), level.width);
    ASSERT_EQ(map->height(), level.height);
    std::set<std::string> names;
    std::set<int> wallTypes;
    for (int y = 0; y < level.height; ++y) {
        for (int x = 0; x < level.width; ++x) {
            PathNode& node = Node(x, y);
            // Cell value 0 is floor, and any other value is a kind of wall.
            const bool floor = level.map(x, y) == 0;
            EXPECT_EQ(node.Index(), GridIndex(x, y));
            EXPECT_EQ(node.WorldPosition, (engine::Vector3{float(x), float(y), 0}));
            EXPECT_EQ(node.IsWalkable(), floor);
            // The weighting mirrors walkability: 0 for floor and 1 for a wall.
            EXPECT_EQ(node.Weighting(), floor ? 0.0f : 1.0f);
            EXPECT_EQ(node.roomType, level.roomTypes(x, y));
            EXPECT_EQ(node.DiagonalMode(), engine::DiagonalMode::UseGlobal);
            engine::GameObject* tile = node.GetTile();
            ASSERT_NE(tile, nullptr);
            EXPECT_EQ(tile->name, std::to_string(x) + "," + std::to_string(y));
            EXPECT_TRUE(tile->isStatic);
            EXPECT_EQ(&tile->transform().parent()->gameObject(), grid);
            names.insert(tile->name);
            if (floor) {
                auto* controller = tile->GetComponent<vm::TileController>();
                ASSERT_NE(controller, nullptr);
                // The tile and its node point at each other, so either can be reached from the
                // other.
                EXPECT_EQ(controller->pathNode(), &node);
                EXPECT_EQ(tile->GetComponent<vm::MapObject>()->pathNode.Get(), &node);
                EXPECT_EQ(tile->layer, engine::Layers::NameToLayer(vm::GroundLayer));
                EXPECT_TRUE(tile->CompareTag("Ground"));
            } else {
                wallTypes.insert(level.map(x, y));
                EXPECT_EQ(tile->GetComponent<engine::Look>()->shape, engine::LookShape::Block);
                EXPECT_NE(tile->GetComponent<engine::Collider>(), nullptr);
            }
        }
    }
    // A set drops duplicates, so the full count proves that no two tiles share a name.
    EXPECT_EQ(names.size(), static_cast<std::size_t>(level.width * level.height));
    // Guards the test itself: a level with few kinds of wall would leave most wall pieces untried.
    EXPECT_GE(wallTypes.size(), 10u);
    ASSERT_NE(map->startNode(), nullptr);
    EXPECT_EQ(map->startNode()->Index(), level.startIndex);
    EXPECT_EQ(map->endNode()->Index(), level.endIndex);
    // The tiles and the two portals.
    EXPECT_EQ(grid->transform().childCount(), level.width * level.height + 2);
    EXPECT_NE(grid->transform().Find("Start"), nullptr);
    EXPECT_NE(grid->transform().Find("Exit"), nullptr);
    // The start reaches the exit over the grid.
    GridIndex step =
        map->FindPath(level.startIndex, level.endIndex, engine::DiagonalMode::Diagonal);
    // FindPath gives back the start when there is no path, so a different step means that a way
    // exists.
    EXPECT_NE(step, level.startIndex);
}

// Half the size is an integer division. Width 21 gives offset 10 and columns -10 to 10; width 20
// also gives 10, but its columns run from -10 to 9. The level's y becomes the scene's z, so with
// height 2 the rows lie at -1 and 0.
TEST_F(LevelGrid, TilesStandAtTheirCellLessHalfTheLevel) {
    struct Case {
        int width;
        int lastX;
    };
    for (Case c : {Case{21, 10}, Case{20, 9}}) {
        SCOPED_TRACE(c.width);
        // This grid is separate from the fixture's one, and the local name hides the fixture's
        // member inside the loop.
        auto& object = engine().CreateObject("grid" + std::to_string(c.width));
        auto& grid = object.AddComponent<vm::RoguelikeMapController>();
        grid.Generate(
            grid_test::RunFromAscii({std::string(static_cast<std::size_t>(c.width), '.'),
                                     std::string(static_cast<std::size_t>(c.width), '.')}));
        EXPECT_EQ(grid.offset, (engine::Vector2{10, 1}));
        EXPECT_EQ(grid.PathNodeIndex({0, 0})->TilePosition(), (engine::Vector3{-10, 0, -1}));
        EXPECT_EQ(grid.PathNodeIndex({c.width - 1, 1})->TilePosition(),
                  (engine::Vector3{float(c.lastX), 0, 0}));
        // The position for an index is the tile's own position raised by 0.05.
        EXPECT_EQ(grid.FindIndexPosition({0, 1}), (engine::Vector3{-10, 0.05f, 0}));
    }
}

TEST_F(LevelGrid, LookupsEndAtTheEdgeOfTheGrid) {
    Build({"...", "...", "..."});
    const GridIndex corner{0, 0};
    // Left and down would need index -1. The lookup answers with null there and doesn't wrap to
    // the other side.
    EXPECT_EQ(map->IndexLeft(corner), nullptr);
    EXPECT_EQ(map->IndexDown(corner), nullptr);
    EXPECT_EQ(map->IndexDownLeft(corner), nullptr);
    EXPECT_EQ(map->IndexUpLeft(corner), nullptr);
    EXPECT_EQ(map->IndexDownRight(corner), nullptr);
    EXPECT_EQ(map->IndexRight(corner), &Node(1, 0));
    EXPECT_EQ(map->IndexUp(corner), &Node(0, 1));
    EXPECT_EQ(map->IndexUpRight(corner), &Node(1, 1));
    EXPECT_EQ(map->IndexUp({2, 2}), nullptr);
    EXPECT_EQ(map->IndexRight({2, 2}), nullptr);
    // x runs from 0 to 2 in a grid three wide, so 3 is the first index past the edge.
    EXPECT_EQ(map->PathNodeIndex({3, 0}), nullptr);
    EXPECT_EQ(map->PathNodeIndex(GridIndex::invalid()), nullptr);
    EXPECT_FALSE(map->IsValidIndex({0, 3}));

    // A corner's neighbours, and far nodes, seen from the corner.
    PathNode& origin = Node(0, 0);
    EXPECT_EQ(origin.Left(), nullptr);
    EXPECT_EQ(origin.UpRight(), &Node(1, 1));
    EXPECT_TRUE(origin.IsNearBy(&Node(1, 0)));
    EXPECT_TRUE(origin.IsNearBy(&Node(1, 1)));
    EXPECT_FALSE(origin.IsNearBy(&Node(2, 0)));
    // A node is not near itself, although the distance is within one tile.
    EXPECT_FALSE(origin.IsNearBy(&Node(0, 0)));
    EXPECT_FALSE(origin.IsNearBy(nullptr));
}

TEST_F(LevelGrid, NeighboursComeInTheirFixedOrder) {
    Build({"....", "....", "...."});
    PathNode& centre = Node(1, 1);
    // The order is left, right, up, down, then down-left, down-right, up-left, up-right.
    std::vector<GridIndex> expected = {{0, 1}, {2, 1}, {1, 2}, {1, 0},
                                       {0, 0}, {2, 0}, {0, 2}, {2, 2}};
    auto indexes = [](const std::vector<PathNode*>& nodes) {
        std::vector<GridIndex> out;
        for (auto* n : nodes) {
            out.push_back(n->Index());
        }
        return out;
    };
    EXPECT_EQ(indexes(centre.WalkableNearbyNodesFrom()), expected);

    // Occupied and wall neighbours drop out; the order of the rest stays.
    Build({"....", "#...", "...."});
    // Up-left (0, 2) stays in the list even though both tiles beside that diagonal, the wall at
    // (0, 1) and the occupied (1, 2), are blocked: a neighbour is judged by its own tile alone.
    PutCharacter(1, 2);
    EXPECT_EQ(indexes(Node(1, 1).WalkableNearbyNodesFrom()),
              (std::vector<GridIndex>{{2, 1}, {1, 0}, {0, 0}, {2, 0}, {0, 2}, {2, 2}}));
}

// The source only gives the direction of the line and may be more than one tile away. A source in
// the same row gives up and down, one in the same column left and right, and one on a diagonal
// gives the two nodes of the other diagonal. A source equal to the node itself gets the same
// answer as one at (3, 1).
TEST_F(LevelGrid, PerpendicularNodesLieAcrossTheLineFromTheSource) {
    Build({".....", ".....", ".....", ".....", "....."});
    PathNode& self = Node(2, 2);
    struct Case {
        GridIndex source;
        std::vector<GridIndex> expected;
    };
    const GridIndex up{2, 3}, down{2, 1}, left{1, 2}, right{3, 2};
    const GridIndex upLeft{1, 3}, downRight{3, 1}, upRight{3, 3}, downLeft{1, 1};
    for (const Case& c :
         {Case{{4, 2}, {up, down}}, Case{{2, 0}, {left, right}}, Case{{3, 3}, {upLeft, downRight}},
          Case{{1, 1}, {upLeft, downRight}}, Case{{3, 1}, {upRight, downLeft}},
          Case{{1, 3}, {upRight, downLeft}}, Case{{2, 2}, {upRight, downLeft}}}) {
        SCOPED_TRACE(c.source.Name());
        std::vector<GridIndex> got;
        for (auto* n : self.PerpendicularNodesFrom(Node(c.source.x, c.source.y))) {
            got.push_back(n->Index());
        }
        EXPECT_EQ(got, c.expected);
    }
    // At the edge only the side that exists.
    auto edge = Node(0, 2).PerpendicularNodesFrom(Node(0, 0));
    // The source lies in the same column, which asks for left and right, and at x = 0 there is no
    // left.
    ASSERT_EQ(edge.size(), 1u);
    EXPECT_EQ(edge[0]->Index(), GridIndex(1, 2));
}

TEST_F(LevelGrid, RangesVisitRowsFromTheBottomAndClipToTheGrid) {
    Build({"#...", "....", "...."});
    std::vector<GridIndex> visited;
    // The walk filters nothing: the centre and the wall at (0, 2) are visited too. Callers that
    // want free tiles have to test for them.
    map->IterateNodesInRange(Node(1, 1), 1, [&](PathNode& n) { visited.push_back(n.Index()); });
    EXPECT_EQ(visited,
              (std::vector<GridIndex>{
                  {0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}}));

    // From the corner only the part inside the grid; the wall and the occupied tile are not
    // available.
    PutCharacter(1, 1);
    // Clipping leaves the nine tiles with x and y from 0 to 2. The centre is itself the wall and
    // (1, 1) is occupied, so seven remain.
    auto available = map->FindAvailableNodeInRange(Node(0, 2), 2);
    std::vector<GridIndex> got;
    for (auto* n : available) {
        got.push_back(n->Index());
    }
    EXPECT_EQ(got,
              (std::vector<GridIndex>{{0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}, {1, 2}, {2, 2}}));
}

TEST_F(LevelGrid, ObjectsInRangeComeFarthestFirstAndOnlyWhileTheyLive) {
    Build({".....", ".....", ".....", "....."});
    PutCharacter(1, 1, "centre");
    PutCharacter(2, 1, "side");
    PutCharacter(2, 2, "corner");
    PutCharacter(4, 1, "far");
    engine::GameObject& dead = PutCharacter(0, 1, "dead");
    // The dead character lies one tile from the centre, so only its state can keep it out of the
    // result.
    dead.GetComponent<grid_test::StandInCharacter>()->Dead(false);
    Put(1, 0, {}, "no character"); // an occupant that is no character

    // The distances are about 1.41 for the corner, 1 for the side and 0 for the centre, whose own
    // occupant counts as well.
    auto found = map->FindObjectInRange(Node(1, 1), 1);
    std::vector<std::string> names;
    for (auto* n : found) {
        names.push_back(n->occupiedObject()->name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"corner", "side", "centre"}));
    // At range 3 the character at (4, 1) comes in at distance 3 and takes the first place.
    EXPECT_EQ(map->FindObjectInRange(Node(1, 1), 3).front()->occupiedObject()->name, "far");
}

// FindPath returns just the next step. Occupied tiles between the two ends block the way, but an
// occupied goal doesn't, and with no path the step is the start itself.
TEST_F(LevelGrid, TheNextStepOfAPath) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        engine::DiagonalMode mode;
        GridIndex step;
    };
    // 'S' moves toward 'E'; 'o' is an occupied floor, and so is 'E'.
    const std::vector<Case> cases = {
        {"straight on", {"#####", "#S.E#", "#####"}, engine::DiagonalMode::Diagonal, {2, 1}},
        {"next to an occupied goal the step is the goal",
         {"####", "#SE#", "####"},
         engine::DiagonalMode::Diagonal,
         {2, 1}},
        {"diagonally when allowed",
         {"#####", "#..E#", "#S..#", "#####"},
         engine::DiagonalMode::Diagonal,
         {2, 2}},
        {"around an occupied tile",
         {"#####", "#...#", "#SoE#", "#####"},
         engine::DiagonalMode::NoDiagonal,
         {1, 2}},
        {"no path: stay", {"#####", "#S#E#", "#####"}, engine::DiagonalMode::Diagonal, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Build(c.rows);
        const auto& level = map->level();
        for (int y = 0; y < level.height; ++y) {
            for (int x = 0; x < level.width; ++x) {
                // The strings run from top to bottom and y from bottom to top, so the row is
                // mirrored: with four strings, y = 1 reads string 2.
                char ch = c.rows[static_cast<std::size_t>(level.height - 1 - y)]
                                [static_cast<std::size_t>(x)];
                if (ch == 'o' || ch == 'E') {
                    PutCharacter(x, y);
                }
            }
        }
        // The mover stands on the start, so that node is occupied too and must not stop its own
        // search.
        engine::GameObject& mover = PutCharacter(level.startIndex.x, level.startIndex.y);
        // Valid because the loop above put a character on the 'E' tile.
        engine::GameObject& goal = *Node(level.endIndex.x, level.endIndex.y).occupiedObject();
        EXPECT_EQ(map->FindPath(mover, goal, c.mode), c.step);
        // The search by objects and the search by indexes must agree.
        EXPECT_EQ(map->FindPath(level.startIndex, level.endIndex, c.mode), c.step);
    }
}

TEST_F(LevelGrid, FloorPiecesTakeQuarterTurnsExceptInCaves) {
    auto turns = [this](const std::string& mapType) {
        Build({"......", "......"}, mapType);
        std::set<int> seen;
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 6; ++x) {
                float yaw = Node(x, y).GetTile()->transform().localEulerAngles().y;
                // Rounding removes float noise from the angle, and the remainder makes 360 count
                // as 0.
                seen.insert(static_cast<int>(std::lround(yaw)) % 360);
            }
        }
        return seen;
    };
    EXPECT_EQ(turns("Cave"), (std::set<int>{0}));
    std::set<int> crypt = turns("Crypt");
    // More than one turn among the twelve tiles proves that the quarter-turn check below is not
    // met by zeros alone.
    EXPECT_GT(crypt.size(), 1u);
    for (int t : crypt) {
        EXPECT_EQ(t % 90, 0) << t;
    }
}

TEST_F(LevelGrid, AFloorIsPieceFourUnlessTheCoinSaysOtherwise) {
    auto random = std::make_shared<testing_support::ScriptedRandom>(1, true);
    testing_support::LooksRandomScope scope(random);
    vm::DungeonData run = grid_test::RunFromAscii({"."}, "Cave");
    // TakeChance(50, 100) draws in [0, 100): 51 fails, 50 wins and the piece is drawn in [1, 20).
    random->PushInts({51, 50, 19});
    // The losing coin uses up a single number, so 50 and 19 are left for the next call.
    EXPECT_EQ(map->GetFloor(run).path, "Map/Cave/Floor/Floor4");
    EXPECT_EQ(map->GetFloor(run).path, "Map/Cave/Floor/Floor19");
    // Request 2 is the draw of the piece, after the two coins; its upper end is exclusive, so 19
    // is the last piece.
    EXPECT_EQ(random->IntRequests()[2], (std::pair<int, int>{1, 20}));

    // Elsewhere a template keeps its turn, and the next turn adds to it.
    run.MapType = "Crypt";
    // Each pair is a losing coin and a number of quarter turns. The turns add up on the shared
    // template: 2 gives 180, 1 more gives 270, and 2 more give 450, which is 90 after a full
    // circle.
    random->PushInts({51, 2, 51, 1, 51, 2});
    EXPECT_EQ(map->GetFloor(run).turn, 180.0f);
    EXPECT_EQ(map->GetFloor(run).turn, 270.0f);
    EXPECT_EQ(map->GetFloor(run).turn, 90.0f);
}

TEST_F(LevelGrid, AWallOfNoPatternIsDrawnAsTheSolidPiece) {
    vm::DungeonData run = grid_test::RunFromAscii({"#.", ".."});
    // Overwrites the one wall, at (0, 1), with a value that is neither floor nor a wall pattern.
    // It must still block movement and still get a look.
    run.mapData->map(0, 1) = -1;
    map->Generate(run);
    engine::GameObject* tile = Node(0, 1).GetTile();
    ASSERT_NE(tile, nullptr);
    EXPECT_FALSE(Node(0, 1).IsWalkable());
    const auto* solid = vm::Looks::Find("Map/Crypt/Dungeon43");
    EXPECT_EQ(tile->GetComponent<engine::Look>()->fillColor, solid->look.fillColor);
    EXPECT_EQ(tile->GetComponent<engine::Look>()->rimEdges, solid->look.openEdges);
}

TEST_F(LevelGrid, ARunWithoutALevelOrWithAnUnknownTileSetIsRefusedByName) {
    vm::DungeonData empty;
    EXPECT_THROW(map->Generate(empty), std::invalid_argument);
    try {
        Build({".."}, "Nowhere");
        // Reached only when Build doesn't throw, so a tile set accepted by mistake fails the test.
        FAIL() << "built";
    } catch (const engine::MissingResourceError& e) {
        EXPECT_NE(std::string(e.what()).find("Map/Nowhere/"), std::string::npos) << e.what();
    }
}

// ShowSkillGrid returns false only where there is nothing to measure from or show. Range 0 with a
// player is a success that marks no tile.
TEST_F(LevelGrid, SkillRangeMarkersSurroundThePlayer) {
    Build({"#....", ".....", "....."});
    auto& manager = Manager();
    EXPECT_FALSE(map->ShowSkillGrid(1)) << "no player to measure from";
    EXPECT_FALSE(map->ShowSkillGrid(nullptr));
    manager.player = &PutCharacter(1, 1, "player");

    auto shown = [this] {
        std::set<std::string> tiles;
        for (int y = 0; y < map->height(); ++y) {
            for (int x = 0; x < map->width(); ++x) {
                auto* tile = Node(x, y).GetTile()->GetComponent<vm::TileController>();
                // Skips tiles without a controller and controllers whose indicator is unset, so
                // only markers that are switched on are collected.
                if (tile != nullptr && tile->selectionIndicator &&
                    tile->selectionIndicator->activeSelf()) {
                    tiles.insert(GridIndex(x, y).Name());
                }
            }
        }
        return tiles;
    };
    EXPECT_TRUE(map->ShowSkillGrid(0));
    EXPECT_TRUE(shown().empty());
    // Range 1 covers the 3 by 3 block around (1, 1), but the player's own tile gets no marker.
    EXPECT_TRUE(map->ShowSkillGrid(1));
    // Eight around the player but the wall at (0, 2).
    EXPECT_EQ(shown(), (std::set<std::string>{"0,0", "1,0", "2,0", "0,1", "2,1", "1,2", "2,2"}));
    map->ClearSkillGrid();
    EXPECT_TRUE(shown().empty());
}

} // namespace
