// Generates dungeon levels from level rows and prints them, one JSON object a line or as ASCII
// pictures, so that content designers can look at a row and tests can sweep seeds.

#include "dungeon/DungeonConfigData.h"
#include "dungeon/DungeonGenerator.h"
#include "dungeon/DungeonMapData.h"
#include "dungeon/LevelGeometry.h"
#include "dungeon/LevelRows.h"
#include "engine/Log.h"
#include "engine/Random.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using nlohmann::json;
using vm::Korvo::DungeonConfigData;

constexpr const char* Usage =
    "usage: levelgen --rows FILE --level L [--seed S] [--count N] [--ascii]\n"
    "  --rows FILE  level rows: a JSON array of rows as in content/database/Level.json\n"
    "               (or a database object holding them under \"Level\")\n"
    "  --level L    0-based dungeon level; the row whose Level - 1 is the last not above L\n"
    "  --seed S     seed of the first level (default 0); level i uses seed S + i\n"
    "  --count N    how many levels (default 1)\n"
    "  --ascii      draw each level instead of printing its JSON:\n"
    "               # wall  . floor  S start  X exit  B boss  + boss door  e monster\n"
    "               M special monster  o corner object  $ treasure  & chest monster\n";

struct Options {
    std::string rowsFile;
    int level = -1;
    std::uint64_t seed = 0;
    int count = 1;
    bool ascii = false;
};

struct UsageError {
    std::string message;
};

template <class T>
T ParseNumber(std::string_view option, std::string_view text) {
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) {
        throw UsageError{std::string(option) + " needs a whole number, not '" + std::string(text) +
                         "'"};
    }
    return value;
}

Options ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        auto value = [&]() -> std::string_view {
            if (i + 1 >= argc) {
                throw UsageError{std::string(arg) + " needs a value"};
            }
            return argv[++i];
        };
        if (arg == "--rows") {
            options.rowsFile = value();
        } else if (arg == "--level") {
            options.level = ParseNumber<int>(arg, value());
        } else if (arg == "--seed") {
            options.seed = ParseNumber<std::uint64_t>(arg, value());
        } else if (arg == "--count") {
            options.count = ParseNumber<int>(arg, value());
        } else if (arg == "--ascii") {
            options.ascii = true;
        } else if (arg == "--help" || arg == "-h") {
            std::cout << Usage;
            std::exit(0);
        } else {
            throw UsageError{"unknown option '" + std::string(arg) + "'"};
        }
    }
    if (options.rowsFile.empty()) {
        throw UsageError{"--rows FILE is needed: the level rows to generate from"};
    }
    if (options.level < 0) {
        throw UsageError{"--level L is needed, 0 or more"};
    }
    if (options.count < 1) {
        throw UsageError{"--count must be at least 1"};
    }
    return options;
}

// One level row as far as generation needs it.
struct LevelRow {
    int ID = 0;
    int Level = 0;
    DungeonConfigData config;
    int enemyTableSize = 0;
    int cornerItemTableSize = 0;
    int bossTableSize = 0;

    std::string Name() const { return vm::LevelRowName(ID, Level); }
};

struct IntField {
    const char* key;
    int DungeonConfigData::*member;
};

constexpr IntField GenerationFields[] = {
    {"BossCount", &DungeonConfigData::BossCount},
    {"BossSpacing", &DungeonConfigData::BossSpacing},
    {"BossRoomScaleX", &DungeonConfigData::BossRoomScaleX},
    {"BossRoomScaleY", &DungeonConfigData::BossRoomScaleY},
    {"BossRoomCorridorLength", &DungeonConfigData::BossRoomCorridorLength},
    {"RoomWidth", &DungeonConfigData::RoomWidth},
    {"RoomHeight", &DungeonConfigData::RoomHeight},
    {"CorridorLengthMin", &DungeonConfigData::CorridorLengthMin},
    {"CorridorLengthMax", &DungeonConfigData::CorridorLengthMax},
    {"CorridorWidth", &DungeonConfigData::CorridorWidth},
    {"CriticalPathDepth", &DungeonConfigData::CriticalPathDepth},
    {"ExtendedPathDepth", &DungeonConfigData::ExtendedPathDepth},
    {"EnemyCount", &DungeonConfigData::EnemyCount},
    {"ObjectCount", &DungeonConfigData::ObjectCount},
    {"SpecialMosterCount", &DungeonConfigData::SpecialMosterCount},
    {"TreasureRate", &DungeonConfigData::TreasureRate},
    {"WarFogRate", &DungeonConfigData::WarFogRate},
    {"FallingTrapRate", &DungeonConfigData::FallingTrapRate},
    {"ChestMonsterRate", &DungeonConfigData::ChestMonsterRate},
    {"FallingTrapObjectId", &DungeonConfigData::FallingTrapObjectId},
    {"FallingTrapTriggerRate", &DungeonConfigData::FallingTrapTriggerRate},
};

struct RowError {
    std::string message;
};

int ReadInt(const json& row, const char* key, std::size_t position) {
    auto it = row.find(key);
    if (it == row.end() || it->is_null()) {
        return 0;
    }
    if (!it->is_number_integer() || it->get<std::int64_t>() < INT32_MIN ||
        it->get<std::int64_t>() > INT32_MAX) {
        throw RowError{"level row at position " + std::to_string(position) + ": '" + key +
                       "' must be a whole number"};
    }
    return it->get<int>();
}

int TableSize(const json& row, const char* key, std::size_t position) {
    auto it = row.find(key);
    if (it == row.end() || it->is_null()) {
        return 0;
    }
    if (!it->is_array()) {
        throw RowError{"level row at position " + std::to_string(position) + ": '" + key +
                       "' must be a list"};
    }
    return static_cast<int>(it->size());
}

std::vector<LevelRow> ReadRows(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        throw RowError{"cannot read the level rows file '" + path + "'"};
    }
    json document = json::parse(in, nullptr, false);
    if (document.is_discarded()) {
        throw RowError{"the level rows file '" + path + "' is not valid JSON"};
    }
    if (document.is_object() && document.contains("Level")) {
        document = document.at("Level");
    }
    if (!document.is_array()) {
        throw RowError{"the level rows file '" + path + "' must hold a list of level rows"};
    }
    std::vector<LevelRow> rows;
    for (std::size_t i = 0; i < document.size(); ++i) {
        const json& item = document[i];
        if (!item.is_object()) {
            throw RowError{"level row at position " + std::to_string(i) + " is not an object"};
        }
        LevelRow row;
        row.ID = ReadInt(item, "ID", i);
        row.Level = ReadInt(item, "Level", i);
        for (const auto& field : GenerationFields) {
            row.config.*field.member = ReadInt(item, field.key, i);
        }
        row.enemyTableSize = TableSize(item, "Enemy", i);
        row.cornerItemTableSize = TableSize(item, "CronerItem", i);
        row.bossTableSize = TableSize(item, "Boss", i);
        // The game counts the special monsters of a row from its list, whatever the count says.
        row.config.SpecialMosterCount = TableSize(item, "SpeicalMonster", i);
        rows.push_back(row);
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const LevelRow& a, const LevelRow& b) { return a.Level < b.Level; });
    return rows;
}

void DrawAscii(const vm::Korvo::DungeonMapData& level, std::uint64_t seed, std::ostream& out) {
    std::vector<std::string> lines(static_cast<std::size_t>(level.height),
                                   std::string(static_cast<std::size_t>(level.width), '#'));
    auto put = [&](vm::GridIndex at, char c) {
        if (at.x >= 0 && at.y >= 0 && at.x < level.width && at.y < level.height) {
            // Row 0 of the picture is the top of the level.
            lines[static_cast<std::size_t>(level.height - 1 - at.y)]
                 [static_cast<std::size_t>(at.x)] = c;
        }
    };
    for (int x = 0; x < level.width; ++x) {
        for (int y = 0; y < level.height; ++y) {
            if (level.map(x, y) == 0) {
                put(vm::GridIndex(x, y), '.');
            }
        }
    }
    for (const auto& group : level.objectIndex) {
        for (auto at : group) {
            put(at, 'o');
        }
    }
    for (auto at : level.enemyIndex) {
        put(at, 'e');
    }
    for (auto at : level.specialMosnterIndex) {
        put(at, 'M');
    }
    for (const auto& treasure : level.treasureIndex) {
        put(treasure.index, treasure.isMonster ? '&' : '$');
    }
    for (auto at : level.bossLock) {
        put(at, '+');
    }
    for (auto at : level.bossIndex) {
        put(at, 'B');
    }
    put(level.endIndex, 'X');
    put(level.startIndex, 'S');

    int hidden = 0;
    for (const auto& fog : level.fogIndex) {
        hidden += fog.numberOfEmenies;
    }
    out << "seed " << seed << ": " << level.width << " x " << level.height << " tiles, "
        << level.numberOfRoomX << " x " << level.numberOfRoomY << " rooms, "
        << level.fogIndex.size() << " war fogs (" << hidden << " monsters hidden), "
        << level.trapIndex.size() << " falling traps\n";
    for (const auto& line : lines) {
        out << line << '\n';
    }
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    try {
        options = ParseOptions(argc, argv);
    } catch (const UsageError& e) {
        std::cerr << "levelgen: " << e.message << "\n" << Usage;
        return 2;
    }

    std::vector<LevelRow> rows;
    try {
        rows = ReadRows(options.rowsFile);
    } catch (const RowError& e) {
        std::cerr << "levelgen: " << e.message << "\n";
        return 1;
    }
    const LevelRow* row = vm::FindRowForLevel(rows, options.level);
    if (!row) {
        std::cerr << "levelgen: the level rows file '" << options.rowsFile << "' holds no rows\n";
        return 1;
    }
    if (auto broken = vm::Korvo::CheckLevelGeometry(row->config, row->enemyTableSize,
                                                    row->cornerItemTableSize, row->bossTableSize)) {
        std::cerr << "levelgen: " << row->Name() << ": " << *broken << "\n";
        return 1;
    }

    // The generator's progress lines would only get between the levels.
    engine::Debug::SetEnabled(false);
    for (int i = 0; i < options.count; ++i) {
        const std::uint64_t seed = options.seed + static_cast<std::uint64_t>(i);
        engine::Random::Seed(seed);
        try {
            vm::Korvo::DungeonGenerator generator(row->config, row->Name());
            vm::Korvo::DungeonMapData level = generator.BuildDungeon();
            if (options.ascii) {
                if (i > 0) {
                    std::cout << '\n';
                }
                DrawAscii(level, seed, std::cout);
            } else {
                std::cout << json(level).dump() << '\n';
            }
        } catch (const vm::Korvo::DungeonGenerationError& e) {
            std::cerr << "levelgen: seed " << seed << ": " << e.what() << "\n";
            return 1;
        }
    }
    return 0;
}
