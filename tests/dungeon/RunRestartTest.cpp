// A prepared run saved in the SQLite save store by one process reads back, field by field, in
// processes started afterwards.

#include "dungeon/LevelPreparation.h"
#include "dungeon/ToolRun.h"
#include "platform/SqliteSaveStore.h"
#include "platform/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace {

using testing_support::ToolRun;

// The level preparation tool in a process of its own.
ToolRun Levelprep(const std::string& args) {
    return testing_support::RunTool("levelprep", args);
}

} // namespace

TEST(RunRestart, APreparedAndSavedRunReadsBackWholeInANewProcess) {
    // A first floor, the first boss floor, the town-portal floor after it and a deep floor.
    for (int level : {0, 9, 10, 55}) {
        SCOPED_TRACE("level " + std::to_string(level));
        testing_support::TempFolder folder;
        const std::string store = "--store '" + (folder / "saves.db").string() + "'";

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
    ToolRun loaded = Levelprep("load --store '" + (folder / "saves.db").string() + "'");
    ASSERT_EQ(loaded.exitCode, 0) << loaded.err;
    EXPECT_EQ(loaded.out, "null\n");
}
