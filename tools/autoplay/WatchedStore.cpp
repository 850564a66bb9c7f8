/*
 * Wraps the SQLite save store so that a kill at any moment can be checked afterwards. Every change
 * takes the same steps in order: the pending notes, the commit, the digest in memory, the saved
 * notes, with the kill switch told before the first step and right after the commit. A restart
 * rebuilds the digest from the store's own values, and the check accepts a store that matches
 * either notes file.
 */
#include "WatchedStore.h"

#include "../support/ToolSupport.h"
#include "engine/Log.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string_view>
#include <system_error>

namespace autoplay {

namespace {

// The result is kept in files that a later process compares, so a change to the constants or the
// steps makes existing notes mismatch. Reading bytes as unsigned gives the same hash whether char
// is signed or not.
std::uint64_t Hash(std::string_view text) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) {
        h = (h ^ c) * 1099511628211ull;
    }
    return h;
}

constexpr const char* PendingNotes = "pending.json";
constexpr const char* SavedNotes = "saved.json";

} // namespace

WatchedStore::WatchedStore(std::filesystem::path folder, const KillSwitch& kills)
    : folder_(std::move(folder)), inner_(folder_ / "saves.db"), kills_(kills) {
    // The notes supply only the keys; their hashes are ignored and computed again from the stored
    // values. A key noted as pending whose commit never came has no value and gets no entry.
    for (const char* name : {SavedNotes, PendingNotes}) {
        if (const auto noted = ReadNotes(folder_, name)) {
            for (const auto& [key, hash] : noted->items()) {
                if (const auto value = inner_.Load(key)) {
                    digest_[key] = Hash(*value);
                }
            }
        }
    }
}

void WatchedStore::SaveAll(const std::vector<std::pair<std::string, std::string>>& records) {
    kills_.BeforeSave();
    // Built as a copy, so digest_ still describes the last completed save if the notes or the
    // commit throw.
    nlohmann::json next = digest_;
    for (const auto& [key, value] : records) {
        next[key] = Hash(value);
    }
    if (const std::string failed = WriteNotes(PendingNotes, next); !failed.empty()) {
        throw engine::SaveStoreError("The save was not made: the kill check " + failed);
    }
    inner_.SaveAll(records);
    digest_ = std::move(next);
    NoteSaved();
}

void WatchedStore::Delete(const std::string& key) {
    kills_.BeforeSave();
    nlohmann::json next = digest_;
    // A kill just after this delete commits leaves the key in the saved notes but not in the
    // pending ones, so the check fails on the first file and passes on the second.
    next.erase(key);
    if (const std::string failed = WriteNotes(PendingNotes, next); !failed.empty()) {
        throw engine::SaveStoreError("'" + key + "' was not deleted: the kill check " + failed);
    }
    inner_.Delete(key);
    digest_ = std::move(next);
    NoteSaved();
}

void WatchedStore::NoteSaved() {
    kills_.AfterCommit();
    // The pending notes already say what the store holds: a kill from here on is checked
    // against them.
    if (const std::string failed = WriteNotes(SavedNotes, digest_); !failed.empty()) {
        engine::Debug::LogError("The kill check " + failed);
    }
}

std::string WatchedStore::CheckAgainstNotes(const std::filesystem::path& folder) {
    platform::SqliteSaveStore store(folder / "saves.db");
    std::string differs;
    for (const char* name : {SavedNotes, PendingNotes}) {
        const auto noted = ReadNotes(folder, name);
        if (!noted) {
            continue;
        }
        differs.clear();
        for (const auto& [key, hash] : noted->items()) {
            const auto value = store.Load(key);
            // A missing record or a note of the wrong type counts as a difference. The type is
            // tested before get, which would throw on a string.
            if (!value || !hash.is_number_unsigned() || Hash(*value) != hash.get<std::uint64_t>()) {
                differs += (differs.empty() ? "" : ", ") + key;
            }
        }
        if (differs.empty()) {
            return {};
        }
    }
    return differs.empty() ? std::string{} : "the store does not hold the saved " + differs;
}

std::optional<nlohmann::json> WatchedStore::ReadNotes(const std::filesystem::path& folder,
                                                      const char* name) {
    const auto path = folder / name;
    std::ifstream in(path);
    if (!in) {
        return std::nullopt;
    }
    auto notes = nlohmann::json::parse(in, nullptr, false);
    if (!notes.is_object()) {
        throw tool_support::ToolError("the kill check's notes " + path.string() +
                                      " are not a JSON object");
    }
    return notes;
}

std::string WatchedStore::WriteNotes(const char* name, const nlohmann::json& digest) const {
    const auto path = folder_ / name;
    const auto next = std::filesystem::path(path.string() + ".new");
    auto failed = [&](const std::string& what, int error) {
        return "cannot write its notes " + path.string() + " (" + what +
               (error != 0 ? std::string(": ") + std::strerror(error) : std::string{}) +
               "); the notes before are kept";
    };
    // Cleared so that a failure which sets no errno is not reported with the reason of an earlier
    // one.
    errno = 0;
    std::ofstream out(next, std::ios::trunc);
    if (!out) {
        return failed("opening " + next.string(), errno);
    }
    out << digest.dump();
    // Closed before the stream is tested, because buffered text may only reach the disk here and
    // fail here.
    out.close();
    std::error_code ignored;
    if (!out) {
        const int error = errno;
        std::filesystem::remove(next, ignored);
        return failed("writing " + next.string(), error);
    }
    std::error_code renamed;
    std::filesystem::rename(next, path, renamed);
    if (renamed) {
        std::filesystem::remove(next, ignored);
        return failed("replacing them: " + renamed.message(), 0);
    }
    return {};
}

} // namespace autoplay
