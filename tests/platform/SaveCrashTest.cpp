// A save killed at any moment leaves every record as it was before or as the save left it.
// A child process opens the database and saves in a loop, and is killed just before one of the
// file operations that change the disk, chosen by the test; the parent then opens the database
// and reads every record. The kill points are counted operations, never wall time, so each
// round kills at the same point on every machine.

#include "engine/Random.h"
#include "platform/SqliteSaveStore.h"
#include "platform/TempFolder.h"
#include "support/Harness.h"
#include "support/KillingFileLayer.h"

#include <atomic>
#include <csignal>
#include <cstdint>
#include <gtest/gtest.h>
#include <iostream>
#include <new>
#include <nlohmann/json.hpp>
#include <string>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// The kill points of the rounds, as counted file operations of the child from its start: the
// first `Swept` rounds kill at each operation in turn (the open, with its recovery of the kill
// before, then every point of the first saves); the next `Drawn` at operations drawn from the
// seed up to `DrawnOperations` (the open and about fifteen saves); the last `Deep` ones between
// `DeepFrom` and `DeepTo`, where a process that lives that long has its write-ahead log
// checkpointed into the database (about the ninetieth save).
// Under the address sanitizer every fork copies its large mappings: fewer rounds keep the
// sanitizer run short.
#if defined(__SANITIZE_ADDRESS__)
constexpr int Swept = 20, Drawn = 38, Deep = 2;
#else
constexpr int Swept = 200, Drawn = 90, Deep = 10;
#endif
constexpr int DrawnOperations = 600, DeepFrom = 2000, DeepTo = 4000;

// Records that change together, of the sizes of the real ones: a bank of 175 items, a player
// with 105 carried items, the account and the settings.
const std::vector<std::pair<std::string, int>> Records = {{"GameData_v1.3", 175},
                                                          {"PlayerData_v1.3", 105},
                                                          {"DungeonData_v1.4", 60},
                                                          {"GameSettins_v1.3", 0}};

std::string RecordText(std::int64_t generation, int items) {
    nlohmann::json record = {{"generation", generation}};
    auto& list = record["items"] = nlohmann::json::array();
    for (int i = 0; i < items; ++i) {
        list.push_back({{"ItemId", "item-" + std::to_string(generation) + "-" + std::to_string(i)},
                        {"ItemConfigId", 50000 + i},
                        {"Qty", generation % 99 + 1},
                        {"ExtraStats", {{"ExtraStr", i}, {"ExtraMaxHPPct", generation % 100}}}});
    }
    return record.dump();
}

// Written by the child, read by the parent after the kill.
struct Progress {
    std::atomic<std::int64_t> committed{0}; // the last generation whose save returned
    std::atomic<std::int64_t> attempting{0};
};

[[noreturn]] void SaveUntilKilled(const std::filesystem::path& file, Progress& progress,
                                  long long killBefore) {
    try {
        testing_support::KillingFileLayer::KillBefore(killBefore);
        platform::SqliteSaveStore store(file);
        for (std::int64_t generation = progress.committed.load() + 1;; ++generation) {
            std::vector<std::pair<std::string, std::string>> batch;
            for (const auto& [key, items] : Records) {
                batch.emplace_back(key, RecordText(generation, items));
            }
            progress.attempting = generation;
            store.SaveAll(batch);
            progress.committed = generation;
        }
    } catch (...) {
        _exit(3);
    }
}

} // namespace

TEST(SaveCrash, EveryRecordIsTheOldOrTheNewOneAfterAKill) {
    // Every connection of the test, so that none waits for a disk: the children are killed in
    // it, and the parent's checks go through it untouched.
    testing_support::KillingFileLayer layer;
    testing_support::TempFolder folder;
    const auto file = folder / "saves.db";
    void* shared =
        mmap(nullptr, sizeof(Progress), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(shared, MAP_FAILED);
    auto* progress = new (shared) Progress();
    {
        platform::SqliteSaveStore first(file);
        std::vector<std::pair<std::string, std::string>> batch;
        for (const auto& [key, items] : Records) {
            batch.emplace_back(key, RecordText(1, items));
        }
        first.SaveAll(batch);
        progress->committed = progress->attempting = 1;
    }

    engine::Rng rng(20240611);
    int duringSave = 0;
    for (int round = 0; round < Swept + Drawn + Deep; ++round) {
        long long killBefore = round + 1;
        if (round >= Swept + Drawn) {
            killBefore = rng.Range(DeepFrom, DeepTo + 1);
        } else if (round >= Swept) {
            killBefore = rng.Range(1, DrawnOperations + 1);
        }
        std::cout.flush();
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            SaveUntilKilled(file, *progress, killBefore);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "round " << round << ": the child was to be killed before its file operation "
            << killBefore << " and stopped by itself with " << WEXITSTATUS(status);

        std::int64_t committed = progress->committed;
        std::int64_t attempting = progress->attempting;
        duringSave += attempting != committed ? 1 : 0;

        testing_support::LogCapture log;
        platform::SqliteSaveStore store(file);
        ASSERT_EQ(log.Count(engine::LogLevel::Error), 0u)
            << "round " << round << ": " << log.Dump();
        std::int64_t found = -1;
        for (const auto& [key, items] : Records) {
            auto text = store.Load(key);
            ASSERT_TRUE(text.has_value()) << "round " << round << ": " << key << " is gone";
            auto record = nlohmann::json::parse(*text, nullptr, false);
            ASSERT_FALSE(record.is_discarded())
                << "round " << round << ": " << key << " is unreadable";
            std::int64_t generation = record["generation"].get<std::int64_t>();
            ASSERT_EQ(*text, RecordText(generation, items)) << "round " << round << ": " << key;
            if (found < 0) {
                found = generation;
            }
            ASSERT_EQ(generation, found) << "round " << round << ": records saved together differ";
        }
        ASSERT_TRUE(found == committed || found == attempting)
            << "round " << round << ": found generation " << found << ", the child had committed "
            << committed << " and was saving " << attempting;
        // The next child goes on from what is stored.
        progress->committed = found;
        progress->attempting = found;
    }
    std::cout << "[ saves    ] " << Swept + Drawn + Deep << " kills, " << duringSave
              << " of them during a save, last generation " << progress->committed << "\n";
    // Past the open, every operation counted is one of a save.
    EXPECT_GE(duringSave, (Swept + Drawn + Deep) / 2)
        << "the kills should land in the middle of saves";
    munmap(shared, sizeof(Progress));
}
