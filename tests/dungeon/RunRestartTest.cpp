// A prepared run saved in the SQLite save store by one process reads back, field by field, in
// processes started afterwards.

#include "dungeon/LevelPreparation.h"
#include "platform/SqliteSaveStore.h"
#include "platform/TempFolder.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <sys/wait.h>

namespace {

struct ToolRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// The level preparation tool in a process of its own.
ToolRun Levelprep(const testing_support::TempFolder& folder, const std::string& args) {
    const std::string errFile = (folder / "levelprep.err").string();
    const std::string command =
        std::string(VM_BIN_DIR) + "/levelprep " + args + " 2>'" + errFile + "'";
    ToolRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << "cannot start " << command;
        return run;
    }
    char buffer[65536];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        run.out.append(buffer, n);
    }
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream err(errFile);
    run.err.assign(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
    return run;
}

} // namespace

TEST(RunRestart, APreparedAndSavedRunReadsBackWholeInANewProcess) {
    // A first floor, the first boss floor, the town-portal floor after it and a deep floor.
    for (int level : {0, 9, 10, 55}) {
        SCOPED_TRACE("level " + std::to_string(level));
        testing_support::TempFolder folder;
        const std::string store = "--store '" + (folder / "saves.db").string() + "'";

        ToolRun prepared =
            Levelprep(folder, "prepare " + store + " --level " + std::to_string(level) +
                                  " --seed " + std::to_string(level + 17));
        ASSERT_EQ(prepared.exitCode, 0) << prepared.err;
        ToolRun loaded = Levelprep(folder, "load " + store);
        ASSERT_EQ(loaded.exitCode, 0) << loaded.err;

        // What the first process saved is what the second one read.
        EXPECT_EQ(loaded.out, prepared.out);
        auto saved = nlohmann::json::parse(prepared.out).get<vm::DungeonData>();
        auto read = nlohmann::json::parse(loaded.out).get<vm::DungeonData>();
        EXPECT_TRUE(read == saved);
        ASSERT_TRUE(saved.mapData);
        EXPECT_EQ(saved.dungeonLevel, level);
        EXPECT_FALSE(saved.enemyData.empty());

        // And this process reads the same from the store.
        platform::SqliteSaveStore sqlite(folder / "saves.db");
        auto mine = vm::LoadRun(sqlite);
        ASSERT_TRUE(mine.IsLoaded());
        EXPECT_TRUE(mine.value == saved);
        EXPECT_EQ(nlohmann::json(mine.value), nlohmann::json::parse(prepared.out));
    }
}

TEST(RunRestart, AStoreWithoutARunReadsAsNone) {
    testing_support::TempFolder folder;
    ToolRun loaded = Levelprep(folder, "load --store '" + (folder / "saves.db").string() + "'");
    ASSERT_EQ(loaded.exitCode, 0) << loaded.err;
    EXPECT_EQ(loaded.out, "null\n");
}
