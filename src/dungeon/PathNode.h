#pragma once

#include "dungeon/GridIndex.h"
#include "dungeon/RoomTypes.h"
#include "engine/GridPathFinder.h"
#include "engine/Math.h"
#include "engine/Object.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace vm {

class ItemData;
class MapObject;
class IPathGrid;
class SkillData;

// One tile of the level grid: where it is, whether it can be walked, what blocks it, what else
// stands or lies on it and which tiles surround it. It is also the node the path finder asks,
// at search time, whether it can be entered: occupants come and go every turn.
//
// The level grid owns its nodes; everyone else holds a Handle, which reads as none once the
// grid is gone.
class PathNode final : public engine::Object, public engine::IPathNode {
public:
    // An empty node; the level grid sets the tile, weighting, position, floor flag and room.
    PathNode() = default;
    // A node at a cell, at (x, y, 0).
    explicit PathNode(GridIndex index);

    // The tile's own object (a floor or wall piece).
    engine::Handle<engine::GameObject> TileRef;
    // 1 for a wall, 0 for a floor.
    float _Weighting = 0;
    // The cell as (x, y, 0): a grid position, not a scene position.
    engine::Vector3 WorldPosition;
    // Objects on the tile that do not block it.
    std::vector<engine::Handle<engine::GameObject>> sceneObjects;
    // Dead characters and opened chests lying here, in the order they came; their drops are
    // the tile's loot.
    std::vector<engine::Handle<engine::GameObject>> bodies;
    // Shown while the bodies hold any item.
    engine::Handle<engine::GameObject> itemMarker;
    Korvo::RoomType roomType = Korvo::RoomType::Normal;
    bool _IsWalkable = false;
    // The grid the node belongs to; the neighbour lookups go through it.
    engine::Handle<IPathGrid> mapController;

    // The components of WorldPosition, truncated toward zero.
    int x() const { return static_cast<int>(WorldPosition.x); }
    int y() const { return static_cast<int>(WorldPosition.y); }
    void SetX(int value) { WorldPosition.x = static_cast<float>(value); }
    void SetY(int value) { WorldPosition.y = static_cast<float>(value); }
    GridIndex Index() const { return {x(), y()}; }
    bool IsSamePos(const PathNode* other) const;
    std::string Name() const;
    // None once the tile object is gone.
    engine::GameObject* GetTile() const;
    engine::Vector3 TilePosition() const;

    // What the path finder asks.
    bool IsWalkable() const override { return _IsWalkable && !IsOccupied(); }
    float Weighting() const override { return _Weighting; }
    // Always the finder's own setting: the caller of a search picks the mode.
    engine::DiagonalMode DiagonalMode() const { return engine::DiagonalMode::UseGlobal; }

    // The one blocking occupant, none when empty (a destroyed occupant counts as none).
    engine::GameObject* occupiedObject() const;
    // Caches the occupant's MapObject as well.
    void SetOccupiedObject(engine::GameObject* object);
    MapObject* occupiedMapObject() const;
    bool IsOccupied() const { return occupiedObject() != nullptr; }
    // True, with the error "Enemy position was occupied at ..." in the log, when something
    // stands here already: a character of `prefab` must then not be made for this tile.
    bool RefuseOccupied(const std::string& prefab) const;
    bool IsAvailableSpace() const { return IsWalkable(); }
    bool IsPlayer() const;
    bool IsAttackable() const;
    bool IsInteractable() const;
    bool IsStepOnAndDestory() const;
    // The occupant when it is a character that lives; none otherwise.
    engine::GameObject* GetLiveCharacter() const;
    bool HasLiveCharacter() const { return GetLiveCharacter() != nullptr; }
    // Where a skill aims its effects: the occupant, or the tile itself.
    engine::GameObject* GetSkillTarget() const;
    // An empty tile takes only area skills; an occupied one any skill whose occupant can be
    // attacked or interacted with.
    bool IsValidFor(const SkillData* skill) const;

    // A blocking object becomes the occupant (a second one is refused with an error in the
    // log), any other joins sceneObjects; an object without a MapObject is ignored.
    void AddMapObject(engine::GameObject& object);
    // From wherever it is held: occupant, sceneObjects or bodies.
    void RemoveMapObject(engine::GameObject& object);
    // The occupant lies down as a body and the tile is free.
    void CharacterDead();
    // The occupant leaves the tile.
    void CharacterRemoved();

    void AddBody(engine::GameObject& body);
    void RemoveBody(engine::GameObject& body);
    // The items of every body, body by body in the order they came.
    std::vector<std::shared_ptr<ItemData>> GetDrops() const;
    // To the last body, unless the item lies on a body already or there is none.
    void AddDrops(std::shared_ptr<ItemData> item);
    // Shows the loot marker while there is loot, and only one.
    void RefreshMarker();

    // The neighbours; none outside the grid.
    PathNode* Left() const;
    PathNode* Right() const;
    PathNode* Up() const;
    PathNode* Down() const;
    PathNode* UpLeft() const;
    PathNode* DownLeft() const;
    PathNode* UpRight() const;
    PathNode* DownRight() const;
    // The grid the node belongs to: `mapController`, else the scene's; none without either.
    const IPathGrid* Grid() const;
    // Floor, unoccupied neighbours: Left, Right, Up, Down, DownLeft, DownRight, UpLeft, UpRight.
    std::vector<PathNode*> WalkableNearbyNodesFrom() const;
    // The two neighbours across the line from the source to this node (0 to 2 where the grid
    // ends).
    std::vector<PathNode*> PerpendicularNodesFrom(const PathNode& source) const;
    bool IsNearBy(const PathNode* node) const;

private:
    using Lookup = PathNode* (IPathGrid::*)(GridIndex) const;
    PathNode* Neighbour(Lookup lookup) const;

    engine::Handle<engine::GameObject> _occupiedObject;
    engine::Handle<MapObject> _occupiedMapObject;
};

} // namespace vm
