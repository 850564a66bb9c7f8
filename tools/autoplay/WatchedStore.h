#pragma once

// The profile's save store as the scripted player's kill check sees it. Beside the database it
// keeps notes of a digest of every record: "pending.json" before each commit, "saved.json" after
// it. A process killed at any moment leaves the store equal to one of the two, which is what the
// restarted process checks.

#include "KillSwitch.h"
#include "engine/Services.h"
#include "platform/SqliteSaveStore.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace autoplay {

class WatchedStore final : public engine::ISaveStore {
public:
    // The database "saves.db" in `folder`. `kills` is told of each save as it is made.
    WatchedStore(std::filesystem::path folder, const KillSwitch& kills);

    // A note the kill check cannot write leaves the notes before it in place. Before a commit
    // the save is then refused (a SaveStoreError naming the note), so that the store never holds
    // what no note vouches for; after one it is logged as an error.
    void SaveAll(const std::vector<std::pair<std::string, std::string>>& records) override;
    std::optional<std::string> Load(const std::string& key) override { return inner_.Load(key); }
    bool HasKey(const std::string& key) override { return inner_.HasKey(key); }
    void Delete(const std::string& key) override;
    std::string SetAside(const std::string& key) override { return inner_.SetAside(key); }
    bool SaveFileExists() override { return inner_.SaveFileExists(); }

    // Empty when the records the store of the profile in `folder` holds are those of the last
    // save noted (or of the one that was being made); else what differs. Opens the store for as
    // long as it reads.
    static std::string CheckAgainstNotes(const std::filesystem::path& folder);

private:
    // The notes of `name` in `folder`, none when there are none; a ToolError when they cannot be
    // read.
    static std::optional<nlohmann::json> ReadNotes(const std::filesystem::path& folder,
                                                   const char* name);
    // Writes the notes through a file beside them, so that a reader finds the old or the new
    // ones whole; empty, or what failed (the old notes then stay).
    std::string WriteNotes(const char* name, const nlohmann::json& digest) const;
    void NoteSaved();

    std::filesystem::path folder_;
    platform::SqliteSaveStore inner_;
    const KillSwitch& kills_;
    // What the store holds, by key: it starts from the store itself, not from the notes, since
    // a process killed between a commit and its note leaves the store ahead of "saved.json".
    nlohmann::json digest_ = nlohmann::json::object();
};

} // namespace autoplay
