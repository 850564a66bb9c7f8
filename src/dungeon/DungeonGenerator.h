#pragma once

#include "dungeon/DungeonConfigData.h"
#include "dungeon/DungeonMapData.h"
#include "dungeon/DungeonRoom.h"
#include "dungeon/GridIndex.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace vm::Korvo {

// A level that could not be generated: its parameters break a rule, or the room-graph search
// ran out of effort on every start.
class DungeonGenerationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Turns the generation parameters of one dungeon level into one generated level: grows a
// critical path of rooms from the exit (or from below the boss block) to the start, adds
// branches, lays out every room's tiles and places objects, monsters and bosses. Every draw
// goes through the engine's random source.
class DungeonGenerator {
public:
    // How many candidate rooms one start of the room-graph search may try. A depth-first search
    // that walks into a pocket of its own rooms can otherwise try exponentially many.
    static constexpr int DefaultSearchBudget = 20000;
    // Starts with fresh draws before the generator gives up.
    static constexpr int DefaultMaxStarts = 5;

    // `label` names the level row in failure messages.
    explicit DungeonGenerator(const DungeonConfigData& configData, std::string label = {});

    // Generates the level. Throws DungeonGenerationError.
    DungeonMapData BuildDungeon();

    void SetSearchBudget(int steps, int maxStarts);

    // The shapes of a lone exit room, of the room below the boss block, and all fifteen.
    static const std::vector<RoomOpenDirection> RoomOpenDirectionsEnd;
    static const std::vector<RoomOpenDirection> BeforeBossRoomOpenDirectionsEnd;
    static const std::vector<RoomOpenDirection> AllRoomOpenDirections;

    // The shapes a room of shape `current` may take to grow a branch when the sides in `taken`
    // face a room or a filler: those that keep every current opening and add none toward a taken
    // side, the current shape itself included.
    static std::vector<RoomOpenDirection> ExtensionShapes(RoomOpenDirection current,
                                                          RoomOpenDirection taken);

    // What the last BuildDungeon made, for inspection.
    const DungeonConfigData& ConfigData() const { return configData; }
    const std::vector<std::unique_ptr<DungeonRoom>>& RoomList() const { return roomList; }
    const DungeonRoom* StartRoom() const { return startRoom; }
    const DungeonRoom* ExitRoom() const { return exitRoom; }
    const DungeonRoom* BossRoom() const { return bossRoom; }
    int MapWidth() const { return mapWidth; }
    int MapHeight() const { return mapHeight; }
    int StartsUsed() const { return startsUsed; }

private:
    struct SearchExhausted {};

    void Reset();
    void Generate();
    void BuildBossBlock(GridIndex centre);
    DungeonRoom& BuildRoom(RoomOpenDirection shape, GridIndex cell, int depth, bool critical,
                           int corridorLength, int wScale, int hScale);
    void UpdateDungeonArea(GridIndex cell);
    RoomOpenDirection FindPath(DungeonRoom& room, bool critical);
    std::vector<RoomOpenDirection> CandidateShapes(const DungeonRoom& room, RoomOpenDirection side,
                                                   GridIndex cell, int limit) const;
    void SetDeadEnd();
    void ExtendRooms();
    std::vector<RoomOpenDirection> GetExtenRoomTyps(const DungeonRoom& room) const;
    void TrimDown();
    void LayoutRooms();
    void PreapreResult();
    DungeonMapData TakeResult();

    int CorridorLength() const;
    bool InGrid(GridIndex cell) const;
    DungeonRoom* RoomAt(GridIndex cell) const;
    DungeonRoom*& CellAt(GridIndex cell);
    // A cell that takes no new room: it holds a room or a filler, or lies off the grid.
    bool IsTaken(GridIndex cell) const;

    DungeonConfigData configData;
    std::string label;
    int searchBudget = DefaultSearchBudget;
    int maxStarts = DefaultMaxStarts;
    int searchSteps = 0;
    int startsUsed = 0;

    int mapWidth = 0;
    int mapHeight = 0;
    // The room grid [x, y]; rooms are owned by roomList and fillers by fillers.
    std::vector<DungeonRoom*> rooms;
    std::vector<std::unique_ptr<DungeonRoom>> roomList;
    std::vector<std::unique_ptr<DungeonRoom>> fillers;
    DungeonRoom* exitRoom = nullptr;
    DungeonRoom* startRoom = nullptr;
    DungeonRoom* bossRoom = nullptr;
    GridIndex DLPos;
    GridIndex TRPos;

    Array2D<RoomOpenDirection> roomOpen;
    Array2D<int> map;
    Array2D<RoomTile> roomTiles;
    Array2D<RoomType> roomTypes;
    int worldWidth = 0;
    int worldHeight = 0;
    std::vector<std::vector<GridIndex>> objectIndex;
    std::vector<GridIndex> enemyIndex;
    std::vector<GridIndex> specialMonsterIndex;
    std::vector<GridIndex> bossIndex;
    std::vector<GridIndex> bossLockIndex;
    std::vector<FogConfig> fogIndex;
    std::vector<TrapConfig> trapIndex;
    std::vector<TreasureConfig> treasureIndex;
};

} // namespace vm::Korvo
