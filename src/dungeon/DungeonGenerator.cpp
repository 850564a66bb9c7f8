/*
 * Builds a random dungeon level as a grid of rooms and turns it into tiles. A depth-first search
 * with backtracking grows the critical path from the exit, or from the room below the boss block,
 * and the last room built becomes the start; side branches are then added. If the search spends
 * its step budget, everything is reset and tried again. After a successful search the grid is
 * trimmed, the rooms are filled and their tiles are merged into one map, and each of these steps
 * relies on the one before. The room list owns the rooms, while the grid holds plain pointers.
 */
#include "dungeon/DungeonGenerator.h"

#include "dungeon/DungeonResource.h"
#include "dungeon/LevelGeometry.h"
#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "foundation/ListExtensions.h"

#include <algorithm>
#include <cmath>

namespace vm::Korvo {

using D = RoomOpenDirection;

const std::vector<RoomOpenDirection> DungeonGenerator::RoomOpenDirectionsEnd = {D::L, D::D, D::R,
                                                                                D::T};
const std::vector<RoomOpenDirection> DungeonGenerator::BeforeBossRoomOpenDirectionsEnd = {
    D::TL, D::TD, D::TR};
const std::vector<RoomOpenDirection> DungeonGenerator::AllRoomOpenDirections = {
    D::L,  D::D,  D::DL,  D::R,  D::RL,  D::RD,  D::RDL, D::T,
    D::TL, D::TD, D::TDL, D::TR, D::TRL, D::TRD, D::TRDL};

namespace {

// Random placement may keep drawing rooms that have no space left; these two limits end the loops,
// even if fewer things were placed than asked for.
constexpr int ObjectRounds = 1000;
constexpr int EnemyFailures = 100;

// The sides in the order the path search grows them.
constexpr std::array<RoomOpenDirection, 4> SearchOrder = {D::T, D::D, D::L, D::R};

GridIndex Step(RoomOpenDirection side) {
    // T raises y and D lowers it. A value that is not a single side gives no step.
    switch (side) {
    case D::L:
        return {-1, 0};
    case D::R:
        return {1, 0};
    case D::T:
        return {0, 1};
    case D::D:
        return {0, -1};
    default:
        return {0, 0};
    }
}

// The two-opening shapes a room grown on `side` may take; each holds the opening back.
std::vector<RoomOpenDirection> GrowShapes(RoomOpenDirection side) {
    // A room grown upward needs D to lead back, so its shapes are DL, RD and TD: turn left, turn
    // right or go straight on.
    switch (side) {
    case D::T:
        return {D::DL, D::RD, D::TD};
    case D::D:
        return {D::TL, D::TD, D::TR};
    case D::L:
        return {D::RL, D::RD, D::TR};
    // Callers pass single sides only, so this case is R, and each shape holds L.
    default:
        return {D::DL, D::RL, D::TL};
    }
}

} // namespace

DungeonGenerator::DungeonGenerator(const DungeonConfigData& configData_, std::string label_)
    : configData(configData_), label(std::move(label_)) {
    configData.BossRoomScaleX = OddBossRoomScaleX(configData.BossRoomScaleX);
}

void DungeonGenerator::SetSearchBudget(int steps, int starts) {
    // Values below 1 are raised to 1, so at least one start is made and at least one room may be
    // tried.
    searchBudget = std::max(1, steps);
    maxStarts = std::max(1, starts);
}

DungeonMapData DungeonGenerator::BuildDungeon() {
    const std::string name = label.empty() ? std::string("the level") : label;
    // Parameters that break a rule are reported at once, since no number of new starts could
    // repair them.
    if (auto broken = CheckGenerationParameters(configData)) {
        throw DungeonGenerationError(
            engine::Format("Cannot generate {0}: {1}", name, broken->rule));
    }
    for (startsUsed = 1; startsUsed <= maxStarts; ++startsUsed) {
        Reset();
        try {
            Generate();
        } catch (const SearchExhausted&) {
            continue;
        }
        TrimDown();
        LayoutRooms();
        PreapreResult();
        engine::Debug::Log(engine::Format("Dungeon rooms {0}", roomList.size()));
        return TakeResult();
    }
    // The loop ends with the counter one past the limit, so it is set back to the number of starts
    // really made.
    startsUsed = maxStarts;
    throw DungeonGenerationError(engine::Format(
        "Cannot generate {0}: the room layout search gave up after {1} starts of {2} steps each",
        name, maxStarts, searchBudget));
}

void DungeonGenerator::Reset() {
    mapWidth = RoomGridSize;
    mapHeight = RoomGridSize;
    // The grid's pointers are dropped together with the rooms they refer to; a cell kept from the
    // last start would dangle.
    rooms.assign(static_cast<std::size_t>(mapWidth) * static_cast<std::size_t>(mapHeight), nullptr);
    roomList.clear();
    fillers.clear();
    exitRoom = startRoom = bossRoom = nullptr;
    searchSteps = 0;
    roomOpen = {};
    map = {};
    roomTiles = {};
    roomTypes = {};
    worldWidth = worldHeight = 0;
    objectIndex.clear();
    enemyIndex.clear();
    specialMonsterIndex.clear();
    bossIndex.clear();
    bossLockIndex.clear();
    fogIndex.clear();
    trapIndex.clear();
    treasureIndex.clear();
}

void DungeonGenerator::Generate() {
    // Halves round away from zero, so a grid 7 cells wide has its centre at 4.
    const GridIndex centre(static_cast<int>(std::lround(mapWidth / 2.0)),
                           static_cast<int>(std::lround(mapHeight / 2.0)));
    // The used area starts as this one cell and is widened with each room placed.
    DLPos = centre;
    TRPos = centre;

    DungeonRoom* root = nullptr;
    if (!configData.HasBossRoom()) {
        RoomOpenDirection shape = ListExtensions::RandomItem(RoomOpenDirectionsEnd);
        exitRoom = &BuildRoom(shape, centre, 0, true, -1, 1, 1);
        exitRoom->SetRoomType(RoomType::Exit);
        root = exitRoom;
    } else {
        BuildBossBlock(centre);
        // BuildBossBlock adds the room below the boss last, and the path grows from there, not
        // from the exit.
        root = roomList.back().get();
    }

    FindPath(*root, true);
    // A critical path that never left its root has no start apart from the exit: start again.
    if (roomList.back().get() == root) {
        throw SearchExhausted{};
    }
    // The search leaves the deepest room of the critical path at the back of the list. This must
    // be read before ExtendRooms appends branch rooms.
    startRoom = roomList.back().get();
    startRoom->SetRoomType(RoomType::Start);

    ExtendRooms();
}

void DungeonGenerator::BuildBossBlock(GridIndex centre) {
    const int sx = configData.BossRoomScaleX;
    const int sy = configData.BossRoomScaleY;
    // The block sits right above the centre cell and is centred on its column. With scale 3 x 2
    // and centre (10, 10), it covers x 9 to 11 and y 11 to 12, the exit is at (10, 13) and the
    // path begins at (10, 10).
    const GridIndex lowerLeft(centre.x - (sx - 1) / 2, centre.y + 1);

    // The boss room is already joined above and below, so its two openings need no search.
    bossRoom = &BuildRoom(D::TD, lowerLeft, 0, true, configData.BossRoomCorridorLength, sx, sy);
    bossRoom->SetRoomType(RoomType::Boss);
    bossRoom->connectedTop = true;
    bossRoom->connectedDown = true;

    // Fillers take every cell of the block, the boss room's own cell too; they open toward
    // their neighbours inside the block, and the two centre cells mark where corridors attach.
    for (int i = 0; i < sx; ++i) {
        for (int j = 0; j < sy; ++j) {
            const GridIndex cell(lowerLeft.x + i, lowerLeft.y + j);
            RoomOpenDirection shape;
            // This test comes first, so in a block one cell high the centre cell gets the lower
            // mark only.
            if (cell.x == centre.x && j == 0) {
                shape = D::E_C_TRL;
            } else if (cell.x == centre.x && j == sy - 1 && sy > 1) {
                shape = D::E_C_RDL;
            } else {
                shape = D::E_TRDL;
                // Cells at the rim lose the sides that face out of the block: the lower left
                // corner keeps just T and R of the four.
                if (i == 0) {
                    shape &= ~D::L;
                }
                if (i == sx - 1) {
                    shape &= ~D::R;
                }
                if (j == 0) {
                    shape &= ~D::D;
                }
                if (j == sy - 1) {
                    shape &= ~D::T;
                }
            }
            fillers.push_back(std::make_unique<DungeonRoom>(shape));
            // This also replaces the boss room's own cell, so a grid lookup inside the block finds
            // a filler; the boss room itself is reached through bossRoom or the room list.
            CellAt(cell) = fillers.back().get();
            UpdateDungeonArea(cell);
        }
    }

    exitRoom = &BuildRoom(D::D, GridIndex(centre.x, centre.y + sy + 1), 0, true, -1, 1, 1);
    exitRoom->SetRoomType(RoomType::Exit);
    exitRoom->connectedDown = true;

    // All three shapes contain T, which joins the boss block, so exactly one side is left for the
    // critical path to grow from.
    RoomOpenDirection shape = ListExtensions::RandomItem(BeforeBossRoomOpenDirectionsEnd);
    DungeonRoom& below = BuildRoom(shape, centre, 0, true, -1, 1, 1);
    below.connectedTop = true;
}

int DungeonGenerator::CorridorLength() const {
    return engine::Random::Range(configData.CorridorLengthMin, configData.CorridorLengthMax);
}

DungeonRoom& DungeonGenerator::BuildRoom(RoomOpenDirection shape, GridIndex cell, int depth,
                                         bool critical, int corridorLength, int wScale,
                                         int hScale) {
    // A length of -1 asks for a random one; the boss room passes its configured length instead.
    if (corridorLength == -1) {
        corridorLength = CorridorLength();
    }
    // Rooms are held by unique_ptr, so references to them stay valid when the list grows during
    // the recursive search.
    roomList.push_back(std::make_unique<DungeonRoom>(configData, corridorLength, shape, cell, depth,
                                                     critical, wScale, hScale));
    DungeonRoom& room = *roomList.back();
    CellAt(cell) = &room;
    UpdateDungeonArea(cell);
    return room;
}

void DungeonGenerator::UpdateDungeonArea(GridIndex cell) {
    // The area only widens: a room that the search takes back does not shrink it again.
    DLPos = GridIndex(std::min(DLPos.x, cell.x), std::min(DLPos.y, cell.y));
    TRPos = GridIndex(std::max(TRPos.x, cell.x), std::max(TRPos.y, cell.y));
}

bool DungeonGenerator::InGrid(GridIndex cell) const {
    return cell.x >= 0 && cell.y >= 0 && cell.x < mapWidth && cell.y < mapHeight;
}

// Null stands for both an empty cell and one outside the grid; use IsTaken where the two must be
// told apart.
DungeonRoom* DungeonGenerator::RoomAt(GridIndex cell) const {
    if (!InGrid(cell)) {
        return nullptr;
    }
    return rooms[static_cast<std::size_t>(cell.x) * static_cast<std::size_t>(mapHeight) +
                 static_cast<std::size_t>(cell.y)];
}

DungeonRoom*& DungeonGenerator::CellAt(GridIndex cell) {
    // No bounds test here: the cell must lie inside the grid. The layout is column after column,
    // as in RoomAt, and the two must stay alike.
    return rooms[static_cast<std::size_t>(cell.x) * static_cast<std::size_t>(mapHeight) +
                 static_cast<std::size_t>(cell.y)];
}

bool DungeonGenerator::IsTaken(GridIndex cell) const {
    // Cells outside the grid count as taken, which is what keeps paths from leaving it.
    return !InGrid(cell) || RoomAt(cell);
}

// Tries to grow a room on each open side that is not joined yet and returns the sides that ended
// up joined. The caller compares this with the room's openings: a room open to R and L that gets
// back only R has failed and is taken out again.
RoomOpenDirection DungeonGenerator::FindPath(DungeonRoom& room, bool critical) {
    const int limit = critical ? configData.CriticalPathDepth : configData.ExtendedPathDepth;
    RoomOpenDirection joined = D::None;
    for (RoomOpenDirection side : SearchOrder) {
        if (!HasAny(room.openDirection, side)) {
            continue;
        }
        if (room.IsConnected(side)) {
            joined |= side;
            continue;
        }
        const GridIndex cell = room.index + Step(side);
        for (RoomOpenDirection shape : CandidateShapes(room, side, cell, limit)) {
            // The count runs over the whole start, taken-back rooms and side branches included, so
            // it bounds the total work and not the depth.
            if (++searchSteps > searchBudget) {
                throw SearchExhausted{};
            }
            DungeonRoom& next = BuildRoom(shape, cell, room.depth + 1, critical, -1, 1, 1);
            next.SetConnected(Opposite(side), true);
            room.SetConnected(side, true);
            // The path has reached its full depth. This room's only opening leads back, so there
            // is nothing more to grow.
            if (next.depth >= limit) {
                SetDeadEnd();
                joined |= side;
                break;
            }
            if (FindPath(next, critical) == next.openDirection) {
                SetDeadEnd();
                joined |= side;
                break;
            }
            // Take the room back; the link flag toward it stays, which only ever matters for
            // a side that then fails as a whole.
            CellAt(cell) = nullptr;
            // A failed call has already removed whatever it built beyond this room, so the last
            // entry is the room just tried.
            roomList.pop_back();
        }
    }
    return joined;
}

std::vector<RoomOpenDirection> DungeonGenerator::CandidateShapes(const DungeonRoom& room,
                                                                 RoomOpenDirection side,
                                                                 GridIndex cell, int limit) const {
    if (IsTaken(cell)) {
        return {};
    }
    const RoomOpenDirection back = Opposite(side);
    // The last room of a path gets only the opening back, which closes it. With a limit of 5, a
    // room at depth 4 is followed by such an end room.
    if (room.depth + 1 >= limit) {
        return {back};
    }
    std::vector<RoomOpenDirection> shapes = GrowShapes(side);
    // Never open toward a neighbour that already opens toward this cell.
    for (RoomOpenDirection toward : {D::L, D::R, D::T, D::D}) {
        if (toward == back) {
            continue;
        }
        const DungeonRoom* neighbour = RoomAt(cell + Step(toward));
        // A neighbour that does not open this way is not filtered here; a shape toward it fails
        // one level deeper, where its cell is found taken.
        if (neighbour && HasAny(neighbour->openDirection, Opposite(toward))) {
            std::erase_if(shapes, [toward](RoomOpenDirection s) { return HasAny(s, toward); });
        }
    }
    // The caller tries the shapes in turn, so the shuffle is what makes the layout random.
    ListExtensions::Shuffle(shapes);
    return shapes;
}

void DungeonGenerator::SetDeadEnd() {
    roomList.back()->SetDeadEnd(true);
}

void DungeonGenerator::ExtendRooms() {
    if (configData.ExtendedPathDepth < 1) {
        return;
    }
    // Rooms added now are not extended themselves; the first room built and the start room
    // are not extended at all.
    std::vector<DungeonRoom*> built;
    built.reserve(roomList.size());
    for (const auto& room : roomList) {
        built.push_back(room.get());
    }
    // Starts at 1 and stops before the last entry: of 6 rooms, those at 1 to 4 are considered.
    for (std::size_t i = 1; i + 1 < built.size(); ++i) {
        DungeonRoom& room = *built[i];
        if (&room == bossRoom || (configData.HasBossRoom() && &room == exitRoom)) {
            continue;
        }
        std::vector<RoomOpenDirection> shapes = GetExtenRoomTyps(room);
        if (shapes.empty()) {
            continue;
        }
        room.openDirection = ListExtensions::RandomItem(shapes);
        // Sides where no branch could grow are closed again. If an RL room draws TRL and the top
        // fails, FindPath returns RL and the room keeps its old shape.
        room.openDirection &= FindPath(room, false);
    }
}

std::vector<RoomOpenDirection> DungeonGenerator::ExtensionShapes(RoomOpenDirection current,
                                                                 RoomOpenDirection taken) {
    std::vector<RoomOpenDirection> shapes;
    for (RoomOpenDirection shape : AllRoomOpenDirections) {
        // The current shape qualifies too: drawn, it leaves the room as it is and grows no
        // branch, which keeps branches as rare as the row's depth asks.
        const RoomOpenDirection added = shape & ~current;
        if (HasAll(shape, current) && !HasAny(added, taken)) {
            shapes.push_back(shape);
        }
    }
    return shapes;
}

std::vector<RoomOpenDirection> DungeonGenerator::GetExtenRoomTyps(const DungeonRoom& room) const {
    RoomOpenDirection taken = D::None;
    for (RoomOpenDirection side : SearchOrder) {
        // Sides already joined to a neighbour are found taken as well, which does no harm because
        // only added sides are tested against this set.
        if (IsTaken(room.index + Step(side))) {
            taken |= side;
        }
    }
    return ExtensionShapes(room.openDirection, taken);
}

void DungeonGenerator::TrimDown() {
    // Both corners are inclusive, hence the + 1: corners (3, 4) and (8, 6) give a grid of 6 x 3,
    // and a room at (5, 4) moves to (2, 0).
    const int w = TRPos.x - DLPos.x + 1;
    const int h = TRPos.y - DLPos.y + 1;
    std::vector<DungeonRoom*> trimmed(static_cast<std::size_t>(w) * static_cast<std::size_t>(h),
                                      nullptr);
    roomOpen = Array2D<RoomOpenDirection>(w, h, D::None);
    for (int i = 0; i < w; ++i) {
        for (int j = 0; j < h; ++j) {
            if (DungeonRoom* room = RoomAt(DLPos + GridIndex(i, j))) {
                trimmed[static_cast<std::size_t>(i) * static_cast<std::size_t>(h) +
                        static_cast<std::size_t>(j)] = room;
                // Fillers are in the grid, so their shapes reach roomOpen too and every cell of
                // the boss block is recorded there.
                roomOpen(i, j) = room->openDirection;
            }
        }
    }
    // Changed only after the copy, because RoomAt uses the old height to find a cell.
    mapWidth = w;
    mapHeight = h;
    rooms = std::move(trimmed);
    for (const auto& room : roomList) {
        room->index -= DLPos;
        room->UpdateWorldIndex();
        room->LayoutSapceAndCorridors();
        room->FindCorners();
    }
    TRPos -= DLPos;
    DLPos = GridIndex::zero();
}

void DungeonGenerator::LayoutRooms() {
    // A level of one or two rooms gets no objects or monsters. Boss levels have more rooms than
    // that, so their bosses are still placed below.
    if (roomList.size() < 3) {
        return;
    }
    std::vector<DungeonRoom*> candidates;
    for (const auto& room : roomList) {
        // Start, exit and boss rooms are left out, so objects and ordinary monsters never land in
        // them.
        if (room->roomType() == RoomType::Normal) {
            candidates.push_back(room.get());
        }
    }
    if (!candidates.empty()) {
        int remaining = configData.ObjectCount;
        for (int round = 0; remaining > 0 && round < ObjectRounds; ++round) {
            DungeonRoom* room = ListExtensions::RandomItem(candidates);
            int size = engine::Random::Range(1, 4);
            // The remaining count drops by what the room reports, and the min keeps a group from
            // exceeding it: with 2 left and a size of 3, 2 are requested.
            remaining -= room->SetObjects(std::min(remaining, size));
        }
        auto placeMonsters = [&](int count, bool special) {
            // Failures add up over one call and are not cleared by a success; the special monsters
            // start again from 0.
            int failures = 0;
            while (count > 0 && failures < EnemyFailures) {
                DungeonRoom* room = ListExtensions::RandomItem(candidates);
                if (room->SetEnemies(special)) {
                    --count;
                } else {
                    ++failures;
                }
            }
        };
        placeMonsters(configData.EnemyCount, false);
        placeMonsters(configData.SpecialMosterCount, true);
    }
    if (bossRoom) {
        bossRoom->SetBosses(configData.BossCount, configData.BossSpacing);
    }
}

void DungeonGenerator::PreapreResult() {
    // From here on sizes are in tiles: 6 x 3 rooms of 10 x 8 tiles make a world of 60 x 24.
    worldWidth = mapWidth * configData.RoomWidth;
    worldHeight = mapHeight * configData.RoomHeight;
    roomTiles = Array2D<RoomTile>(worldWidth, worldHeight, RoomTile::Wall);
    roomTypes = Array2D<RoomType>(worldWidth, worldHeight, RoomType::Normal);
    auto append = [](auto& to, const auto& from) {
        to.insert(to.end(), from.begin(), from.end());
    };
    // Only listed rooms are drawn, not the fillers. Where two rooms' tiles overlap, the later one
    // in the list wins, and tiles no room covers remain walls.
    for (const auto& room : roomList) {
        const Array2D<RoomTile> labels = room->FindLabeledSpace(false);
        for (int x = 0; x < labels.width(); ++x) {
            for (int y = 0; y < labels.height(); ++y) {
                const int wx = room->worldIndex.x + x;
                const int wy = room->worldIndex.y + y;
                // A room's tiles that fall outside the world are dropped.
                if (roomTiles.Contains(wx, wy)) {
                    roomTiles(wx, wy) = labels(x, y);
                    roomTypes(wx, wy) = room->roomType();
                }
            }
        }
        append(objectIndex, room->objectIndex);
        append(enemyIndex, room->enemyIndex);
        append(bossIndex, room->bossIndex);
        append(bossLockIndex, room->bossLockIndex);
        append(specialMonsterIndex, room->specialMonsterIndex);
        if (room->fogConfig) {
            fogIndex.push_back(*room->fogConfig);
        }
        if (room->trapConfig) {
            trapIndex.push_back(*room->trapConfig);
        }
        if (room->hasTreasure && room->treasureConfig) {
            treasureIndex.push_back(*room->treasureConfig);
        }
    }
    // Built last, since it needs the tiles of all rooms.
    map = DungeonResource(roomTiles, worldWidth, worldHeight).Build();
}

DungeonMapData DungeonGenerator::TakeResult() {
    DungeonMapData result;
    result.width = worldWidth;
    result.height = worldHeight;
    result.map = std::move(map);
    result.roomTypes = std::move(roomTypes);
    result.roomOpen = std::move(roomOpen);
    // After trimming, these count the rooms in the used area, the size that a run's visit map must
    // have.
    result.numberOfRoomX = mapWidth;
    result.numberOfRoomY = mapHeight;
    result.roomWidth = configData.RoomWidth;
    result.roomHeight = configData.RoomHeight;
    // The large grids and lists are moved out, so the generator no longer holds them; the next
    // BuildDungeon resets those members before using them.
    result.roomTiles = std::move(roomTiles);
    result.startIndex = startRoom->Center();
    result.endIndex = exitRoom->Center();
    result.enemyIndex = std::move(enemyIndex);
    result.bossIndex = std::move(bossIndex);
    result.specialMosnterIndex = std::move(specialMonsterIndex);
    result.objectIndex = std::move(objectIndex);
    result.fogIndex = std::move(fogIndex);
    result.treasureIndex = std::move(treasureIndex);
    result.trapIndex = std::move(trapIndex);
    result.bossLock = std::move(bossLockIndex);
    return result;
}

} // namespace vm::Korvo
