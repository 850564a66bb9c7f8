// Prints the curves of the descent from the packaged database, floor by floor: the player of
// the expected level in the gear the floors above dropped, the HP a floor clear and its boss
// cost that player, the hit and crit chances both ways, the tonics' gold against the floor's
// income, and the level against the end of the level table; then the goals of a survivable
// descent, each met or not. A change of content can be looked at here before it is played.

#include "../support/ToolSupport.h"
#include "DescentModel.h"
#include "data/CharacterDynamicData.h"
#include "data/GameManager.h"
#include "engine/Log.h"

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>

namespace {

// Turns the command line into options, has BuildDescent model the whole descent in one go, and
// prints the result as tables. Run sets the order: quiet the log, load the database, add the
// starting items to the model's options, build, print. The printing functions only read the
// finished Descent and compute little beyond ratios and percentages. Failures travel as exceptions
// up to RunTool in main, which turns them into a message and an exit status.
constexpr const char* Usage =
    "usage: curves [--floors N] [--seeds S] [--job JOB] [--floor F] [--check]\n"
    "  --floors N  floors to print, from the first (default 100)\n"
    "  --seeds S   prepared levels averaged per floor (default 20)\n"
    "  --job JOB   FIGHTER, MAGE or ARCHER (default FIGHTER)\n"
    "  --floor F   also each kind of enemy of floor F, with what it costs\n"
    "  --check     print only the goals; exit with 1 when one is not met\n";

// The model part goes to BuildDescent whole, while the other two only steer the printing. A floor
// of 0 means that no table of enemies was asked for; ParsePositive refuses 0, so the command line
// cannot produce that value.
struct Options {
    curves::ModelOptions model;
    int floor = 0;
    bool check = false;
};

// Zero and negative numbers end as a UsageError, just like text that is no number, so "--seeds 0"
// prints the usage and exits with 2 before the database is loaded.
int ParsePositive(std::string_view option, std::string_view text) {
    const int value = tool_support::ParseNumber<int>(option, text);
    if (value < 1) {
        throw tool_support::UsageError{std::string(option) + " must be at least 1"};
    }
    return value;
}

// Parsing starts at argument 1, past the program's name. Calling value() also moves the loop on by
// one argument, so a branch must call it exactly once if its option takes a value and not at all
// otherwise: in "--floors 5 --check" the 5 is consumed by the first branch and "--check" is the
// next option seen. An option given twice keeps its last value.
Options ParseOptions(int argc, char** argv) {
    Options options;
    tool_support::ForEachOption(argc, argv, 1, [&](std::string_view arg, auto value) {
        if (arg == "--floors") {
            options.model.floors = ParsePositive(arg, value());
        } else if (arg == "--seeds") {
            options.model.seeds = ParsePositive(arg, value());
        } else if (arg == "--job") {
            options.model.job = tool_support::ParseJob(arg, value());
        } else if (arg == "--floor") {
            options.floor = ParsePositive(arg, value());
        } else if (arg == "--check") {
            options.check = true;
        } else if (arg == "--help" || arg == "-h") {
            std::cout << Usage;
            // Ends the process from inside the handler, so the arguments after the help option are
            // never looked at and nothing is loaded.
            std::exit(0);
        } else {
            throw tool_support::UsageError{"unknown or incomplete option '" + std::string(arg) +
                                           "'"};
        }
    });
    return options;
}

void PrintFloors(const curves::Descent& descent, int seeds) {
    std::printf(
        "Per floor (shown from 1), averaged over %d prepared levels. The player: the job at the "
        "level of every kill above, in the best item of each slot found at least once above.\n"
        "ref: the enemy level's reference player. clear: HP lost to the floor's monsters, boss: "
        "to its boss, in %% of max HP (x: times the floor before). hit, crit: the player's blows "
        "on the floor's enemies; ehit, ecrit: theirs on the player. heal: the shop's gold for "
        "the tonics of the floor's HP; saved: gold kept after it. Levels end at %d.\n\n",
        seeds, descent.tableEnd);
    // These widths are repeated in the row format in the loop below; a column added or widened
    // here has to change there too, or headings and numbers drift apart.
    std::printf("%5s %6s %-8s %2s | %4s %3s | %5s %4s %4s | %5s %4s %4s | %5s %6s %6s | %5s "
                "%4s %5s %3s | %3s %4s | %4s %5s | %6s %7s\n",
                "floor", "row", "tiles", "", "elvl", "lvl", "HP", "Atk", "Def", "refHP", "Atk",
                "Def", "kills", "exp", "gold", "clear", "x", "boss", "ton", "hit", "crit", "ehit",
                "ecrit", "heal", "saved");
    const curves::Floor* previous = nullptr;
    for (const auto& f : descent.floors) {
        const std::string flags = std::string(f.boss ? "B" : "") + (f.townPortal ? "P" : "");
        char ratio[16] = "";
        // The ratio stays blank on the first floor and after a floor that cost nothing, which also
        // avoids a division by zero. A floor costing 30% after one costing 20% shows 1.50.
        if (previous != nullptr && previous->clearPct > 0) {
            std::snprintf(ratio, sizeof ratio, "%.2f", f.clearPct / previous->clearPct);
        }
        // Kept as text so that a floor without a boss shows blanks, where a number would read as a
        // boss that costs 0.
        char boss[16] = "";
        char tonics[16] = "";
        if (f.boss) {
            std::snprintf(boss, sizeof boss, "%.0f", f.bossPct);
            std::snprintf(tonics, sizeof tonics, "%d", f.tonicsAffordable);
        }
        // The chances in a Floor are already percentages and are printed as they are, unlike the
        // fractions PrintFoes has to scale.
        std::printf("%5d %6d %-8s %2s | %4d %3d | %5d %4d %4d | %5d %4d %4d | %5.1f %6.0f %6.0f | "
                    "%5.0f %4s %5s %3s | %3.0f %4.1f | %4.0f %5.1f | %6.0f %7.0f\n",
                    f.floor, f.rowId, f.mapType.c_str(), flags.c_str(), f.enemyLevel, f.level,
                    f.maxHp, f.phyAtk, f.phyDef, f.refHp, f.refAtk, f.refDef, f.kills, f.exp,
                    f.gold, f.clearPct, ratio, boss, tonics, f.hitPct, f.critPct, f.enemyHitPct,
                    f.enemyCritPct, f.healGold, f.savings);
        // Points into descent.floors itself, which works because the loop variable is a reference;
        // with a copy per round the pointer would dangle.
        previous = &f;
    }
    if (!descent.floors.empty()) {
        const auto& last = descent.floors.back();
        std::printf("\nTonic for the heal: shop row %d (item %d), %d gold for %d HP. Cheapest "
                    "mastery %d gold, mini-map %d gold.\n",
                    last.tonic.shopId, last.tonic.itemId, last.tonic.price, last.tonic.heal,
                    descent.masteryPrice, descent.miniMapPrice);
    }
}

// Hit and crit chances of a foe are fractions, hence the factor 100. The last column sets the cost
// against the player's full HP: a cost of 30 at 200 HP gives 15.0.
void PrintFoes(const curves::Floor& f) {
    std::printf("\nFloor %d: the player at level %d, %d HP, %d Atk, %d Def, wearing", f.floor,
                f.level, f.maxHp, f.phyAtk, f.phyDef);
    for (int item : f.gear) {
        std::printf(" %d", item);
    }
    std::printf(".\n");
    std::printf("%6s %4s %-20s %5s | %6s %5s | %5s %3s %4s | %3s %4s %6s | %6s %6s\n", "id", "lvl",
                "name", "count", "HP", "Atk", "turns", "hit", "crit", "ehit", "ecrit", "eblow",
                "cost", "cost%");
    for (const auto& foe : f.foes) {
        std::printf(
            "%6d %4d %-20.20s %5.2f | %6d %5d | %5.1f %3.0f %4.1f | %3.0f %4.1f %6.1f | %6.1f "
            "%6.1f%s\n",
            foe.id, foe.level, foe.name.c_str(), foe.count, foe.maxHp, foe.phyAtk, foe.turns,
            100 * foe.mine.hit, 100 * foe.mine.crit, 100 * foe.theirs.hit, 100 * foe.theirs.crit,
            foe.theirs.landed, foe.cost, 100 * foe.cost / f.maxHp, foe.boss ? "  boss" : "");
    }
}

// Goes through the whole list even after a miss, so every unmet goal is shown with its reasons. An
// empty list counts as met.
bool PrintGoals(const std::vector<curves::Goal>& goals) {
    bool all = true;
    std::printf("\nGoals:\n");
    for (const auto& goal : goals) {
        std::printf("  %-4s %s\n", goal.met ? "met" : "MISS", goal.name.c_str());
        for (const auto& miss : goal.misses) {
            std::printf("         %s\n", miss.c_str());
        }
        all = all && goal.met;
    }
    return all;
}

int Run(int argc, char** argv) {
    Options options = ParseOptions(argc, argv);
    engine::Debug::SetEnabled(false);
    std::shared_ptr<vm::DataManager> database;
    try {
        database = tool_support::LoadPackagedDatabase();
    } catch (const std::exception& e) {
        // Rethrown with the step that failed in front, since the loader's own message need not say
        // what was being loaded.
        throw tool_support::ToolError(std::string("cannot load the packaged database: ") +
                                      e.what());
    }
    // What every new player is given, as the game manager makes one: a fighter with the
    // fighter's weapon and default items (a later run of another job keeps them).
    vm::GameManager& game = vm::GameManager::ResetInstance();
    game.dataManager = database;
    // Without a default weapon the list simply starts with the default items.
    if (auto weapon = game.GetDefaultWeapon(vm::DataManager::Job::FIGHTER)) {
        options.model.startingItems.push_back(weapon->ItemConfigId);
    }
    for (int item : database->FindAbilityAdjustment(vm::DataManager::Job::FIGHTER)->Items) {
        options.model.startingItems.push_back(item);
    }
    const curves::Descent descent = curves::BuildDescent(*database, options.model);
    if (!options.check) {
        PrintFloors(descent, options.model.seeds);
    }
    // Floors count from 1 and the vector from 0, so --floor 1 reads index 0. The upper bound is
    // checked here and not while parsing, because --floors may follow --floor on the command line.
    if (options.floor > 0 && options.floor <= static_cast<int>(descent.floors.size())) {
        PrintFoes(descent.floors[static_cast<std::size_t>(options.floor - 1)]);
    } else if (options.floor > 0) {
        throw tool_support::UsageError{"--floor must be one of the floors shown"};
    }
    const bool met = PrintGoals(curves::CheckGoals(descent));
    // Unmet goals change the exit status only under --check; a plain run returns 0 whatever the
    // goals say. RunTool also returns 1 for failures other than usage errors, so the status alone
    // does not tell a missed goal from a failed load.
    return options.check && !met ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
    return tool_support::RunTool("curves", Usage, [&] { return Run(argc, argv); });
}
