// The content report of `classes`: every rule field of the shipped content has a row that a
// floor or the town brings to a player, and a field that loses its last such row is named and
// fails the report.

#include "dungeon/ToolRun.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The tables are only ever read here. Each case copies them to a folder of its own, may change one
// table there, runs `classes` on the copy and looks for its lines in the output.
const fs::path ContentTables = fs::path(VM_SOURCE_DIR) / "content" / "database";

// A copy of the shipped tables with one table changed.
fs::path ChangedCopy(const std::string& name, const std::string& table,
                     const std::function<void(json&)>& change) {
    fs::path folder =
        fs::path(testing::TempDir()) / ("classes-" + name + "-" + std::to_string(::getpid()));
    // Without overwrite options fs::copy throws on a file that already exists, so what an earlier
    // run left under the same name has to go first.
    fs::remove_all(folder);
    fs::copy(ContentTables, folder);
    // An empty table name asks for an untouched copy. Its `change` is an empty std::function,
    // which would throw if it were called.
    if (!table.empty()) {
        std::ifstream in(folder / (table + ".json"));
        json rows = json::parse(in);
        in.close();
        change(rows);
        // The temporary stream is flushed and closed at the end of this statement, so the tool
        // finds the whole table.
        std::ofstream(folder / (table + ".json")) << rows.dump(1);
    }
    return folder;
}

// Returns a reference into `rows`, so an edit by the caller changes the document itself. An
// unknown ID fails the test and hands back the first row, only so that there is something to refer
// to.
json& Row(json& rows, int id) {
    for (json& row : rows) {
        if (row["ID"] == id) {
            return row;
        }
    }
    ADD_FAILURE() << "no row " << id;
    return rows[0];
}

TEST(ClassesTool, EveryRuleFieldHasARowAFloorOrTheTownBrings) {
    struct Case {
        const char* what;
        const char* table;
        std::function<void(json&)> change;
        int exitCode;
        // Lines of the report that must be there.
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"the shipped content",
         "",
         {},
         0,
         {"rule fields no row uses: none", "rule fields no floor or town brings: none",
          "  Skill.DestroyOnHit: the arrow is gone once it hits",
          "    20303 Splinter Shot: floors 11-23", "    21008 Sure Cut: floors 1-101",
          "    30020 Veiled: floors 1-101", "    30021 Mana Ward: floors 10-101",
          "    60010 Mimic: floors 2-101"}},
        {"the last arrow that breaks on a hit sticks instead",
         "Skill",
         [](json& rows) { Row(rows, 20303).erase("DestroyOnHit"); },
         1,
         {"rule fields no row uses: Skill.DestroyOnHit",
          "  Skill.DestroyOnHit: the arrow is gone once it hits", "    no row"}},
        {"no archer shoots the arrows that break",
         "EnemyTemplate",
         [](json& rows) {
             // The skill keeps its row in the Skill table and only the archer's link to it goes.
             // That is why this case expects "no floor or town brings", where the case before it
             // expects "no row uses".
             json& skills = Row(rows, 60014)["Skills"];
             for (auto it = skills.begin(); it != skills.end(); ++it) {
                 if ((*it)["SkillId"] == 20303) {
                     // Erasing invalidates `it`, so the loop has to end here.
                     skills.erase(it);
                     break;
                 }
             }
         },
         1,
         {"rule fields no floor or town brings: Skill.DestroyOnHit",
          "    20303 Splinter Shot: nowhere"}},
        {"the tooltip's cure line is named by no skill",
         "Skill",
         [](json& rows) { Row(rows, 22005).erase("Factor2Name"); },
         1,
         {"rule fields no row uses: Skill.Factor1Name…Factor5Name \"HealBaseOnIntPct\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case's index, 0 for the first, names its folder. The subtraction works only while
        // `c` is a reference into `cases`, not a copy.
        const fs::path folder = ChangedCopy(std::to_string(&c - cases.data()), c.table, c.change);
        const auto run = testing_support::RunTool("classes", "'" + folder.string() + "'");
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        const auto lines = run.Lines();
        for (const std::string& line : c.lines) {
            // Whole lines are compared, leading spaces included. Their order and any further lines
            // do not matter.
            EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
        }
        fs::remove_all(folder);
    }
}

} // namespace
