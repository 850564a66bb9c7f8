// Prepares dungeon levels from the packaged database into a run and saves it in a save store,
// or reads the run a store holds, so that content designers can look at what a level places
// and tests can check that a saved run reads back whole in another process.

#include "../support/ToolSupport.h"
#include "data/CharacterDynamicData.h"
#include "data/DataManager.h"
#include "data/DatabaseLoader.h"
#include "dungeon/LevelConfigData.h"
#include "dungeon/LevelPreparation.h"
#include "dungeon/LevelRows.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Services.h"
#include "platform/OpenSslCipher.h"
#include "platform/SqliteSaveStore.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace {

constexpr const char* Usage =
    "usage: levelprep prepare --store FILE --level L [--seed S] [--skills K] [--summary]\n"
    "       levelprep load --store FILE [--summary]\n"
    "  prepare    a new fighter's run at dungeon level L (0-based), prepared from the packaged\n"
    "             database and saved in the save store FILE (made when missing)\n"
    "  load       the run the save store FILE holds\n"
    "  --seed S   seed of the random source (default 0)\n"
    "  --skills K prepared skills of the level's spell book (default 2)\n"
    "  --summary  what the level places, in words, instead of the run record's JSON\n"
    "The run record is printed as one line of JSON; 'load' prints null when FILE holds no run.\n"
    "A damaged FILE is kept beside it and named on stderr; 'load' then exits with 1.\n";

// The defaults double as "not given": a level of -1 and an empty store are turned down by
// ParseOptions when the command needs them, while seed 0 and two skills are used as they stand.
struct Options {
    std::string command;
    std::string store;
    int level = -1;
    std::uint64_t seed = 0;
    int skills = 2;
    bool summary = false;
};

using tool_support::ParseNumber;
using tool_support::UsageError;

// Reads the command from argv[1] and its options from argv[2] on. What it returns names a known
// command and a store, and for prepare a level of 0 or more; a command line short of that throws
// UsageError. Asking for help prints the usage and ends the process with status 0, before a store
// is opened.
Options ParseOptions(int argc, char** argv) {
    Options options;
    if (argc < 2) {
        throw UsageError{"a command is needed: prepare or load"};
    }
    options.command = argv[1];
    if (options.command == "--help" || options.command == "-h") {
        std::cout << Usage;
        std::exit(0);
    }
    if (options.command != "prepare" && options.command != "load") {
        throw UsageError{"unknown command '" + options.command + "'"};
    }
    // Calling value() moves the loop on by one argument, so only the branches that take a value
    // may call it. In "--level 3 --summary", the first branch swallows the 3 and the next turn
    // sees --summary; had --summary called value(), it would eat the option after it.
    tool_support::ForEachOption(argc, argv, 2, [&](std::string_view arg, auto&& value) {
        if (arg == "--store") {
            options.store = value();
        } else if (arg == "--level") {
            options.level = ParseNumber<int>(arg, value());
        } else if (arg == "--seed") {
            options.seed = ParseNumber<std::uint64_t>(arg, value());
        } else if (arg == "--skills") {
            options.skills = ParseNumber<int>(arg, value());
        } else if (arg == "--summary") {
            options.summary = true;
        } else {
            throw UsageError{"unknown option '" + std::string(arg) + "'"};
        }
    });
    if (options.store.empty()) {
        throw UsageError{"--store FILE is needed"};
    }
    // Catches both a missing --level, still at -1, and a negative one. For load the level, seed
    // and skills are parsed but have no effect.
    if (options.command == "prepare" && options.level < 0) {
        throw UsageError{"--level L is needed, 0 or more"};
    }
    return options;
}

// Prints the counts of a run as text. The database may be null: the level's name and the spell
// book count are then left out, as both need its tables. A run without map data gets one line and
// no counts.
void PrintSummary(const vm::DungeonData& run, const vm::DataManager* database) {
    if (!run.mapData) {
        std::cout << "the run has no prepared level\n";
        return;
    }
    const auto& map = *run.mapData;
    // The stored level counts from 0 and the shown one from 1, so level 4 is printed as "4 (shown
    // as 5)".
    std::cout << "dungeon level " << run.dungeonLevel << " (shown as " << run.dungeonLevel + 1
              << ")";
    if (database) {
        auto row = database->GetLevelConfigDataByLevel(run.dungeonLevel);
        std::cout << ", " << vm::LevelRowName(row->ID, row->Level) << " \"" << row->NameEn << "\"";
    }
    std::cout << ", " << run.MapType << (run.townPortal ? ", town portal" : "") << "\n";
    std::cout << "  " << map.width << " x " << map.height << " tiles, " << map.numberOfRoomX
              << " x " << map.numberOfRoomY << " rooms\n";
    std::cout << "  " << map.enemyIndex.size() << " monsters, " << map.specialMosnterIndex.size()
              << " special monsters, " << map.bossIndex.size() << " bosses\n";
    int chests = 0;
    for (const auto& treasure : map.treasureIndex) {
        chests += treasure.isMonster ? 1 : 0;
    }
    // Monsters inside war fogs are held by the fogs, so their number is the sum over all fogs and
    // is printed beside the fog count.
    std::size_t hidden = 0;
    for (const auto& fog : map.fogIndex) {
        hidden += fog.dynamicData.size();
    }
    std::cout << "  " << run.objectData.size() << " corner objects, " << run.treasureData.size()
              << " treasures (" << chests << " chest monsters), " << map.fogIndex.size()
              << " war fogs (" << hidden << " monsters hidden), " << map.trapIndex.size()
              << " falling-trap rooms\n";
    std::size_t loot = 0;
    int books = 0;
    int recall = 0;
    // Adds one record's drops to the three totals. Each entry in Drops counts once, and a spell
    // book or a recall item is counted in the loot as well as in its own total.
    auto count = [&](const std::shared_ptr<vm::CharacterDynamicData>& record) {
        for (const auto& item : record->Drops) {
            ++loot;
            // The null test has to come first, since the item's subtype can only be looked up in
            // the database.
            if (database && database->FindItemConfigData(item->ItemConfigId)->ItemSubType() ==
                                vm::UIItemSubType::SpellBook) {
                ++books;
            }
            recall += item->ItemConfigId == vm::Global::RecallItemID ? 1 : 0;
        }
    };
    // Pointers let one loop walk the three lists without copying them. The player's own record is
    // not among them, so the hero's belongings never count as loot.
    for (const auto* list : {&run.enemyData, &run.objectData, &run.treasureData}) {
        for (const auto& record : *list) {
            count(record);
        }
    }
    std::cout << "  " << loot << " items of loot";
    // Without a database books stays at 0 whatever the run holds, so the number is printed only
    // when it was really counted.
    if (database) {
        std::cout << ", " << books << " spell books";
    }
    std::cout << ", " << recall << " recall items\n";
}

} // namespace

// Exit status 2 means a command line that could not be followed, 1 a failure or an unreadable run,
// and 0 success, which includes loading from a store that holds no run.
int main(int argc, char** argv) {
    Options options;
    // Parsing has its own try block because UsageError does not derive from std::exception, and
    // because a bad command line must end here, before the store is opened.
    try {
        options = ParseOptions(argc, argv);
    } catch (const UsageError& e) {
        std::cerr << "levelprep: " << e.message << "\n" << Usage;
        return 2;
    }
    // The generator's and the preparation's progress lines would get into the record.
    engine::Debug::SetEnabled(false);
    try {
        platform::SqliteSaveStore store(options.store);
        // The log is off: what happened to the file goes to stderr here.
        if (const auto& damage = store.KeptAside()) {
            std::cerr << "levelprep: " << damage->reason << "; it was kept as '"
                      << damage->keptAs.string() << "' and a new save file was started\n";
            // Only load stops here. A prepare run makes its own data and can go on with the new
            // file.
            if (options.command == "load") {
                return 1; // the run it held is in the kept file, not in the new one
            }
        }
        if (store.ReadOnly()) {
            std::cerr << "levelprep: the save file '" << options.store
                      << "' can only be read here; saving is not possible\n";
        }
        // Three outcomes: an unreadable record is reported on stderr with status 1, a loaded one
        // is printed, and an absent one gives "no run" or null with status 0.
        if (options.command == "load") {
            auto loaded = vm::LoadRun(store);
            if (loaded.state == vm::RecordState::Unreadable) {
                std::cerr << "levelprep: the run in '" << options.store << "' cannot be read ("
                          << loaded.reason << "); it was kept as '" << loaded.asideKey << "'\n";
                return 1;
            }
            if (options.summary) {
                if (!loaded.IsLoaded()) {
                    std::cout << "no run\n";
                } else {
                    // The database is loaded only for a summary, as the JSON needs none. The
                    // temporary shared pointer lives until the whole statement ends, so the raw
                    // pointer stays valid throughout the call.
                    PrintSummary(loaded.value, tool_support::LoadPackagedDatabase().get());
                }
            } else {
                std::cout << (loaded.IsLoaded() ? nlohmann::json(loaded.value).dump() : "null")
                          << "\n";
            }
            return 0;
        }

        auto database = tool_support::LoadPackagedDatabase();
        // Seeding comes before the player and the level are made, so that what they draw from this
        // source follows from --seed.
        engine::Random::Seed(options.seed);
        vm::DungeonData run;
        run.playerData = std::make_shared<vm::CharacterDynamicData>();
        // The class is set before the two calls below, which are handed nothing but the database
        // and can find it only in the record.
        run.playerData->Job = vm::DataManager::Job::FIGHTER;
        run.playerData->ResetPlayerData(*database);
        run.playerData->InitPlayerData(*database);
        vm::PrepareLevel(run, *database, options.level, options.skills);
        // Saving comes before printing: if it throws, stdout stays empty and no reader mistakes
        // the output for a saved run.
        vm::SaveRun(store, &run);
        if (options.summary) {
            PrintSummary(run, database.get());
        } else {
            std::cout << nlohmann::json(run).dump() << "\n";
        }
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "levelprep: " << e.what() << "\n";
        return 1;
    } catch (...) {
        // Reached by thrown values that are not std::exception, so that these too end with a
        // message and status 1.
        std::cerr << "levelprep: stopped by an unknown error\n";
        return 1;
    }
}
