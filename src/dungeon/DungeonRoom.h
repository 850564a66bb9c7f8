#pragma once

#include "dungeon/Array2D.h"
#include "dungeon/DungeonConfigData.h"
#include "dungeon/DungeonMapData.h"
#include "dungeon/GridIndex.h"
#include "dungeon/RoomTypes.h"

#include <optional>
#include <vector>

namespace vm::Korvo {

// One room of the generator's room grid: its cell, shape and size, the floor it carves, its
// corner areas and the tiles handed out for objects, monsters and bosses. Every tile a room
// hands out is a world tile of the whole level.
class DungeonRoom {
public:
    using RoomOpenDirection = Korvo::RoomOpenDirection;
    using RoomType = Korvo::RoomType;

    // A room of the room graph. Draws its falling-trap and chest-monster chances at once.
    DungeonRoom(const DungeonConfigData& data, int corridorLength, RoomOpenDirection openDirection,
                GridIndex index, int depth, bool criticalPath, int wScale, int hScale);
    // A filler cell of the boss block.
    explicit DungeonRoom(RoomOpenDirection openDirection);

    RoomType roomType() const { return roomType_; }
    // Also settles the treasure again (only a Normal dead end may hold one).
    void SetRoomType(RoomType type);
    bool isDeadEnd() const { return isDeadEnd_; }
    // Marking a dead end draws its treasure chance again.
    void SetDeadEnd(bool value);

    bool IsConnected(RoomOpenDirection side) const;
    void SetConnected(RoomOpenDirection side, bool value);

    GridIndex Center() const;
    void UpdateWorldIndex();
    GridIndex WorldIndexForTile(int x, int y) const { return worldIndex + GridIndex(x, y); }
    void UpdateHasTreasure();

    void LayoutSapceAndCorridors();
    void FindCorners();
    // The side of each corner area, from the size of the open space.
    int CornerArea() const;

    // Places one object group of up to n tiles in an unused corner; returns how many objects
    // the caller may count as done.
    int SetObjects(int n);
    // Places one ordinary or special monster on a free floor tile of the space.
    bool SetEnemies(bool special);
    void SetBosses(int count, int space);
    // The tile labels with the room's placements on them. The final labelling
    // (necessary = false) also decides the war fog and makes the fog, trap and treasure records.
    Array2D<RoomTile> FindLabeledSpace(bool necessary);

    static int CalculateNumberOfEnemy(int spaceWidth, int spaceHeight);

    GridIndex index;
    int roomWidth = 0;
    int roomHeight = 0;
    int corridorLength = 0;
    int corridorWidth = 0;
    RoomOpenDirection openDirection = RoomOpenDirection::None;
    int depth = 0;
    bool criticalPath = false;
    GridIndex worldIndex;
    Array2D<RoomTile> tiles;
    std::vector<std::vector<GridIndex>> objectIndex;
    std::vector<GridIndex> enemyIndex;
    std::vector<GridIndex> specialMonsterIndex;
    std::vector<GridIndex> bossIndex;
    std::vector<GridIndex> bossLockIndex;
    std::optional<FogConfig> fogConfig;
    std::optional<TrapConfig> trapConfig;
    std::optional<TreasureConfig> treasureConfig;
    bool hasTreasure = false;
    int wScale = 1;
    int hScale = 1;
    bool connectedLeft = false;
    bool connectedRight = false;
    bool connectedTop = false;
    bool connectedDown = false;
    bool isChestMonster = false;
    int treasureRate = 0;
    int warFogRate = 0;
    bool hasFallingTrap = false;
    int maxEnemies = 0;
    std::vector<std::vector<GridIndex>> cronerIndex;
    int spaceWidth = 0;
    int spaceHeight = 0;
    DungeonConfigData data;

private:
    void Label(Array2D<RoomTile>& labels, GridIndex world, RoomTile label) const;

    RoomType roomType_ = RoomType::Normal;
    bool isDeadEnd_ = false;
};

} // namespace vm::Korvo
