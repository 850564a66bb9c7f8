#pragma once

#include "dungeon/DungeonMapData.h"
#include "dungeon/GridIndex.h"
#include "dungeon/IPathGrid.h"
#include "dungeon/PathNode.h"
#include "engine/Component.h"
#include "engine/GridPathFinder.h"
#include "engine/Math.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace vm {

struct DungeonData;
class SkillData;

// The tile grid of the battle scene, on the scene object "RoguelikeMap": one scene object and
// one node per tile of the saved level, the path finder over the nodes, and the answers to
// where things are: the node at a cell and its neighbours, the nodes and characters in range,
// the next step toward a target, a tile's scene position, and the range markers of a skill.
//
// Tile (x, y) stands at the scene position (x - floor(width / 2), 0, y - floor(height / 2))
// under the grid's object; x grows to the right, y upward along the scene's depth axis.
class RoguelikeMapController : public engine::Component, public IPathGrid {
public:
    // ObjectName comes from IPathGrid.
    // Characters and effects stand this far above their tile.
    static constexpr float StandHeight = 0.05f;

    // Placed on the start and the exit tile.
    std::string startPortalTemplate = "MapObject/Portal/Start";
    std::string endPortalTemplate = "MapObject/Portal/Exit";
    // (floor(width / 2), floor(height / 2)).
    engine::Vector2 offset;

    struct FloorPiece {
        std::string path;
        // Degrees about the vertical axis.
        float turn = 0;
    };

    RoguelikeMapController() { SkipFrameHooks(); }
    ~RoguelikeMapController() override;

    // Builds the tiles, nodes and portals of the run's level under this object (once per scene).
    // A run without a level is std::invalid_argument.
    void Generate(const DungeonData& dungeonData);
    // The floor template of one tile and its quarter turn.
    FloorPiece GetFloor(const DungeonData& dungeonData);
    engine::GameObject& CreateSceneObjectAtLocation(std::string_view path, int x, int y);

    const Korvo::DungeonMapData& level() const { return level_; }
    int width() const { return level_.width; }
    int height() const { return level_.height; }
    PathNode* startNode() const { return startNode_; }
    PathNode* endNode() const { return endNode_; }

    // None outside the grid.
    PathNode* PathNodeIndex(GridIndex index) const;
    bool IsValidIndex(GridIndex index) const;
    PathNode* IndexLeft(GridIndex index) const override;
    PathNode* IndexRight(GridIndex index) const override;
    PathNode* IndexUp(GridIndex index) const override;
    PathNode* IndexDown(GridIndex index) const override;
    PathNode* IndexUpLeft(GridIndex index) const override;
    PathNode* IndexUpRight(GridIndex index) const override;
    PathNode* IndexDownLeft(GridIndex index) const override;
    PathNode* IndexDownRight(GridIndex index) const override;
    // The grid of a tile: the one it was given, else the scene's; none without either.
    static RoguelikeMapController* Of(const PathNode& node);
    // The scene position of the tile "x,y", where characters and effects stand on it.
    engine::Vector3 FindIndexPosition(GridIndex index) const;

    // The square of Chebyshev radius `range` around a node, clipped to the grid, row by row
    // from the bottom, each row from the left.
    void IterateNodesInRange(const PathNode& node, int range,
                             const std::function<void(PathNode&)>& action) const;
    std::vector<PathNode*> FindAvailableNodeInRange(const PathNode& node, int range) const;
    // The nodes holding a live character, farthest from the centre first.
    std::vector<PathNode*> FindObjectInRange(const PathNode& node, int range) const;

    // The next step from one cell toward another: the second cell of the path, or `from` when
    // there is none. The goal may be occupied: next to it, the step is the goal itself. The
    // enemy AI asks with diagonal steps allowed (DiagonalMode::Diagonal); walls and occupied
    // tiles are asked at search time.
    GridIndex FindPath(GridIndex from, GridIndex to, engine::DiagonalMode diagonalMode);
    // The same between the tiles two objects stand on (their MapObject's tile, which their
    // movement keeps equal to their position); invalid when `from` stands on none.
    GridIndex FindPath(const engine::GameObject& from, const engine::GameObject& to,
                       engine::DiagonalMode diagonalMode);

    // Range markers around the player (of the object "DungeonManager"), never on its own tile.
    // False for no skill, or when there is no player to measure from.
    bool ShowSkillGrid(const SkillData* skillData);
    bool ShowSkillGrid(int range);
    void ClearSkillGrid();

    engine::GridPathFinder& pathGrid() { return pathGrid_; }

private:
    PathNode* At(int x, int y) const;
    std::vector<PathNode*> NodesInRange(const PathNode& node, int range,
                                        const std::function<bool(const PathNode&)>& test) const;
    engine::GameObject* FindPlayer() const;

    Korvo::DungeonMapData level_;
    // [x, y], column after column, as the level's own grids.
    std::vector<std::unique_ptr<PathNode>> map_;
    // A skill grid has been shown on the tiles since they were last cleared.
    bool skillGridShown_ = false;
    PathNode* startNode_ = nullptr;
    PathNode* endNode_ = nullptr;
    engine::GridPathFinder pathGrid_;
    // The quarter turns each floor template has taken so far: a template keeps its turn, so
    // the turns of its pieces add up.
    std::map<std::string, int, std::less<>> floorTurns_;
};

} // namespace vm
