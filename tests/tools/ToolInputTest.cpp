// The content tools given input a hostile or careless user might give them: each stops with one
// line on stderr that names what is wrong, a non-zero exit, and nothing left behind.

#include "dungeon/ToolRun.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using testing_support::ToolRun;

const fs::path Content = fs::path(VM_SOURCE_DIR) / "content" / "database";
// Level rows for the `--rows` option of levelgen, kept apart from the packaged tables so that the
// row tests do not depend on shipped content.
const fs::path Rows = fs::path(VM_SOURCE_DIR) / "tests" / "dungeon" / "fixtures" / "levels.json";

// RunTool takes all arguments as one string that a shell splits, so the quotes keep a path with
// spaces in one piece. The path must hold no single quote of its own, which would end the quoting
// early.
std::string Quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

void Write(const fs::path& path, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // tool is started on it. Binary mode writes the bytes as given, and an existing file is
    // replaced.
    std::ofstream(path, std::ios::binary) << text;
}

// The fixture's level rows with one field changed in every row.
std::string RowsWith(const std::string& key, const nlohmann::json& value) {
    std::ifstream in(Rows);
    nlohmann::json rows = nlohmann::json::parse(in);
    for (auto& row : rows) {
        // Assigning through the key adds it where a row lacks it, which is how a misspelt name
        // such as RoomWidht gets into the rows. Every row is changed, so it does not matter which
        // one the requested level is served from.
        row[key] = value;
    }
    return rows.dump();
}

// Gives each test an empty folder of its own for everything it writes. The tables are copied into
// it before they are changed, so the packaged content stays as it is.
class ToolInput : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test runs at the same time apart, and the test's name keeps the
        // tests of one process apart.
        dir_ = fs::path(::testing::TempDir()) /
               ("tool_input_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    // Runs after a failed ASSERT too, so a test that stops halfway still leaves no folder behind.
    void TearDown() override { fs::remove_all(dir_); }

    // A copy of the packaged tables, with one table file replaced.
    fs::path TablesWith(const std::string& table, const std::string& text) {
        // The folder is the same on every call, and copy_file throws on a file that exists. A test
        // that calls this again must remove `tables` first.
        fs::path tables = dir_ / "tables";
        fs::create_directories(tables);
        for (const auto& entry : fs::directory_iterator(Content)) {
            fs::copy_file(entry.path(), tables / entry.path().filename());
        }
        Write(tables / (table + ".json"), text);
        return tables;
    }

    // The table file as packaged, changed by `edit`.
    fs::path TablesEdited(const std::string& table, void (*edit)(nlohmann::json&)) {
        // Reads the packaged table and not the copy, so each edit starts from shipped content and
        // edits never add up from case to case.
        std::ifstream in(Content / (table + ".json"));
        nlohmann::json rows = nlohmann::json::parse(in);
        edit(rows);
        return TablesWith(table, rows.dump());
    }

    fs::path dir_;
};

struct Case {
    const char* name;
    std::string tool;
    std::string args;
    // In these tests 2 stands for a command line that is refused, 1 for a file or table that is
    // refused, and 0 for a run that only warns.
    int exitCode;
    std::string message; // a fragment of the one line on stderr
};

// Runs the tool and checks its exit code and the first line of stderr, which must start with the
// tool's name and a colon and hold the message. EXPECT is used throughout, so one failing case
// does not hide those after it.
void Expect(const Case& c) {
    ToolRun run = testing_support::RunTool(c.tool, c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.name << ": " << run.err;
    // With no newline in the text, find gives npos and substr takes all of it.
    const std::string firstLine = run.err.substr(0, run.err.find('\n'));
    EXPECT_EQ(firstLine.rfind(c.tool + ": ", 0), 0u) << c.name << ": " << run.err;
    EXPECT_NE(firstLine.find(c.message), std::string::npos) << c.name << ": " << run.err;
    // Only a refusal with exit code 1 is held to a single line; after a bad command line or a
    // warning more text may follow.
    if (c.exitCode == 1) {
        // The first newline must be the last character: in "dbtool: x\n", ten characters long, it
        // stands at index 9. An empty stderr would pass here, as 0 - 1 wraps round to npos, but
        // the check of the tool's name has failed by then.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << c.name << ": more than one line\n"
                                                          << run.err;
    }
}

} // namespace

TEST_F(ToolInput, BadFilesAreRefusedWithOneLine) {
    const fs::path fifo = dir_ / "pipe.json";
    // Opening a FIFO for reading blocks until something opens it for writing, and nothing here
    // does. A tool that opened it without looking at its type first would hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path deep = dir_ / "deep.json";
    // The brackets are balanced, so the text is well-formed JSON and depth is the only thing wrong
    // with it. With 64 levels allowed, the 65th bracket is the first one too many, hence column 65
    // in the messages.
    Write(deep, std::string(10000, '[') + std::string(10000, ']'));
    const fs::path folder = dir_ / "folder";
    fs::create_directories(folder);
    const fs::path encrypted = dir_ / "database";
    // The decrypt case needs a properly encrypted file, so that the target being a folder is the
    // only reason left to refuse it. Without that file the case would prove nothing, so the test
    // stops here.
    ASSERT_EQ(
        testing_support::RunTool("dbtool", "encrypt " + Quoted(Content) + " " + Quoted(encrypted))
            .exitCode,
        0);

    const std::vector<Case> cases = {
        {"a FIFO never blocks validate", "dbtool", "validate " + Quoted(fifo), 1,
         "is not a regular file"},
        {"a FIFO as level rows", "levelgen", "--level 0 --rows " + Quoted(fifo), 1,
         "is not a regular file"},
        {"a folder as level rows", "levelgen", "--level 0 --rows " + Quoted(folder), 1,
         "is not a regular file"},
        {"a missing file", "dbtool", "validate " + Quoted(dir_ / "none.json"), 1,
         "there is no such file"},
        {"deep level rows", "levelgen", "--level 0 --rows " + Quoted(deep), 1,
         "line 1, column 65: the text nests deeper than 64"},
        {"a deep database file", "dbtool", "validate " + Quoted(deep), 1,
         "line 1, column 65: the text nests deeper than 64"},
        {"an empty folder", "dbtool", "validate " + Quoted(folder), 1, "holds no table files"},
        {"decrypt into a folder", "dbtool", "decrypt " + Quoted(encrypted) + " " + Quoted(folder),
         1, "it is a folder"},
        {"a FIFO as a recipe", "synth", "--out " + Quoted(folder) + " " + Quoted(fifo), 1,
         "is not a regular file"},
    };
    // `folder` serves as an input and as the target of two cases, and it must still be empty after
    // all of them.
    for (const auto& c : cases) {
        Expect(c);
    }
    // Nothing half-written is left beside the target.
    EXPECT_TRUE(fs::is_empty(folder));
    EXPECT_FALSE(fs::exists(dir_ / "folder.part"));
}

TEST_F(ToolInput, BadTablesAreRefusedNamingTableRowAndKey) {
    struct TableCase {
        const char* table;
        // A plain function pointer, so the edits have to be lambdas without captures.
        void (*edit)(nlohmann::json&);
        std::string message;
        // 0: the tables play, and the line is a warning.
        int exitCode = 1;
    };
    // Each edit breaks one thing in one table. Where the message names a row, the ID belongs to
    // the edited index: rows[3] of Level is row 40004. The shift 1 << 30 is the 1073741824 of the
    // messages. The class with a zero byte is built with its length, 7, because a plain literal
    // would end at "Po"; the message must show that byte as \x00.
    const std::vector<TableCase> cases = {
        {"Skill",
         [](nlohmann::json& rows) {
             // The copy goes in right behind its original, which gives the two equal IDs at #0 and
             // #1 that the message names.
             nlohmann::json copy = rows[0];
             rows.insert(rows.begin() + 1, copy);
         },
         "Skill row 20001, field ID: rows #0 and #1 have the same ID"},
        {"Items", [](nlohmann::json& rows) { rows[0]["GoldSel"] = 5; },
         "field GoldSel: 'GoldSel' is not a field of this record"},
        {"Level", [](nlohmann::json& rows) { rows[3]["RoomWidth"] = 1 << 30; },
         "Level row 40004, field RoomWidth: RoomWidth 1073741824 is above 200"},
        {"Level", [](nlohmann::json& rows) { rows[0]["CorridorLengthMax"] = 2147483647; },
         "field CorridorLengthMax: CorridorLengthMax 2147483647 is above 200"},
        // The game reads the last threshold past the table's end; only our check warns.
        {"Exp", [](nlohmann::json& rows) { rows.erase(rows.size() - 1); },
         "warning: CharacterFighter: the job has 60 levels but the experience table (Exp) has 59 "
         "thresholds",
         0},
        // A template scaled to a deep level would overflow these.
        {"EnemyTemplate", [](nlohmann::json& rows) { rows[0]["MaxHP"] = 2147483000; },
         "EnemyTemplate row 60001, field MaxHP: 2147483000 is not between -1000000 and 1000000"},
        {"EnemyTemplate", [](nlohmann::json& rows) { rows[0]["Dodge"] = -2000000; },
         "field Dodge: -2000000 is not between -1000000 and 1000000"},
        {"EnemyTemplate", [](nlohmann::json& rows) { rows[0]["CritDmg"] = -5; },
         "field CritDmg: -5 is not between 0 and 1000000"},
        {"EnemyLevel", [](nlohmann::json& rows) { rows[0]["Level"] = 2000000000; },
         "field Level: 2000000000 is not between 0 and 10000"},
        {"ItemGrade", [](nlohmann::json& rows) { rows[0]["MaxRange"] = 1 << 30; },
         "field MaxRange: 1073741824 is not between"},
        {"Level", [](nlohmann::json& rows) { rows[0]["TreasureRate"] = -1; },
         "field TreasureRate: TreasureRate -1 is below 0"},
        {"Level", [](nlohmann::json& rows) { rows[0]["EnemyLevel"] = -7; },
         "field EnemyLevel: -7 is not between 0 and 10000"},
        {"Status", [](nlohmann::json& rows) { rows[0]["Class"] = std::string("Po\0ison", 7); },
         "'Po\\x00ison' is not a status class"},
    };
    for (const auto& c : cases) {
        // TablesWith copies into this same folder and would throw on the tables of the case
        // before.
        fs::remove_all(dir_ / "tables");
        fs::path tables = TablesEdited(c.table, c.edit);
        Expect({c.table, "dbtool", "validate " + Quoted(tables), c.exitCode, c.message});
        // What the check refuses is never packed.
        fs::path packed = dir_ / "database";
        Expect({c.table, "dbtool", "encrypt " + Quoted(tables) + " " + Quoted(packed), c.exitCode,
                c.message});
        // The packed file must exist exactly when the exit code is 0: the short Exp table only
        // draws a warning and is still packed, while the refused tables leave no file.
        EXPECT_EQ(fs::exists(packed), c.exitCode == 0) << c.table << ": " << c.message;
        // Removed so that the next case cannot mistake this file for its own. Where nothing was
        // packed, removing does nothing.
        fs::remove(packed);
    }
    // A table nested 10,000 deep is named by its file.
    fs::remove_all(dir_ / "tables");
    // Inside a folder of tables the limit is one level lower than for a single file, 63 instead of
    // 64, so the bracket in column 64 is the first one refused.
    fs::path tables = TablesWith("Shop", std::string(10000, '[') + std::string(10000, ']'));
    Expect({"deep table", "dbtool", "validate " + Quoted(tables), 1,
            "Shop.json: line 1, column 64: the text nests deeper than 63"});
    // So is a table file that is not a file.
    fs::remove(tables / "Shop.json");
    // A folder takes the place and name of the table file, so the tool still meets an entry called
    // Shop.json.
    fs::create_directories(tables / "Shop.json");
    Expect({"folder table", "dbtool", "validate " + Quoted(tables), 1, "is not a regular file"});
}

TEST_F(ToolInput, BadLevelRowsAreRefusedByField) {
    const fs::path rows = dir_ / "rows.json";
    struct RowCase {
        const char* key;
        nlohmann::json value;
        std::string message;
    };
    // The values are put into the fixture's rows one at a time. The LL suffix is there because
    // 2147483648 does not fit a 32-bit int, so the lowest int has to be written as a wider number.
    const std::vector<RowCase> cases = {
        {"RoomWidth", 100000, "field RoomWidth: RoomWidth 100000 is above 200"},
        {"CorridorLengthMax", 2147483647, "CorridorLengthMax 2147483647 is above 200"},
        {"CriticalPathDepth", -2147483648LL, "CriticalPathDepth -2147483648 is below 1"},
        {"RoomWidht", 9, "RoomWidht: 'RoomWidht' is not a field of this record"},
        {"Level", -2147483648LL, ""}, // served, not wrapped: checked below
    };
    for (const auto& c : cases) {
        // The file is written afresh from the fixture for each case, so it holds a single changed
        // field.
        Write(rows, RowsWith(c.key, c.value));
        // An empty message marks the value that must be accepted. Expect cannot be used for it, as
        // it wants a line on stderr, so only the exit code is checked.
        if (c.message.empty()) {
            ToolRun run = testing_support::RunTool("levelgen", "--level 0 --rows " + Quoted(rows));
            EXPECT_EQ(run.exitCode, 0) << c.key << ": " << run.err;
            continue;
        }
        Expect({c.key, "levelgen", "--level 0 --rows " + Quoted(rows), 1, c.message});
    }
}

TEST_F(ToolInput, NumbersOnTheCommandLineAreReadStrictly) {
    const std::string rows = "--rows " + Quoted(Rows);
    // Each number is wrong in a single way, and the message must quote the text as it was given.
    // The control character passes through two layers: C++ turns \\001 into \001, and the shell's
    // printf turns that into the byte 1, which the tool must print as \x01. The '' reaches the
    // tool as an argument that is there but empty.
    const std::vector<Case> cases = {
        {"letters", "levelgen", rows + " --level abc", 2,
         "--level needs a whole number, not 'abc'"},
        {"trailing letters", "levelgen", rows + " --level 3x", 2, "not '3x'"},
        {"a sign on an unsigned seed", "levelgen", rows + " --level 0 --seed -1", 2,
         "--seed needs a whole number, not '-1'"},
        {"too large", "levelgen", rows + " --level 0 --count 99999999999", 2, "(out of range)"},
        {"empty", "levelgen", rows + " --level ''", 2, "--level needs a whole number, not ''"},
        {"a control character", "levelgen", rows + " --level \"$(printf '1\\001')\"", 2,
         "not '1\\x01'"},
        {"curves", "curves", "--floors ten", 2, "--floors needs a whole number, not 'ten'"},
        {"a command dbtool lacks", "dbtool", "unpack a b", 2, "cannot follow 'unpack'"},
        // The scripted player's kill points: frames of the game's clock, and where in a save.
        {"a kill at a place a save lacks", "autoplay", "--kill-at 40:later", 2,
         "--kill-at: the kill point '40:later' needs FRAME, FRAME:save or FRAME:commit"},
        {"a kill before the first frame", "autoplay", "--kill-at 0", 2,
         "the kill point '0' needs a frame from 1"},
        {"an empty kill point", "autoplay", "--kill-at 30,,60", 2,
         "the kill point '' needs a whole number of frames"},
        {"a kill past any run", "autoplay", "--kill-at 99999999999:save", 2,
         "the kill point '99999999999:save' needs a frame from 0 to "},
        {"a kill rate and kill points", "autoplay", "--kill-rate 1 --kill-at 30", 2,
         "--kill-rate and --kill-at cannot go together"},
    };
    for (const auto& c : cases) {
        Expect(c);
    }
}

// A floor far past any level would overflow the next floor's number and the turn loop's sums.
TEST_F(ToolInput, FloorsPastAnyLevelAreRefused) {
    const std::string store = Quoted(dir_ / "saves.db");
    const Case cases[] = {
        {"battleplay's level", "battleplay", "--store " + store + " --level 2147483647", 2,
         "--level needs a level from 0 to 1000000"},
        {"autoplay's start floor", "autoplay", "--start-floor 2147483647", 2,
         "--start-floor and --floors need a floor from 0 to 1000000"},
    };
    for (const auto& c : cases) {
        Expect(c);
    }
    // The level has to be refused before the store is opened, or battleplay would leave a new
    // database file behind.
    EXPECT_FALSE(fs::exists(dir_ / "saves.db")) << "nothing was started";
}
