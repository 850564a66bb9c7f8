/*
 * Holds one room of a level: its carved tiles and the places of its objects, monsters, bosses and
 * doors. Tiles are indexed within the room, while stored places are world tiles offset by
 * worldIndex, so UpdateWorldIndex has to run before anything is placed. The room type must be set
 * before the corridors are carved, carving must precede SetEnemies, and FindCorners must precede
 * SetObjects. FindLabeledSpace merges tiles and places into one grid, both to find free tiles for
 * monsters and, as a last step, to settle fog, trap and treasure.
 */
#include "dungeon/DungeonRoom.h"

#include "engine/Random.h"
#include "foundation/ListExtensions.h"
#include "foundation/Utils.h"

#include <algorithm>
#include <cmath>

namespace vm::Korvo {

namespace {

// Bounds the random search in SetEnemies, so a crowded room ends in failure instead of an endless
// loop.
constexpr int EnemyTries = 30;

} // namespace

DungeonRoom::DungeonRoom(const DungeonConfigData& data_, int corridorLength_,
                         RoomOpenDirection openDirection_, GridIndex index_, int depth_,
                         bool criticalPath_, int wScale_, int hScale_)
    : data(data_) {
    roomWidth = wScale_ * data.RoomWidth;
    roomHeight = hScale_ * data.RoomHeight;
    corridorWidth = data.CorridorWidth;
    treasureRate = data.TreasureRate;
    warFogRate = data.WarFogRate;
    // Drawn for every room built, also for those the path search later takes back, so the
    // order of these two draws is part of what a seed gives.
    hasFallingTrap = Utils::TakeChance(data.FallingTrapRate, 100);
    isChestMonster = Utils::TakeChance(data.ChestMonsterRate, 100);
    index = index_;
    corridorLength = corridorLength_;
    openDirection = openDirection_;
    depth = depth_;
    criticalPath = criticalPath_;
    wScale = wScale_;
    hScale = hScale_;
    // The open space is what remains after a margin of corridorLength on both sides: a room 20
    // wide with corridors of 4 has a space 12 wide.
    spaceWidth = roomWidth - 2 * corridorLength;
    spaceHeight = roomHeight - 2 * corridorLength;
    maxEnemies = CalculateNumberOfEnemy(spaceWidth, spaceHeight);
    // The room starts as solid wall; LayoutSapceAndCorridors later carves it open.
    tiles = Array2D<RoomTile>(roomWidth, roomHeight, RoomTile::Wall);
}

// A filler carries only a shape and the Dummy type. It makes no chance draws, so creating one does
// not shift the random sequence.
DungeonRoom::DungeonRoom(RoomOpenDirection openDirection_)
    : openDirection(openDirection_), roomType_(RoomType::Dummy) {}

int DungeonRoom::CalculateNumberOfEnemy(int spaceWidth, int spaceHeight) {
    // A space of 12 by 12 gives 22 / 3, floored to 7. A space of 3 by 3 would give 1 and is raised
    // to the minimum of 2.
    return std::max(2, static_cast<int>(std::floor((spaceWidth + spaceHeight - 2) / 3.0)));
}

void DungeonRoom::SetRoomType(RoomType type) {
    roomType_ = type;
    // On a dead end this draws the treasure chance again, because only a Normal room may hold one;
    // elsewhere it changes nothing.
    UpdateHasTreasure();
}

void DungeonRoom::SetDeadEnd(bool value) {
    isDeadEnd_ = value;
    if (value) {
        UpdateHasTreasure();
    }
}

void DungeonRoom::UpdateHasTreasure() {
    if (!isDeadEnd_) {
        return;
    }
    // The chance is drawn only for a Normal room. Each call on such a dead end is a new draw that
    // replaces the former result, so extra calls alter what a seed gives.
    hasTreasure = roomType_ == RoomType::Normal && Utils::TakeChance(treasureRate, 100);
}

bool DungeonRoom::IsConnected(RoomOpenDirection side) const {
    switch (side) {
    case RoomOpenDirection::L:
        return connectedLeft;
    case RoomOpenDirection::R:
        return connectedRight;
    case RoomOpenDirection::T:
        return connectedTop;
    case RoomOpenDirection::D:
        return connectedDown;
    // Takes exactly one side. A combined shape such as L with R lands here and reads as not
    // connected; SetConnected ignores it likewise.
    default:
        return false;
    }
}

void DungeonRoom::SetConnected(RoomOpenDirection side, bool value) {
    switch (side) {
    case RoomOpenDirection::L:
        connectedLeft = value;
        break;
    case RoomOpenDirection::R:
        connectedRight = value;
        break;
    case RoomOpenDirection::T:
        connectedTop = value;
        break;
    case RoomOpenDirection::D:
        connectedDown = value;
        break;
    default:
        break;
    }
}

GridIndex DungeonRoom::Center() const {
    // Integer halves: in a room 20 wide the centre is local column 10, the right one of the middle
    // pair.
    return worldIndex + GridIndex(roomWidth / 2, roomHeight / 2);
}

void DungeonRoom::UpdateWorldIndex() {
    // index counts grid cells while roomWidth spans wScale of them, so the division brings it back
    // to one cell. With cells of 20 tiles, wScale 3 and index.x 2, this is 60 * 2 / 3 = 40.
    worldIndex = GridIndex(roomWidth * index.x / wScale, roomHeight * index.y / hScale);
}

void DungeonRoom::LayoutSapceAndCorridors() {
    const int W = roomWidth;
    const int H = roomHeight;
    const int L = corridorLength;
    const int CW = corridorWidth;
    auto carve = [&](int x, int y) {
        if (tiles.Contains(x, y)) {
            tiles(x, y) = RoomTile::Empty;
        }
    };

    for (int x = L; x < W - L; ++x) {
        for (int y = L; y < H - L; ++y) {
            carve(x, y);
        }
    }

    // A multi-cell room an even number of cells across has no middle cell; its corridors sit
    // half a cell off so that they still meet the corridors of the neighbouring cells.
    const int a = wScale % 2 == 0 ? (W / wScale) / 2 : 0;
    const int b = hScale % 2 == 0 ? (H / hScale) / 2 : 0;
    // Centres a corridor of CW tiles. W 20 and CW 2 give 9, so columns 9 and 10. A room two cells
    // wide has W 40 and gives 19, less a = 10, again 9: the middle of its left cell.
    const int x0 = static_cast<int>(std::floor((W - 2 * CW) * 0.5 + CW * 0.5)) - a;
    const int y0 = static_cast<int>(std::floor((H - 2 * CW) * 0.5 + CW * 0.5)) - b;

    // The top side is the high end of y. The strip runs from the room's edge to the open space, so
    // it joins the neighbour's corridor to this interior.
    if (HasAny(openDirection, RoomOpenDirection::T)) {
        for (int x = x0; x < x0 + CW; ++x) {
            for (int y = H - 1; y >= H - L; --y) {
                carve(x, y);
            }
            // Adds one lock tile per corridor column and appends to the list, so the layout should
            // run once, with the type and worldIndex already set.
            if (roomType_ == RoomType::Boss) {
                // The row where the corridor toward the exit leaves the boss room: its doors.
                bossLockIndex.push_back(worldIndex + GridIndex(x, H - L));
            }
        }
    }
    if (HasAny(openDirection, RoomOpenDirection::D)) {
        for (int x = x0; x < x0 + CW; ++x) {
            for (int y = 0; y < L; ++y) {
                carve(x, y);
            }
        }
    }
    if (HasAny(openDirection, RoomOpenDirection::L)) {
        for (int y = y0; y < y0 + CW; ++y) {
            for (int x = 0; x < L; ++x) {
                carve(x, y);
            }
        }
    }
    if (HasAny(openDirection, RoomOpenDirection::R)) {
        for (int y = y0; y < y0 + CW; ++y) {
            for (int x = W - 1; x >= W - L; --x) {
                carve(x, y);
            }
        }
    }
}

// Picks the corner size from the open space, from 0 in a space too small for objects up to 3. Size
// 3 needs a width above 8 and a height of at least 8: 9 by 8 gives 3, but 8 by 9 gives 2.
int DungeonRoom::CornerArea() const {
    const int sw = spaceWidth;
    const int sh = spaceHeight;
    if (sw > 8) {
        if (sh >= 8) {
            return 3;
        }
        if (sh >= 5) {
            return 2;
        }
        return sh >= 3 ? 1 : 0;
    }
    if (sw >= 5) {
        if (sh > 4) {
            return 2;
        }
        return sh >= 3 ? 1 : 0;
    }
    if (sw >= 3) {
        return sh > 2 ? 1 : 0;
    }
    return 0;
}

void DungeonRoom::FindCorners() {
    const int W = roomWidth;
    const int H = roomHeight;
    const int L = corridorLength;
    const int s = CornerArea();
    std::vector<GridIndex> lowerLeft, lowerRight, upperLeft, upperRight;
    if (s > 0) {
        // Each of these loops begins at the tile deepest in its corner and works inward.
        // SetObjects keeps the front of the list, so a shortened corner still fills from the
        // walls.
        for (int x = L; x <= L + s - 1; ++x) {
            for (int y = L; y <= L + s - 1; ++y) {
                lowerLeft.push_back(worldIndex + GridIndex(x, y));
            }
        }
        for (int x = W - L - 1; x >= W - L - 1 - s; --x) {
            for (int y = L; y <= L + s - 1; ++y) {
                lowerRight.push_back(worldIndex + GridIndex(x, y));
            }
        }
        for (int x = L; x <= L + s - 1; ++x) {
            for (int y = H - L - 1; y >= H - L - s; --y) {
                upperLeft.push_back(worldIndex + GridIndex(x, y));
            }
        }
        for (int x = W - L - 1; x >= W - L - 1 - s; --x) {
            for (int y = H - L - 1; y >= H - L - s; --y) {
                upperRight.push_back(worldIndex + GridIndex(x, y));
            }
        }
    }
    // All four lists are stored even when the corner size is 0 and they are empty. Shuffling them
    // decides the order in which SetObjects uses the corners.
    cronerIndex.clear();
    cronerIndex.push_back(std::move(upperLeft));
    cronerIndex.push_back(std::move(upperRight));
    cronerIndex.push_back(std::move(lowerLeft));
    cronerIndex.push_back(std::move(lowerRight));
    ListExtensions::Shuffle(cronerIndex);
}

int DungeonRoom::SetObjects(int n) {
    if (n <= 0 || cronerIndex.empty()) {
        // With no corner left the whole request is reported as placed, so a caller that subtracts
        // the result from its total reaches zero.
        return n;
    }
    std::vector<GridIndex> corner = std::move(cronerIndex.front());
    // Each corner is used once, even when only part of it is filled. For a corner of 9 tiles, a
    // request of 5 fills 5 and returns 5; a request of 12 returns 9.
    cronerIndex.erase(cronerIndex.begin());
    if (static_cast<int>(corner.size()) > n) {
        corner.resize(static_cast<std::size_t>(n));
    }
    int placed = static_cast<int>(corner.size());
    objectIndex.push_back(std::move(corner));
    return placed;
}

bool DungeonRoom::SetEnemies(bool special) {
    // The limit counts ordinary monsters only: special ones never add to it, but they too are
    // refused once it is reached.
    if (static_cast<int>(enemyIndex.size()) >= maxEnemies) {
        return false;
    }
    const int L = corridorLength;
    // Nothing is placed between the tries, so one labelling serves all of them.
    const Array2D<RoomTile> labels = FindLabeledSpace(true);
    for (int attempt = 0; attempt < EnemyTries; ++attempt) {
        int x = engine::Random::Range(L, roomWidth - L - 1);
        int y = engine::Random::Range(L, roomHeight - L - 1);
        // Empty means carved and free of objects, chest and monsters. Before the room is carved
        // every tile is Wall, so all tries would fail.
        if (labels.Contains(x, y) && labels(x, y) == RoomTile::Empty) {
            (special ? specialMonsterIndex : enemyIndex).push_back(worldIndex + GridIndex(x, y));
            return true;
        }
    }
    return false;
}

void DungeonRoom::SetBosses(int count, int space) {
    const GridIndex c = Center();
    // Spreads the bosses in a row about the centre. With the centre at x 30, three bosses 4 apart
    // stand at 26, 30 and 34; two bosses 3 apart start at 30 - 1 and stand at 29 and 32.
    const int first = c.x - static_cast<int>(std::floor((count - 1) * 0.5 * space));
    for (int i = 0; i < count; ++i) {
        bossIndex.emplace_back(first + i * space, c.y);
    }
}

void DungeonRoom::Label(Array2D<RoomTile>& labels, GridIndex world, RoomTile label) const {
    const GridIndex local = world - worldIndex;
    // Places are stored in world tiles, so they are shifted back first; one outside this room is
    // skipped.
    if (labels.Contains(local.x, local.y)) {
        labels(local.x, local.y) = label;
    }
}

// With necessary true this only reads the room. With false it is the closing pass, which may draw
// the fog chance, empties enemyIndex if fog comes, and fills the configs, so it belongs after all
// placing. Later labels overwrite earlier ones on the same tile.
Array2D<RoomTile> DungeonRoom::FindLabeledSpace(bool necessary) {
    Array2D<RoomTile> labels = tiles;
    for (const auto& group : objectIndex) {
        for (auto tile : group) {
            Label(labels, tile, RoomTile::Object);
        }
    }
    if (!necessary) {
        for (auto tile : bossIndex) {
            Label(labels, tile, RoomTile::Boss);
        }
        for (auto tile : bossLockIndex) {
            Label(labels, tile, RoomTile::BossLock);
        }
        // The fog takes the room's monsters; they appear when it springs its ambush.
        if (enemyIndex.size() >= 2 && Utils::TakeChance(warFogRate, 100)) {
            fogConfig =
                FogConfig{Center(), roomWidth, roomHeight, {}, static_cast<int>(enemyIndex.size())};
            // The count above must be taken before this clear. Afterwards the loop at the end
            // finds no ordinary monsters to label, while special monsters stay visible.
            enemyIndex.clear();
        }
        if (hasFallingTrap) {
            trapConfig = TrapConfig{Center(), roomWidth, roomHeight, data.FallingTrapTriggerRate,
                                    data.FallingTrapObjectId};
        }
        if (hasTreasure) {
            treasureConfig = TreasureConfig{Center(), openDirection, isChestMonster};
        }
    }
    // Done in both modes, so that SetEnemies never puts a monster on the chest's tile.
    if (hasTreasure) {
        Label(labels, Center(), RoomTile::Chest);
    }
    for (auto tile : specialMonsterIndex) {
        Label(labels, tile, RoomTile::Enemy);
    }
    for (auto tile : enemyIndex) {
        Label(labels, tile, RoomTile::Enemy);
    }
    return labels;
}

} // namespace vm::Korvo
