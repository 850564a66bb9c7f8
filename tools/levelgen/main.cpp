// Generates dungeon levels from level rows and prints them, one JSON object a line or as ASCII
// pictures, so that content designers can look at a row and tests can sweep seeds.

#include "../support/ToolSupport.h"
#include "Catalog.h"
#include "data/DataManager.h"
#include "data/DatabaseJson.h"
#include "data/DatabaseLoader.h"
#include "dungeon/DungeonGenerator.h"
#include "dungeon/DungeonMapData.h"
#include "dungeon/LevelGeometry.h"
#include "dungeon/LevelRows.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Services.h"
#include "foundation/JsonText.h"
#include "platform/OpenSslCipher.h"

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

constexpr const char* Usage =
    "usage: levelgen --level L [--rows FILE] [--seed S] [--count N] [--ascii]\n"
    "  --rows FILE  level rows to use instead of the packaged database's: a JSON array of\n"
    "               rows as in content/database/Level.json (or an object holding them\n"
    "               under \"Level\")\n"
    "  --level L    0-based dungeon level; the row whose Level - 1 is the last not above L\n"
    "  --seed S     seed of the first level (default 0); level i uses seed S + i\n"
    "  --count N    how many levels (default 1)\n"
    "  --ascii      draw each level instead of printing its JSON:\n"
    "               # wall  . floor  S start  X exit  B boss  + boss door  e monster\n"
    "               M special monster  o corner object  $ treasure  & chest monster\n"
    "usage: levelgen --catalog\n"
    "  the seed catalog: every row of the packaged database with seeds 1, 2 and 3, one line\n"
    "  a level (compared with tests/dungeon/fixtures/seed-catalog.txt; make seed-catalog)\n";

struct Options {
    // Empty means the rows of the packaged database.
    std::string rowsFile;
    // Stands for "not given"; ParseOptions refuses it, so Run sees only 0 or more.
    int level = -1;
    std::uint64_t seed = 0;
    int count = 1;
    bool ascii = false;
};

using tool_support::ParseNumber;
using tool_support::UsageError;

Options ParseOptions(int argc, char** argv) {
    Options options;
    // An option that needs an argument takes it by calling value(); --ascii and --help never call
    // it and so leave the next word alone.
    tool_support::ForEachOption(argc, argv, 1, [&](std::string_view arg, auto&& value) {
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
            // Leaves before the checks below, so --help works without --level.
            std::exit(0);
        } else {
            throw UsageError{"unknown option '" + std::string(arg) + "'"};
        }
    });
    // Checked after the last option has been read, so the options may come in any order.
    if (options.level < 0) {
        throw UsageError{"--level L is needed, 0 or more"};
    }
    if (options.count < 1) {
        throw UsageError{"--count must be at least 1"};
    }
    return options;
}

using RowError = tool_support::ToolError;

// The game counts the special monsters of a row from its list, whatever the count says.
vm::LevelConfigData AsGenerated(vm::LevelConfigData row) {
    // The row came in by value, so the database keeps its own count: with a list of 2 and a count
    // of 5, only the copy handed on says 2.
    row.SpecialMosterCount = static_cast<int>(row.SpeicalMonster.size());
    return row;
}

std::vector<vm::LevelConfigData> ReadRows(const std::string& path) {
    // Errors go up as they are, without the wrapping that PackagedRows gives its own.
    return vm::ReadLevelRows(tool_support::ReadRegularFile(path),
                             "the level rows file '" + path + "'");
}

std::vector<vm::LevelConfigData> PackagedRows() {
    try {
        auto database = tool_support::LoadPackagedDatabase();
        // The rows are copied out because the database handle is local and is let go on return.
        std::vector<vm::LevelConfigData> rows;
        for (std::size_t i = 0; i < database->Level.size(); ++i) {
            rows.push_back(AsGenerated(database->Level[i]));
        }
        return rows;
    } catch (const std::exception& e) {
        throw RowError(std::string("cannot load the packaged database: ") + e.what());
    }
}

void DrawAscii(const vm::Korvo::DungeonMapData& level, std::uint64_t seed, std::ostream& out) {
    std::vector<std::string> lines(static_cast<std::size_t>(level.height),
                                   std::string(static_cast<std::size_t>(level.width), '#'));
    auto put = [&](vm::GridIndex at, char c) {
        // A position outside the level, such as (-1,-1), is dropped; without this test it would
        // index past the strings.
        if (at.x >= 0 && at.y >= 0 && at.x < level.width && at.y < level.height) {
            // Row 0 of the picture is the top of the level.
            lines[static_cast<std::size_t>(level.height - 1 - at.y)]
                 [static_cast<std::size_t>(at.x)] = c;
        }
    };
    for (int x = 0; x < level.width; ++x) {
        for (int y = 0; y < level.height; ++y) {
            // Only 0 is drawn as floor; any other value stays '#'.
            if (level.map(x, y) == 0) {
                put(vm::GridIndex(x, y), '.');
            }
        }
    }
    // From here on each mark covers what an earlier one put on the same tile, so the order decides
    // what is seen. The start comes last: if it shared a tile with the exit, the picture would
    // show S.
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
    // Only the boss locks are drawn; the enemy locks leave no mark in the picture.
    for (auto at : level.bossLock) {
        put(at, '+');
    }
    for (auto at : level.bossIndex) {
        put(at, 'B');
    }
    put(level.endIndex, 'X');
    put(level.startIndex, 'S');

    // Fogs and traps have no sign in the picture and are only counted in the heading. Monsters
    // hidden in fogs are therefore not among the 'e' marks: fogs with 2 and 3 of them add 5 here.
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

int Run(int argc, char** argv) {
    // Taken only when it is the sole argument. Beside other options it goes to ParseOptions, which
    // does not know it.
    if (argc == 2 && std::string_view(argv[1]) == "--catalog") {
        const std::vector<vm::LevelConfigData> rows = PackagedRows();
        // Switched off after the rows are loaded, so what loading logs is not silenced by this
        // call.
        engine::Debug::SetEnabled(false);
        // The exit code is 1 if any level could not be built, though the lines of the others have
        // been written by then.
        return levelgen::WriteCatalog(rows, levelgen::CatalogSeeds, std::cout) ? 0 : 1;
    }
    const Options options = ParseOptions(argc, argv);
    std::vector<vm::LevelConfigData> rows =
        options.rowsFile.empty() ? PackagedRows() : ReadRows(options.rowsFile);
    // The result points into rows, so rows must stay alive and unchanged until the last level is
    // built. By the rule in the usage text, rows with Level 1, 5 and 9 and --level 6 give the row
    // with Level 5, since 4 is the last Level - 1 not above 6.
    const vm::LevelConfigData* row = vm::FindRowForLevel(rows, options.level);
    if (!row) {
        throw RowError("there are no level rows");
    }
    const std::string rowName = vm::LevelRowName(row->ID, row->Level);
    // Checked once before the loop, as the row is the same for every seed. Where the catalog
    // writes a line and goes on, a broken row ends the run here.
    if (auto broken = vm::Korvo::CheckLevelGeometry(*row, static_cast<int>(row->Enemy.size()),
                                                    static_cast<int>(row->CronerItem.size()),
                                                    static_cast<int>(row->Boss.size()))) {
        throw RowError(rowName + ", field " + broken->field + ": " + broken->rule);
    }

    // The generator's progress lines would only get between the levels.
    engine::Debug::SetEnabled(false);
    for (int i = 0; i < options.count; ++i) {
        // With --seed 7 --count 3 the seeds are 7, 8 and 9. The sum is unsigned, so after the
        // largest seed it wraps round to 0.
        const std::uint64_t seed = options.seed + static_cast<std::uint64_t>(i);
        // Seeded inside the loop so that level i can be had again alone, with --seed S + i and no
        // --count.
        engine::Random::Seed(seed);
        try {
            vm::Korvo::DungeonGenerator generator(*row, rowName);
            vm::Korvo::DungeonMapData level = generator.BuildDungeon();
            if (options.ascii) {
                // The blank line stands only between pictures; the JSON output must stay one
                // object a line.
                if (i > 0) {
                    std::cout << '\n';
                }
                DrawAscii(level, seed, std::cout);
            } else {
                // dump() without an indent puts no line breaks in, which keeps each level on its
                // own line.
                std::cout << json(level).dump() << '\n';
            }
        } catch (const vm::Korvo::DungeonGenerationError& e) {
            // The first seed that fails ends the run, unlike in the catalog. Levels already
            // printed stay in the output, and the message names the seed so that the failure can
            // be repeated.
            throw RowError("seed " + std::to_string(seed) + ": " + e.what());
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Run gives up by throwing UsageError or RowError, so it is called through RunTool and not
    // directly.
    return tool_support::RunTool("levelgen", Usage, [&] { return Run(argc, argv); });
}
