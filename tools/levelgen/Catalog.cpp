/*
 * Builds a level for each pairing of row and seed and writes one text line for each, with counts
 * and two hashes. WriteCatalog checks the row's geometry, seeds the random generator, builds the
 * level and lets WriteLevel finish the line it has begun. HashText gathers values as text for the
 * hashes. MapHash covers the shape and PlacesHash what stands in it, so a changed line shows which
 * of the two moved.
 */
#include "Catalog.h"

#include "dungeon/DungeonGenerator.h"
#include "dungeon/DungeonMapData.h"
#include "dungeon/LevelGeometry.h"
#include "dungeon/LevelRows.h"
#include "engine/Random.h"

#include <iomanip>
#include <ostream>
#include <sstream>
#include <string>

namespace levelgen {

namespace {

namespace K = vm::Korvo;

// Hashes are taken over a text of the values, so that they are the same on every machine
// whatever its byte order or the sizes of its types.
class HashText {
public:
    HashText& operator<<(int value) {
        // The other overloads end here. The comma closes each number: 1 and 23 give "1,23,", while
        // 12 and 3 give "12,3,".
        text_ += std::to_string(value);
        text_ += ',';
        return *this;
    }
    HashText& operator<<(vm::GridIndex at) { return *this << at.x << at.y; }
    // A grid column by column; its cells are numbers or enumerations.
    template <class T>
    HashText& operator<<(const vm::Array2D<T>& grid) {
        // Only the cells are written, not the size of the grid. The order of the loops is part of
        // the hash, so swapping them would change the catalog.
        for (int x = 0; x < grid.width(); ++x) {
            for (int y = 0; y < grid.height(); ++y) {
                *this << static_cast<int>(grid(x, y));
            }
        }
        return *this;
    }
    // A list, closed so that moving an item from one list to the next changes the hash.
    template <class T>
    HashText& operator<<(const std::vector<T>& items) {
        for (const auto& item : items) {
            *this << item;
        }
        // An empty list leaves its mark too: the point (1,2) followed by an empty list gives
        // "1,2,||", the other way round "|1,2,|".
        return Mark('|');
    }
    HashText& operator<<(const K::TreasureConfig& treasure) {
        return *this << treasure.index << static_cast<int>(treasure.direction)
                     << static_cast<int>(treasure.isMonster);
    }
    HashText& operator<<(const K::FogConfig& fog) {
        return *this << fog.index << fog.width << fog.height << fog.numberOfEmenies;
    }
    HashText& operator<<(const K::TrapConfig& trap) {
        return *this << trap.index << trap.width << trap.height << trap.triggerRate
                     << trap.trapObjectId;
    }
    HashText& Mark(char group) {
        text_ += group;
        return *this;
    }
    std::string Hex() const {
        std::ostringstream out;
        // Zeros fill the front up to eight digits, so a hash of 1a2b is written 00001a2b and the
        // columns keep their width.
        out << std::hex << std::setw(8) << std::setfill('0') << engine::StableHash(text_);
        return out.str();
    }

private:
    std::string text_;
};

// The tiles, the room types (on the tile grid) and the openings (on the room grid): the shape
// of the level.
std::string MapHash(const K::DungeonMapData& level) {
    HashText hash;
    // The sizes go first because a grid adds only its cells: without them 2 x 3 and 3 x 2 tiles of
    // the same value would read alike.
    hash << level.width << level.height << level.map;
    hash.Mark('r') << level.roomTypes;
    hash.Mark('d') << level.roomOpen;
    return hash.Hex();
}

// Where everything stands: start, exit, monsters, bosses, objects, treasures, fogs, traps, locks.
std::string PlacesHash(const K::DungeonMapData& level) {
    HashText hash;
    // Lists are hashed in the order they hold, unsorted, so the same monsters in another order
    // give another hash.
    hash << level.startIndex << level.endIndex;
    hash.Mark('e') << level.enemyIndex;
    hash.Mark('m') << level.specialMosnterIndex;
    hash.Mark('b') << level.bossIndex;
    hash.Mark('o') << level.objectIndex;
    hash.Mark('t') << level.treasureIndex;
    hash.Mark('f') << level.fogIndex;
    hash.Mark('p') << level.trapIndex;
    // The locks show only through this hash; WriteLevel prints no count of them.
    hash.Mark('l') << level.enemyLock;
    hash.Mark('k') << level.bossLock;
    return hash.Hex();
}

void WriteLevel(const K::DungeonGenerator& generator, const K::DungeonMapData& level,
                std::ostream& out) {
    int objects = 0;
    for (const auto& group : level.objectIndex) {
        objects += static_cast<int>(group.size());
    }
    // Chest monsters share the list with real treasures and are taken off that count: five entries
    // with two monsters print "treasures 3 chests 2".
    int chests = 0;
    for (const auto& treasure : level.treasureIndex) {
        chests += treasure.isMonster ? 1 : 0;
    }
    // Printed after the number of fogs: two fogs hiding 2 and 3 monsters give "fogs 2/5".
    int hidden = 0;
    for (const auto& fog : level.fogIndex) {
        hidden += fog.numberOfEmenies;
    }
    out << " size " << level.width << 'x' << level.height << " rooms "
        << generator.RoomList().size() << " grid " << level.numberOfRoomX << 'x'
        << level.numberOfRoomY << " monsters " << level.enemyIndex.size() << " specials "
        << level.specialMosnterIndex.size() << " bosses " << level.bossIndex.size() << " treasures "
        << level.treasureIndex.size() - static_cast<std::size_t>(chests) << " chests " << chests
        << " objects " << objects << " fogs " << level.fogIndex.size() << '/' << hidden << " traps "
        << level.trapIndex.size() << " map " << MapHash(level) << " places " << PlacesHash(level);
}

} // namespace

bool WriteCatalog(const std::vector<vm::LevelConfigData>& rows,
                  std::span<const std::uint64_t> seeds, std::ostream& out) {
    bool allBuilt = true;
    for (const auto& row : rows) {
        const std::string rowName = vm::LevelRowName(row.ID, row.Level);
        for (std::uint64_t seed : seeds) {
            out << "row " << row.ID << " level " << row.Level << " seed " << seed;
            // A result here means a broken rule. It does not depend on the seed, so a broken row
            // gets this line once per seed. The continue skips the shared line end below, which is
            // why this branch writes its own.
            if (auto broken = K::CheckLevelGeometry(row, static_cast<int>(row.Enemy.size()),
                                                    static_cast<int>(row.CronerItem.size()),
                                                    static_cast<int>(row.Boss.size()))) {
                out << " broken " << broken->field << ": " << broken->rule << '\n';
                allBuilt = false;
                continue;
            }
            // Seeding anew for each level keeps a line independent of the levels built before it.
            engine::Random::Seed(seed);
            try {
                K::DungeonGenerator generator(row, rowName);
                const K::DungeonMapData level = generator.BuildDungeon();
                WriteLevel(generator, level, out);
            } catch (const K::DungeonGenerationError& e) {
                // BuildDungeon throws before WriteLevel has printed anything, so the reason
                // directly follows the seed. Other kinds of exception are not caught here and end
                // the catalog.
                out << " failed " << e.what();
                allBuilt = false;
            }
            out << '\n';
        }
    }
    return allBuilt;
}

} // namespace levelgen
