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
        text_ += std::to_string(value);
        text_ += ',';
        return *this;
    }
    HashText& operator<<(vm::GridIndex at) { return *this << at.x << at.y; }
    HashText& Mark(char group) {
        text_ += group;
        return *this;
    }
    std::string Hex() const {
        std::ostringstream out;
        out << std::hex << std::setw(8) << std::setfill('0') << engine::StableHash(text_);
        return out.str();
    }

private:
    std::string text_;
};

// The tiles, the room types and the openings: the shape of the level.
std::string MapHash(const K::DungeonMapData& level) {
    HashText hash;
    hash << level.width << level.height;
    for (int x = 0; x < level.width; ++x) {
        for (int y = 0; y < level.height; ++y) {
            hash << level.map(x, y);
        }
    }
    // The room types lie on the tile grid, the openings on the room grid.
    hash.Mark('r');
    for (int x = 0; x < level.roomTypes.width(); ++x) {
        for (int y = 0; y < level.roomTypes.height(); ++y) {
            hash << static_cast<int>(level.roomTypes(x, y));
        }
    }
    hash.Mark('d');
    for (int x = 0; x < level.roomOpen.width(); ++x) {
        for (int y = 0; y < level.roomOpen.height(); ++y) {
            hash << static_cast<int>(level.roomOpen(x, y));
        }
    }
    return hash.Hex();
}

// Where everything stands: start, exit, monsters, bosses, objects, treasures, fogs, traps, locks.
std::string PlacesHash(const K::DungeonMapData& level) {
    HashText hash;
    hash << level.startIndex << level.endIndex;
    hash.Mark('e');
    for (auto at : level.enemyIndex) {
        hash << at;
    }
    hash.Mark('m');
    for (auto at : level.specialMosnterIndex) {
        hash << at;
    }
    hash.Mark('b');
    for (auto at : level.bossIndex) {
        hash << at;
    }
    hash.Mark('o');
    for (const auto& group : level.objectIndex) {
        for (auto at : group) {
            hash << at;
        }
        hash.Mark('|');
    }
    hash.Mark('t');
    for (const auto& treasure : level.treasureIndex) {
        hash << treasure.index << static_cast<int>(treasure.direction)
             << static_cast<int>(treasure.isMonster);
    }
    hash.Mark('f');
    for (const auto& fog : level.fogIndex) {
        hash << fog.index << fog.width << fog.height << fog.numberOfEmenies;
    }
    hash.Mark('p');
    for (const auto& trap : level.trapIndex) {
        hash << trap.index << trap.width << trap.height << trap.triggerRate << trap.trapObjectId;
    }
    hash.Mark('l');
    for (auto at : level.enemyLock) {
        hash << at;
    }
    hash.Mark('k');
    for (auto at : level.bossLock) {
        hash << at;
    }
    return hash.Hex();
}

void WriteLevel(const K::DungeonGenerator& generator, const K::DungeonMapData& level,
                std::ostream& out) {
    int objects = 0;
    for (const auto& group : level.objectIndex) {
        objects += static_cast<int>(group.size());
    }
    int chests = 0;
    for (const auto& treasure : level.treasureIndex) {
        chests += treasure.isMonster ? 1 : 0;
    }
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
            if (auto broken = K::CheckLevelGeometry(row, static_cast<int>(row.Enemy.size()),
                                                    static_cast<int>(row.CronerItem.size()),
                                                    static_cast<int>(row.Boss.size()))) {
                out << " broken " << broken->field << ": " << broken->rule << '\n';
                allBuilt = false;
                continue;
            }
            engine::Random::Seed(seed);
            try {
                K::DungeonGenerator generator(row, rowName);
                const K::DungeonMapData level = generator.BuildDungeon();
                WriteLevel(generator, level, out);
            } catch (const K::DungeonGenerationError& e) {
                out << " failed " << e.what();
                allBuilt = false;
            }
            out << '\n';
        }
    }
    return allBuilt;
}

} // namespace levelgen
