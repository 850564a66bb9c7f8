/*
 * Builds the level's tiles from the run's data, then answers questions about them: neighbours,
 * ranges, next steps, scene positions and the skill grid. Generate has to come first; it copies
 * the level, makes a PathNode and a tile object for every cell, and hands the finished nodes to
 * the path finder. Lookups by cell go through PathNodeIndex, which gives none outside the grid,
 * while At does no check of its own. The nodes are owned by map_, and pathGrid_ works on plain
 * pointers to them, so the two must be rebuilt together.
 */
#include "dungeon/RoguelikeMapController.h"

#include "data/SkillData.h"
#include "dungeon/DungeonData.h"
#include "dungeon/DungeonResource.h"
#include "dungeon/MapObject.h"
#include "dungeon/MapSeams.h"
#include "dungeon/MapTemplates.h"
#include "dungeon/TileController.h"
#include "engine/Engine.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "foundation/Utils.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace vm {

namespace {

// A quarter turn of the floor pieces of every tile set but this one.
constexpr const char* UnturnedMapType = "Cave";

std::string WallPath(const std::string& mapType, int wallType) {
    // A wall whose neighbourhood matched no pattern has no piece of its own (Dungeon-01 does
    // not exist); the solid piece stands for it, as the generator itself does.
    if (wallType < 1 || wallType > static_cast<int>(Korvo::DungeonResource::wallTypeList.size())) {
        wallType = Korvo::DungeonResource::FullWall;
    }
    return WallPiecePath(mapType, wallType);
}

} // namespace

RoguelikeMapController::~RoguelikeMapController() = default;

// Nodes are stored column by column: with a height of 10, cell (2,3) is at 2 * 10 + 3 = 23. The
// caller must have checked the cell, as an index outside the grid would read another cell's node
// or run past the vector.
PathNode* RoguelikeMapController::At(int x, int y) const {
    return map_[static_cast<std::size_t>(x) * static_cast<std::size_t>(level_.height) +
                static_cast<std::size_t>(y)]
        .get();
}

void RoguelikeMapController::Generate(const DungeonData& dungeonData) {
    if (!dungeonData.mapData) {
        throw std::invalid_argument("The run has no level to build");
    }
    level_ = *dungeonData.mapData;
    const int w = level_.width;
    const int h = level_.height;
    // The loops below read both grids at every cell of w by h, so each has to have exactly that
    // size.
    if (w <= 0 || h <= 0 || level_.map.width() != w || level_.map.height() != h ||
        level_.roomTypes.width() != w || level_.roomTypes.height() != h) {
        throw std::invalid_argument(engine::Format(
            "The level's grids do not match its size {0} x {1}", level_.width, level_.height));
    }
    // The cell that lands on this object's origin. A width of 5 gives 2, so columns run from -2 to
    // 2; a width of 4 also gives 2, and they run from -2 to 1. Rounding down keeps tiles on whole
    // units.
    offset = {std::floor(w * 0.5f), std::floor(h * 0.5f)};
    // Both are let go before clear destroys the nodes they refer to.
    startNode_ = nullptr;
    endNode_ = nullptr;
    map_.clear();
    map_.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));

    // The order of the loops is part of the look: GetFloor draws random numbers cell by cell, so
    // another order would dress the same level differently from the same stream.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int wallType = level_.map(x, y);
            auto node = std::make_unique<PathNode>();
            node->WorldPosition = {static_cast<float>(x), static_cast<float>(y), 0};
            node->roomType = level_.roomTypes(x, y);
            node->mapController = this;
            engine::GameObject* tile;
            // Every value but 0 is a wall, including those without a pattern, which WallPath turns
            // into the solid piece.
            if (wallType != 0) {
                tile = &CreateSceneObjectAtLocation(WallPath(dungeonData.MapType, wallType), x, y);
                node->_Weighting = 1;
                node->_IsWalkable = false;
            } else {
                FloorPiece floor = GetFloor(dungeonData);
                tile = &CreateSceneObjectAtLocation(floor.path, x, y);
                if (floor.turn != 0) {
                    tile->transform().SetLocalRotation(engine::Quaternion::Euler(0, floor.turn, 0));
                }
                node->_Weighting = 0;
                node->_IsWalkable = true;
                if (auto* tileController = tile->GetComponent<TileController>()) {
                    // The node stays at this address when its unique_ptr moves into map_ below, so
                    // the pointer given here remains good.
                    tileController->SetPathNode(node.get());
                }
            }
            node->TileRef = tile;
            tile->name = GridIndex(x, y).Name();
            tile->isStatic = true;
            map_[static_cast<std::size_t>(x) * static_cast<std::size_t>(h) +
                 static_cast<std::size_t>(y)] = std::move(node);
        }
    }

    // Looked up once map_ is filled. An index outside the grid gives none, and the portal is then
    // left out.
    startNode_ = PathNodeIndex(level_.startIndex);
    endNode_ = PathNodeIndex(level_.endIndex);
    if (startNode_ != nullptr && !startPortalTemplate.empty()) {
        CreateSceneObjectAtLocation(startPortalTemplate, startNode_->x(), startNode_->y());
    }
    if (endNode_ != nullptr && !endPortalTemplate.empty()) {
        CreateSceneObjectAtLocation(endPortalTemplate, endNode_->x(), endNode_->y());
    }

    std::vector<engine::IPathNode*> nodes(static_cast<std::size_t>(w) *
                                          static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The path finder gets its nodes row by row, unlike map_. In a grid 5 wide and 10
            // high, cell (2,3) is number 17 here but 23 in map_.
            nodes[static_cast<std::size_t>(x + y * w)] = At(x, y);
        }
    }
    // Comes last, when every cell has its node. The finder keeps no copy of the tiles' state,
    // since occupants change after this and are asked for during a search.
    pathGrid_.Build(w, h, std::move(nodes));
}

RoguelikeMapController::FloorPiece
RoguelikeMapController::GetFloor(const DungeonData& dungeonData) {
    // The piece and its turn are dressing: the looks stream draws them.
    engine::IRandomSource& looks = engine::LooksRandom::Source();
    // The piece that stands unless the chance below picks another.
    int f = 4;
    if (Utils::TakeChance(50, 100, looks)) {
        f = looks.Range(1, 20);
    }
    FloorPiece piece;
    piece.path = FloorPiecePath(dungeonData.MapType, f);
    if (dungeonData.MapType != UnturnedMapType) {
        // The turn is remembered for each piece and the draw is added to it: a piece last turned 3
        // quarters that draws 2 gets (3 + 2) % 4 = 1, or 90 degrees. Generate does not reset these
        // counts.
        int& turns = floorTurns_[piece.path];
        turns = (turns + looks.Range(0, 3)) % 4;
        piece.turn = 90.0f * static_cast<float>(turns);
    }
    return piece;
}

engine::GameObject& RoguelikeMapController::CreateSceneObjectAtLocation(std::string_view path,
                                                                        int x, int y) {
    engine::GameObject& object = gameObject().engine().templates().Instantiate(path, &transform());
    // The position is local to this object, and the grid's y becomes the scene's z. In a 5 by 5
    // level with offset (2,2), cell (4,1) stands at (2, 0, -1).
    object.transform().SetLocalPosition(
        {static_cast<float>(x) - offset.x, 0, static_cast<float>(y) - offset.y});
    return object;
}

bool RoguelikeMapController::IsValidIndex(GridIndex index) const {
    // The size alone does not prove that there are nodes: Generate stores level_ before it fills
    // map_.
    return index.x >= 0 && index.y >= 0 && index.x < level_.width && index.y < level_.height &&
           !map_.empty();
}

PathNode* RoguelikeMapController::PathNodeIndex(GridIndex index) const {
    return IsValidIndex(index) ? At(index.x, index.y) : nullptr;
}

// The cast gives none both for a node without a grid and for one whose grid is of another class;
// either way the scene's controller is tried next.
RoguelikeMapController* RoguelikeMapController::Of(const PathNode& node) {
    if (auto* map = dynamic_cast<RoguelikeMapController*>(node.mapController.Get())) {
        return map;
    }
    engine::GameObject* object = engine::Find(ObjectName);
    return object != nullptr ? object->GetComponent<RoguelikeMapController>() : nullptr;
}

// Left and Right change x, Up and Down change y, with Up towards larger y. The four straight
// lookups test the edge themselves; the diagonal ones leave that to PathNodeIndex.
PathNode* RoguelikeMapController::IndexLeft(GridIndex index) const {
    return index.x - 1 < 0 ? nullptr : PathNodeIndex({index.x - 1, index.y});
}
PathNode* RoguelikeMapController::IndexRight(GridIndex index) const {
    return index.x + 1 >= level_.width ? nullptr : PathNodeIndex({index.x + 1, index.y});
}
PathNode* RoguelikeMapController::IndexUp(GridIndex index) const {
    return index.y + 1 >= level_.height ? nullptr : PathNodeIndex({index.x, index.y + 1});
}
PathNode* RoguelikeMapController::IndexDown(GridIndex index) const {
    return index.y - 1 < 0 ? nullptr : PathNodeIndex({index.x, index.y - 1});
}
PathNode* RoguelikeMapController::IndexUpLeft(GridIndex index) const {
    return PathNodeIndex({index.x - 1, index.y + 1});
}
PathNode* RoguelikeMapController::IndexUpRight(GridIndex index) const {
    return PathNodeIndex({index.x + 1, index.y + 1});
}
PathNode* RoguelikeMapController::IndexDownLeft(GridIndex index) const {
    return PathNodeIndex({index.x - 1, index.y - 1});
}
PathNode* RoguelikeMapController::IndexDownRight(GridIndex index) const {
    return PathNodeIndex({index.x + 1, index.y - 1});
}

engine::Vector3 RoguelikeMapController::FindIndexPosition(GridIndex index) const {
    // The node knows its tile object, which is the child named "x,y": no search among the
    // thousands of children.
    PathNode* node = PathNodeIndex(index);
    engine::GameObject* tile = node != nullptr ? node->GetTile() : nullptr;
    // Without a tile the place is worked out the way CreateSceneObjectAtLocation sets it, then
    // taken from local to scene space. That also gives a position for cells outside the grid.
    engine::Vector3 position =
        tile != nullptr ? tile->transform().position()
                        : transform().TransformPoint({static_cast<float>(index.x) - offset.x, 0,
                                                      static_cast<float>(index.y) - offset.y});
    // Added on both paths, so the result is where something stands on the tile, not the tile's own
    // origin.
    position.y += StandHeight;
    return position;
}

// Visits a square, not a circle, clipped to the grid and including the node itself. Range 1 around
// (0,0) covers x 0 to 1 and y 0 to 1, four nodes; range 0 visits the node alone.
void RoguelikeMapController::IterateNodesInRange(
    const PathNode& node, int range, const std::function<void(PathNode&)>& action) const {
    if (map_.empty() || range < 0) {
        return;
    }
    const int x0 = std::max(node.x() - range, 0);
    const int x1 = std::min(node.x() + range, level_.width - 1);
    const int y0 = std::max(node.y() - range, 0);
    const int y1 = std::min(node.y() + range, level_.height - 1);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            // Needs no check, because the bounds above were already clipped to the grid.
            action(*At(x, y));
        }
    }
}

std::vector<PathNode*>
RoguelikeMapController::NodesInRange(const PathNode& node, int range,
                                     const std::function<bool(const PathNode&)>& test) const {
    std::vector<PathNode*> found;
    IterateNodesInRange(node, range, [&](PathNode& n) {
        if (test(n)) {
            found.push_back(&n);
        }
    });
    return found;
}

std::vector<PathNode*> RoguelikeMapController::FindAvailableNodeInRange(const PathNode& node,
                                                                        int range) const {
    return NodesInRange(node, range, [](const PathNode& n) { return n.IsAvailableSpace(); });
}

std::vector<PathNode*> RoguelikeMapController::FindObjectInRange(const PathNode& node,
                                                                 int range) const {
    auto found = NodesInRange(node, range, [](const PathNode& n) { return n.HasLiveCharacter(); });
    auto distance = [&node](const PathNode* n) {
        const int dx = n->x() - node.x(), dy = n->y() - node.y();
        // The square of the distance is enough for ordering and stays in whole numbers.
        return dx * dx + dy * dy;
    };
    // Farthest first: a character 2 cells to the side (4) comes before one on the diagonal (2),
    // and one on the node itself (0) comes last. The stable sort keeps equally distant ones in
    // scan order, so the result is repeatable.
    std::stable_sort(found.begin(), found.end(), [&distance](const PathNode* a, const PathNode* b) {
        return distance(a) > distance(b);
    });
    return found;
}

GridIndex RoguelikeMapController::FindPath(GridIndex from, GridIndex to,
                                           engine::DiagonalMode diagonalMode) {
    auto path = pathGrid_.FindPath({from.x, from.y}, {to.x, to.y}, diagonalMode);
    // Returns just the next step, the second entry of the path. Getting `from` back means there is
    // no step to take, whether no route was found or the path is a single cell.
    return path.size() >= 2 ? GridIndex(path[1].x, path[1].y) : from;
}

GridIndex RoguelikeMapController::FindPath(const engine::GameObject& from,
                                           const engine::GameObject& to,
                                           engine::DiagonalMode diagonalMode) {
    auto tileOf = [](const engine::GameObject& object) -> PathNode* {
        auto* m = object.GetComponent<MapObject>();
        return m != nullptr ? m->pathNode.Get() : nullptr;
    };
    PathNode* start = tileOf(from);
    PathNode* goal = tileOf(to);
    // The two failures differ: without a start tile the result is the invalid index, while a
    // missing goal gives the start's own cell, which reads as staying put.
    if (start == nullptr) {
        return GridIndex::invalid();
    }
    return goal == nullptr ? start->Index() : FindPath(start->Index(), goal->Index(), diagonalMode);
}

engine::GameObject* RoguelikeMapController::FindPlayer() const {
    engine::GameObject* manager = engine::Find("DungeonManager");
    auto* holder = manager != nullptr ? manager->GetComponent<IPlayerHolder>() : nullptr;
    return holder != nullptr ? holder->GetPlayer() : nullptr;
}

bool RoguelikeMapController::ShowSkillGrid(const SkillData* skillData) {
    if (skillData == nullptr) {
        return false;
    }
    // The cast cuts off a fraction, so a range of 2.5 shows 2 cells.
    return ShowSkillGrid(static_cast<int>(skillData->Range));
}

bool RoguelikeMapController::ShowSkillGrid(int range) {
    engine::GameObject* player = FindPlayer();
    auto* playerObject = player != nullptr ? player->GetComponent<MapObject>() : nullptr;
    PathNode* playerTile = playerObject != nullptr ? playerObject->pathNode.Get() : nullptr;
    if (playerTile == nullptr) {
        // Without a player tile there is no centre to measure from, so markers left from an
        // earlier call are hidden too.
        ClearSkillGrid();
        return false;
    }
    const GridIndex centre = playerTile->Index();
    skillGridShown_ = true;
    for (const auto& node : map_) {
        if (node->Index() == centre) {
            continue;
        }
        engine::GameObject* tile = node->GetTile();
        if (auto* controller = tile != nullptr ? tile->GetComponent<TileController>() : nullptr) {
            // Tiles out of range are told to hide, so a smaller range can follow a larger one
            // without a clear between them. Wall pieces are built without a TileController and are
            // passed over.
            controller->ShowGrid(node->Index().Near(centre, range));
        }
    }
    return true;
}

void RoguelikeMapController::ClearSkillGrid() {
    // Only the skill grid shows the tiles' markers: with none shown since the last clear,
    // every one is hidden already (and most tiles have none).
    if (!skillGridShown_) {
        return;
    }
    // ShowSkillGrid sets this flag before it touches the first marker; code that shows markers by
    // another way would have to set it as well, or the early return above would leave them
    // visible.
    skillGridShown_ = false;
    for (const auto& node : map_) {
        engine::GameObject* tile = node->GetTile();
        if (auto* controller = tile != nullptr ? tile->GetComponent<TileController>() : nullptr) {
            controller->ShowGrid(false);
        }
    }
}

} // namespace vm
