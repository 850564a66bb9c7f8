#pragma once

#include "engine/Services.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// The store cannot be used at all, and was left as it was: a file that cannot be opened, or one
// another copy of the game holds. The message says which and what the player can do.
class SaveStoreRefused : public engine::SaveStoreError {
public:
    using engine::SaveStoreError::SaveStoreError;
};

// The save store on one SQLite database: a table from key to the record's text. The journal
// is a write-ahead log and every call that writes is one transaction, committed to disk before
// it returns, so a crash or a kill at any moment leaves each record as it was before the call
// or as the call left it, never in between.
//
// One process at a time: the store holds a lock on its file for as long as it is open, and a
// second store on the same file is refused (SaveStoreRefused), as is a file this user cannot
// open; neither is moved or changed.
//
// A file that is not a readable database (a few bytes of something else included) is never
// written over: it is moved aside (next to the database, as "<file>.unreadable.<n>", with its
// log) and logged, and a new database takes its place; KeptAside() tells where, for the tools
// and the game to say so. A database that can only be read where it lies (a read-only folder or
// file) is opened for reading: loads work, and every write is a SaveStoreError that says saving
// is not possible there.
class SqliteSaveStore final : public engine::ISaveStore {
public:
    // How long a write waits for another connection (a second copy of the game, a tool) to let
    // go of the database before it fails; the records then stay as they were.
    static constexpr std::chrono::milliseconds DefaultBusyTimeout{2000};

    // Opens the database at `file`, making it (and its folder) when missing. A database that
    // cannot be opened or set up is a SaveStoreError naming the file; one that cannot be opened
    // at all or is in use is SaveStoreRefused.
    explicit SqliteSaveStore(std::filesystem::path file,
                             std::chrono::milliseconds busyTimeout = DefaultBusyTimeout);
    ~SqliteSaveStore() override;
    SqliteSaveStore(const SqliteSaveStore&) = delete;
    SqliteSaveStore& operator=(const SqliteSaveStore&) = delete;

    // The game's database in the per-user data folder.
    static std::filesystem::path DefaultFile();

    const std::filesystem::path& File() const { return file_; }
    // Where a damaged file found at File() was kept when the store opened, and why it could not
    // be read; none when the file was sound.
    struct Damage {
        std::filesystem::path keptAs;
        std::string reason;
    };
    const std::optional<Damage>& KeptAside() const { return keptAside_; }
    // True when the database can only be read here.
    bool ReadOnly() const { return readOnly_; }

    void Save(const std::string& key, const std::string& value) override;
    void SaveAll(const std::vector<std::pair<std::string, std::string>>& records) override;
    std::optional<std::string> Load(const std::string& key) override;
    bool HasKey(const std::string& key) override;
    void Delete(const std::string& key) override;
    std::string SetAside(const std::string& key) override;
    bool SaveFileExists() override;

private:
    struct Connection;
    struct FileLock;

    void Open();
    std::unique_ptr<FileLock> LockFile() const;
    void RefuseWrites() const;

    std::filesystem::path file_;
    std::chrono::milliseconds busyTimeout_;
    // Declared before the connection, so that it is let go of after the connection closes.
    std::unique_ptr<FileLock> lock_;
    std::unique_ptr<Connection> db_;
    std::optional<Damage> keptAside_;
    bool readOnly_ = false;
};

} // namespace platform
