// A save killed at any moment leaves every record as it was before or as the save left it.
// A child process saves in a loop and is killed at a random moment; the parent then opens the
// database and reads every record.

#include "engine/Random.h"
#include "platform/SqliteSaveStore.h"
#include "platform/TempFolder.h"
#include "support/Harness.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <gtest/gtest.h>
#include <iostream>
#include <new>
#include <nlohmann/json.hpp>
#include <string>
#include <sys/mman.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Under the address sanitizer every fork copies its large mappings; fewer rounds keep the
// sanitizer run short and still kill in the middle of saves.
#if defined(__SANITIZE_ADDRESS__)
constexpr int Kills = 60;
#else
constexpr int Kills = 300;
#endif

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
    std::atomic<bool> saving{false};
};

[[noreturn]] void SaveForever(const std::filesystem::path& file, Progress& progress) {
    try {
        platform::SqliteSaveStore store(file);
        for (std::int64_t generation = progress.committed.load() + 1;; ++generation) {
            std::vector<std::pair<std::string, std::string>> batch;
            for (const auto& [key, items] : Records) {
                batch.emplace_back(key, RecordText(generation, items));
            }
            progress.attempting = generation;
            progress.saving = true;
            store.SaveAll(batch);
            progress.committed = generation;
        }
    } catch (...) {
        _exit(3);
    }
}

} // namespace

TEST(SaveCrash, EveryRecordIsTheOldOrTheNewOneAfterAKill) {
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
    const int kills = Kills;
    int duringSave = 0;
    auto started = std::chrono::steady_clock::now();
    // Half the kills must land inside a save; on a loaded machine fewer of the first rounds do,
    // so the test kills on (up to three times as often) until enough have.
    const int wantedDuringSave = kills / 2;
    int round = 0;
    for (; round < kills || (duringSave < wantedDuringSave && round < 3 * kills); ++round) {
        progress->saving = false;
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            SaveForever(file, *progress);
        }
        // Once the child is saving, kill it somewhere in the next few saves.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!progress->saving && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::yield();
        }
        std::this_thread::sleep_for(std::chrono::microseconds(rng.Range(0, 4000)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status))
            << "the child stopped by itself with " << WEXITSTATUS(status);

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
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cout << "[ saves    ] " << round << " kills in " << seconds << " s, " << duringSave
              << " of them during a save, last generation " << progress->committed << "\n";
    EXPECT_GE(duringSave, wantedDuringSave) << "the kills should land in the middle of saves";
    munmap(shared, sizeof(Progress));
}
