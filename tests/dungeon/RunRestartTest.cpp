// A prepared run saved in the SQLite save store by one process reads back, field by field, in
// processes started afterwards.

#include "dungeon/LevelPreparation.h"
#include "dungeon/ToolRun.h"
#include "platform/SqliteSaveStore.h"
#include "platform/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>

namespace {

using testing_support::ToolRun;

// The level preparation tool in a process of its own.
ToolRun Levelprep(const std::string& args, const std::string& runner = "") {
    // The runner, when given, is a command put in front of the tool, used below to start it as
    // another user.
    return testing_support::RunTool("levelprep", args, runner);
}

// Binary mode keeps the bytes unconverted for the exact comparison below. A file that cannot be
// opened gives an empty string, which matches none of the damaged contents.
std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

TEST(RunRestart, APreparedAndSavedRunReadsBackWholeInANewProcess) {
    // A first floor, the first boss floor, the town-portal floor after it and a deep floor.
    for (int level : {0, 9, 10, 55}) {
        SCOPED_TRACE("level " + std::to_string(level));
        testing_support::TempFolder folder;
        const std::string store = "--store '" + (folder / "saves.db").string() + "'";

        // The seed is fixed for each level, from 17 for level 0 to 72 for level 55, so a failure
        // can be repeated.
        ToolRun prepared = Levelprep("prepare " + store + " --level " + std::to_string(level) +
                                     " --seed " + std::to_string(level + 17));
        ASSERT_EQ(prepared.exitCode, 0) << prepared.err;
        ToolRun loaded = Levelprep("load " + store);
        ASSERT_EQ(loaded.exitCode, 0) << loaded.err;

        // What the first process saved is what the second one read.
        EXPECT_EQ(loaded.out, prepared.out);
        auto saved = nlohmann::json::parse(prepared.out).get<vm::DungeonData>();
        auto read = nlohmann::json::parse(loaded.out).get<vm::DungeonData>();
        EXPECT_TRUE(read == saved);
        // Two empty runs would also compare equal, so these checks make sure that a map, the
        // requested level and some enemies were really saved.
        ASSERT_TRUE(saved.mapData);
        EXPECT_EQ(saved.dungeonLevel, level);
        EXPECT_FALSE(saved.enemyData.empty());

        // And this process reads the same from the store.
        platform::SqliteSaveStore sqlite(folder / "saves.db");
        auto mine = vm::LoadRun(sqlite);
        ASSERT_TRUE(mine.IsLoaded());
        EXPECT_TRUE(mine.value == saved);
        // Turning the run back into JSON would also show a field that the comparison operator does
        // not look at.
        EXPECT_EQ(nlohmann::json(mine.value), nlohmann::json::parse(prepared.out));
    }
}

// Having no run is not an error: the exit code is 0 and the output is null. A damaged file, tested
// next, gives exit code 1 on its first load.
TEST(RunRestart, AStoreWithoutARunReadsAsNone) {
    testing_support::TempFolder folder;
    ToolRun loaded = Levelprep("load --store '" + (folder / "saves.db").string() + "'");
    ASSERT_EQ(loaded.exitCode, 0) << loaded.err;
    EXPECT_EQ(loaded.out, "null\n");
}

TEST(RunRestart, ADamagedSaveFileIsKeptAndNamedOnStderr) {
    // The length of 16 takes in the zero byte that ends the SQLite header string; without it the
    // constructor would stop at 15 characters.
    const std::string header("SQLite format 3\0", 16);
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"one byte", "x"},
        {"a short text", "my saves, do not delete\n"},
        {"a header and no page", header + std::string(100, '\x01')},
        {"a header and garbage", header + std::string(5000, '\x7f')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::TempFolder folder;
        const auto file = folder / "saves.db";
        // The temporary stream closes at the end of this statement, so the bytes are written out
        // before the tool opens the file.
        std::ofstream(file, std::ios::binary) << c.bytes;
        const std::string store = "--store '" + file.string() + "'";

        ToolRun loaded = Levelprep("load " + store);
        EXPECT_EQ(loaded.exitCode, 1) << "the run it held is not in the new file";
        // The damaged file is set aside under a numbered name. A second one would get the number
        // 2, which is why that name must not exist after the next load.
        const auto kept = folder / "saves.db.unreadable.1";
        EXPECT_NE(loaded.err.find("damaged"), std::string::npos) << loaded.err;
        EXPECT_NE(loaded.err.find(kept.string()), std::string::npos) << loaded.err;
        EXPECT_EQ(ReadBytes(kept), c.bytes) << "kept as it was";

        // The new file is sound: nothing more is kept, the next load finds no run.
        ToolRun again = Levelprep("load " + store);
        EXPECT_EQ(again.exitCode, 0) << again.err;
        EXPECT_EQ(again.out, "null\n");
        EXPECT_FALSE(std::filesystem::exists(folder / "saves.db.unreadable.2"));
    }
}

TEST(RunRestart, AReadOnlyFolderStillLoadsAndSaysSavingIsNotPossible) {
    // Permissions bind every user but the superuser: as root the tool runs as nobody.
    std::string runner;
    if (geteuid() == 0) {
        if (!std::filesystem::exists("/usr/bin/setpriv")) {
            GTEST_SKIP() << "running as root without setpriv to run as another user";
        }
        // Dropping the supplementary groups matters as well, since one kept from root could still
        // grant access.
        runner = "/usr/bin/setpriv --reuid=65534 --regid=65534 --clear-groups";
        const std::string reach = runner + " test -x '" + VM_BIN_DIR + "/levelprep'";
        if (std::system(reach.c_str()) != 0) {
            GTEST_SKIP() << "nobody cannot reach the build's tools";
        }
    }
    testing_support::TempFolder folder;
    const std::string store = "--store '" + (folder / "saves.db").string() + "'";
    // The run is saved while the folder is still writable, so the later load has something to
    // read.
    ToolRun prepared = Levelprep("prepare " + store + " --level 3");
    ASSERT_EQ(prepared.exitCode, 0) << prepared.err;
    namespace fs = std::filesystem;
    // The execute bits let a user pass through the folder to the file. The folder loses its write
    // bits as well as the file, because a writable folder would still allow files to be created or
    // renamed in it.
    const auto readOnly = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                          fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
    fs::permissions(folder / "saves.db",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(folder.path(), readOnly);

    ToolRun loaded = Levelprep("load " + store, runner);
    ToolRun saved = Levelprep("prepare " + store + " --level 4", runner);
    // Write access comes back before the checks, so that the folder's contents can be deleted
    // again however they turn out.
    fs::permissions(folder.path(), fs::perms::owner_all);

    EXPECT_EQ(loaded.exitCode, 0) << loaded.err;
    EXPECT_EQ(loaded.out, prepared.out) << "the run reads as it was saved";
    EXPECT_NE(loaded.err.find("saving is not possible"), std::string::npos) << loaded.err;
    // Loading only warns, because the run can still be read; preparing a new run fails, because
    // its result cannot be kept.
    EXPECT_EQ(saved.exitCode, 1);
    EXPECT_NE(saved.err.find("saving is not possible"), std::string::npos) << saved.err;
}
