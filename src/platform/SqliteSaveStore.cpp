#include "platform/SqliteSaveStore.h"

#include "engine/Log.h"
#include "platform/LinuxDevice.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <type_traits>
#include <unistd.h>

namespace platform {

namespace {

// Run on every writable open, so IF NOT EXISTS makes it harmless on a database that already has
// its records.
constexpr const char* Schema = "CREATE TABLE IF NOT EXISTS records ("
                               "key TEXT PRIMARY KEY NOT NULL, "
                               "value TEXT NOT NULL) WITHOUT ROWID";

// The database file itself is damaged or is no database: the one case in which the file is
// moved aside rather than reported.
bool IsUnreadableFile(int code) {
    // Extended codes keep the primary code in their low byte: SQLITE_CORRUPT_INDEX is 779, and 779
    // & 0xff gives 11, which is SQLITE_CORRUPT. Comparing the full code would miss such variants.
    int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// The file cannot be written here (a read-only folder or file): the store can still be read.
bool IsReadOnlyPlace(int code) {
    // The same reduction as above: SQLITE_READONLY_DIRECTORY is 1544, and 1544 & 0xff gives 8,
    // which is SQLITE_READONLY.
    int primary = code & 0xff;
    return primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM;
}

// A database file starts with this header and is at least one page (512 bytes) long; SQLite
// itself takes a shorter file for an empty database and would write over it.
constexpr std::string_view DatabaseHeader{"SQLite format 3\0", 16};
constexpr std::uintmax_t SmallestDatabase = 512;

// Why the file open on `fd` is no database, or empty when it may be one (or is empty: an empty
// file holds nothing to keep). Only what was read counts: a file that cannot be read is no
// damage, and the caller refuses it before this is asked.
std::string NotADatabase(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0 || info.st_size == 0) {
        return {};
    }
    const auto size = static_cast<std::uintmax_t>(info.st_size);
    std::string header(DatabaseHeader.size(), '\0');
    ssize_t got = ::pread(fd, header.data(), header.size(), 0);
    if (got < 0) {
        return {}; // not read: not known to be damaged; SQLite's own open says what is wrong
    }
    header.resize(static_cast<std::size_t>(got));
    if (header != DatabaseHeader) {
        return "it does not start as a database does";
    }
    if (size < SmallestDatabase) {
        return "it is " + std::to_string(size) + " bytes long, shorter than any database";
    }
    return {};
}

// Carries the SQLite code out of a failed connection attempt, so that Open can choose between
// reading only, moving the file aside and giving up. Open turns it into a plain SaveStoreError
// before it reaches the caller.
class OpenFailure : public engine::SaveStoreError {
public:
    OpenFailure(const std::string& message, int code)
        : engine::SaveStoreError(message), code(code) {}
    int code;
};

// One prepared statement, kept for the life of the connection. Parameters are always bound,
// never written into the text.
class Statement {
public:
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    // Finalizing null does nothing, so a statement that was never prepared, or whose preparation
    // failed, can be destroyed as well.
    ~Statement() { sqlite3_finalize(stmt_); }

    // Call this once per object: a second call would overwrite stmt_ and leak the first statement.
    int Prepare(sqlite3* db, const char* sql) {
        return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
    }
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

// Leaves a statement ready for its next use, whatever happened to this one.
class Use {
public:
    explicit Use(const Statement& statement) : stmt_(statement.get()) {}
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;
    // Resetting ends the statement's hold on the database; a select left on its row would keep a
    // read transaction open. Reset does not drop the bindings, so they are cleared separately, or
    // they would still point at the caller's strings. The result of the reset is ignored because
    // Step has already returned the error.
    ~Use() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    int Bind(int index, const std::string& text) {
        // SQLITE_STATIC means SQLite keeps the pointer and makes no copy: the bound string must
        // stay alive and unchanged until this Use is destroyed.
        return sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_STATIC,
                                   SQLITE_UTF8);
    }
    int Step() { return sqlite3_step(stmt_); }
    std::string Text(int column) const {
        const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        // Ask for the size after the text, since fetching the text may convert the value and
        // change its length. Copying by size also keeps any zero bytes inside a value.
        int size = sqlite3_column_bytes(stmt_, column);
        return data ? std::string(data, static_cast<std::size_t>(size)) : std::string();
    }

private:
    sqlite3_stmt* stmt_;
};

std::filesystem::path WithSuffix(const std::filesystem::path& file, const std::string& suffix) {
    std::filesystem::path result = file;
    result += suffix;
    return result;
}

// The connection closes after its statements: members go in the reverse order.
class Database {
public:
    Database() = default;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    // A failed open usually still hands back a handle, which has to be closed too; closing null
    // does nothing.
    ~Database() { sqlite3_close_v2(db_); }
    sqlite3** out() { return &db_; }
    sqlite3* get() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

std::string Reason(int error) {
    return std::strerror(error);
}

} // namespace

// The profile's lock: an exclusive lock of the open file, which the OS lets go of when the
// process ends however it ends, so a killed game never locks its own profile out. Its
// descriptor stays open as long as the store: SQLite's own locks on the same file would go with
// the first descriptor of it that this process closed.
struct SqliteSaveStore::FileLock {
    int fd = -1;
    FileLock() = default;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

struct SqliteSaveStore::Connection {
    Database database;
    sqlite3* db = nullptr;
    std::filesystem::path file;
    Statement upsert;
    Statement select;
    Statement exists;
    Statement remove;
    Statement copy;
    Statement any;

    // What went wrong, in plain words where the code says it plainly; SQLite's own words
    // otherwise.
    std::string Message() const {
        if (db == nullptr) {
            return "out of memory";
        }
        switch (sqlite3_extended_errcode(db) & 0xff) {
        case SQLITE_FULL:
            return "the disk is full";
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return "another program holds the database";
        case SQLITE_READONLY:
            return "the file or its folder cannot be written";
        case SQLITE_IOERR:
            return "the disk could not be read or written";
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return "this user may not use the file";
        case SQLITE_CANTOPEN:
            return "the file cannot be opened";
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return "the file is damaged";
        default:
            return sqlite3_errmsg(db);
        }
    }

    // For failures once the store is open. The message is built before the stack unwinds, so the
    // reset in a Use's destructor cannot disturb the error text.
    [[noreturn]] void Fail(const std::string& what) const {
        throw engine::SaveStoreError(what + " in the save database '" + file.string() +
                                     "': " + Message());
    }
    [[noreturn]] void FailOpen(const std::string& what, int code) const {
        throw OpenFailure(what + " '" + file.string() + "': " + Message(), code);
    }

    void Exec(const char* sql, const char* what) {
        int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            FailOpen(what, rc);
        }
    }
    // A pragma or check that answers with one text.
    std::string Query(const char* sql, const char* what) {
        Statement statement;
        int rc = statement.Prepare(db, sql);
        if (rc != SQLITE_OK) {
            FailOpen(what, rc);
        }
        Use use(statement);
        rc = use.Step();
        if (rc != SQLITE_ROW) {
            FailOpen(what, rc);
        }
        return use.Text(0);
    }
    // The whole answer of SQLite's check, not its first line: every problem it names, joined,
    // up to a length a message can carry.
    std::string Check() {
        constexpr std::size_t Longest = 2000;
        Statement statement;
        int rc = statement.Prepare(db, "PRAGMA quick_check");
        if (rc != SQLITE_OK) {
            FailOpen("Cannot check the save database", rc);
        }
        Use use(statement);
        std::string report;
        int lines = 0;
        while ((rc = use.Step()) == SQLITE_ROW) {
            ++lines;
            if (report.size() < Longest) {
                report += (report.empty() ? "" : "; ") + use.Text(0);
            }
        }
        if (rc != SQLITE_DONE) {
            FailOpen("Cannot check the save database", rc);
        }
        if (report.size() > Longest) {
            report = report.substr(0, Longest) + " ...";
        }
        if (lines > 1) {
            report += " (" + std::to_string(lines) + " problems)";
        }
        return report;
    }
    void Prepare(Statement& statement, const char* sql) {
        int rc = statement.Prepare(db, sql);
        if (rc != SQLITE_OK) {
            FailOpen("Cannot prepare the statements of", rc);
        }
    }

    void Begin() {
        // IMMEDIATE takes the write lock at once, so that a busy database fails here and not
        // half way through.
        if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
            Fail("Cannot start a save");
        }
    }
    void Commit() {
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
            Fail("Cannot commit a save");
        }
    }
    // SQLite ends the transaction by itself after some errors, such as a full disk; autocommit is
    // then on again and a ROLLBACK would only fail. Errors are ignored here so that the exception
    // already under way is the one the caller sees.
    void Rollback() noexcept {
        if (!sqlite3_get_autocommit(db)) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
    }

    // Runs `body` in one write transaction: all of it is committed, or none of it.
    template <class Body>
    auto Transaction(Body&& body) {
        // Outside the try: when BEGIN fails there is no transaction to roll back.
        Begin();
        try {
            // A void result cannot be held in a variable, hence the two branches. In both, the
            // body has returned before Commit, so any Use inside it has already reset its
            // statement. A failed Commit throws inside the try and is rolled back like a failure
            // of the body.
            if constexpr (std::is_void_v<decltype(body())>) {
                body();
                Commit();
            } else {
                auto result = body();
                Commit();
                return result;
            }
        } catch (...) {
            Rollback();
            throw;
        }
    }

    // Inserts the record or replaces the value of an existing key. It opens no transaction of its
    // own; Save and SaveAll provide one.
    void Write(const std::string& key, const std::string& value) {
        Use use(upsert);
        if (use.Bind(1, key) != SQLITE_OK || use.Bind(2, value) != SQLITE_OK ||
            use.Step() != SQLITE_DONE) {
            Fail("Cannot save '" + key + "'");
        }
    }
    bool Has(const std::string& key) {
        Use use(exists);
        if (use.Bind(1, key) != SQLITE_OK) {
            Fail("Cannot look up '" + key + "'");
        }
        int rc = use.Step();
        // A row means the key exists and DONE means it does not; anything else is an error and
        // must not pass for "not there".
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            Fail("Cannot look up '" + key + "'");
        }
        return rc == SQLITE_ROW;
    }
};

SqliteSaveStore::SqliteSaveStore(std::filesystem::path file, std::chrono::milliseconds busyTimeout)
    : file_(std::move(file)), busyTimeout_(busyTimeout) {
    Open();
}

SqliteSaveStore::~SqliteSaveStore() = default;

std::filesystem::path SqliteSaveStore::DefaultFile() {
    return UserDataFolder() / "saves.db";
}

void SqliteSaveStore::Open() {
    std::error_code ec;
    if (std::filesystem::exists(file_, ec) && !std::filesystem::is_regular_file(file_, ec)) {
        throw engine::SaveStoreError("The save database '" + file_.string() +
                                     "' is not a regular file");
    }
    if (file_.has_parent_path() && !std::filesystem::is_directory(file_.parent_path(), ec)) {
        std::filesystem::create_directories(file_.parent_path(), ec);
        if (ec) {
            throw engine::SaveStoreError("Cannot make the folder of the save database '" +
                                         file_.string() + "': " + ec.message());
        }
    }

    // How the file is opened: for writing, for reading only, or (in a folder where not even
    // the shared-memory index of the log can be made) as a file nothing changes while it is open.
    enum class Mode { Write, Read, Immutable };
    auto connect = [this](Mode modeOfOpen) {
        auto c = std::make_unique<Connection>();
        c->file = file_;
        std::string name = file_.string();
        int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        if (modeOfOpen != Mode::Write) {
            flags = SQLITE_OPEN_READONLY;
        }
        if (modeOfOpen == Mode::Immutable) {
            // A URI, so that a '?' or '#' in the path cannot be read as part of it.
            std::string uri = "file:";
            for (unsigned char ch : name) {
                if (ch == '?' || ch == '#' || ch == '%' || ch < 0x20) {
                    constexpr const char* Hex = "0123456789ABCDEF";
                    uri += '%';
                    uri += Hex[ch >> 4];
                    uri += Hex[ch & 0xf];
                } else {
                    uri += static_cast<char>(ch);
                }
            }
            name = uri + "?immutable=1";
            flags |= SQLITE_OPEN_URI;
        }
        int rc = sqlite3_open_v2(name.c_str(), c->database.out(), flags, nullptr);
        c->db = c->database.get();
        if (rc != SQLITE_OK) {
            c->FailOpen("Cannot open the save database", rc);
        }
        sqlite3_extended_result_codes(c->db, 1);
        sqlite3_busy_timeout(c->db, static_cast<int>(busyTimeout_.count()));
        if (modeOfOpen == Mode::Write) {
            std::string mode = c->Query("PRAGMA journal_mode=WAL", "Cannot read the save database");
            if (mode != "wal") {
                engine::Debug::LogWarning(
                    "The save database '" + file_.string() +
                    "' cannot keep a write-ahead log here; its journal stays '" + mode + "'");
            }
            // Every commit reaches the disk before the save returns.
            c->Exec("PRAGMA synchronous=FULL", "Cannot set up the save database");
            c->Exec(Schema, "Cannot set up the save database");
            if (sqlite3_db_readonly(c->db, "main") == 1) {
                throw OpenFailure("The save database '" + file_.string() + "' is read-only",
                                  SQLITE_READONLY);
            }
        }
        std::string check = c->Check();
        if (check != "ok") {
            throw OpenFailure("The save database '" + file_.string() + "' is damaged: " + check,
                              SQLITE_CORRUPT);
        }
        if (modeOfOpen != Mode::Write) {
            // A database never written holds no table yet: it reads as one without records.
            std::string tables = c->Query(
                "SELECT count(*) FROM sqlite_schema WHERE name = 'records'", "Cannot read");
            if (tables == "0") {
                c->Exec("CREATE TEMP TABLE records (key TEXT PRIMARY KEY NOT NULL, "
                        "value TEXT NOT NULL)",
                        "Cannot set up the save database");
            }
        }
        c->Prepare(c->upsert, "INSERT INTO records (key, value) VALUES (?1, ?2) "
                              "ON CONFLICT (key) DO UPDATE SET value = excluded.value");
        c->Prepare(c->select, "SELECT value FROM records WHERE key = ?1");
        c->Prepare(c->exists, "SELECT 1 FROM records WHERE key = ?1");
        c->Prepare(c->remove, "DELETE FROM records WHERE key = ?1");
        c->Prepare(c->copy, "INSERT INTO records (key, value) "
                            "SELECT ?2, value FROM records WHERE key = ?1");
        c->Prepare(c->any, "SELECT EXISTS (SELECT 1 FROM records)");
        return c;
    };

    // Opened for reading where it cannot be written; a failure there is the first failure.
    auto connectReadOnly = [&](const OpenFailure& first) {
        engine::Debug::LogWarning(std::string(first.what()));
        for (Mode mode : {Mode::Read, Mode::Immutable}) {
            try {
                db_ = connect(mode);
                readOnly_ = true;
                engine::Debug::LogWarning("The save database '" + file_.string() +
                                          "' can only be read here: loading works, saving is "
                                          "not possible");
                return true;
            } catch (const OpenFailure& failure) {
                if (IsUnreadableFile(failure.code)) {
                    throw;
                }
            }
        }
        return false;
    };

    // A file that is there is opened and locked before anything else: one that cannot be opened
    // (no read permission, another owner's) is refused with the reason and left where it is,
    // and one another copy of the game holds is refused too.
    const bool existed = std::filesystem::exists(file_, ec);
    if (existed) {
        lock_ = LockFile();
    }
    std::string damage = existed ? NotADatabase(lock_->fd) : std::string();
    if (damage.empty()) {
        try {
            db_ = connect(Mode::Write);
            if (!lock_) {
                lock_ = LockFile(); // the file this open made
            }
            return;
        } catch (const OpenFailure& failure) {
            if (IsReadOnlyPlace(failure.code) && std::filesystem::exists(file_, ec)) {
                try {
                    if (connectReadOnly(failure)) {
                        return;
                    }
                } catch (const OpenFailure& unreadable) {
                    // Damaged and where it cannot be moved aside: reported, never touched.
                    throw engine::SaveStoreError(unreadable.what());
                }
                throw engine::SaveStoreError(failure.what());
            }
            if (!IsUnreadableFile(failure.code)) {
                throw engine::SaveStoreError(failure.what());
            }
            damage = failure.what();
            if (damage.find("is damaged") == std::string::npos) {
                damage = "The save database '" + file_.string() + "' is damaged (" + damage + ")";
            }
        }
    } else {
        damage = "The save database '" + file_.string() + "' is damaged: " + damage;
    }
    db_.reset();
    // The file is kept as it is for whoever wants to look at it; the game starts afresh.
    std::filesystem::path aside;
    for (int n = 1;; ++n) {
        aside = WithSuffix(file_, ".unreadable." + std::to_string(n));
        if (!std::filesystem::exists(aside, ec) &&
            !std::filesystem::exists(WithSuffix(aside, "-wal"), ec)) {
            break;
        }
    }
    std::filesystem::rename(file_, aside, ec);
    if (ec) {
        throw engine::SaveStoreError(damage + "; it cannot be moved aside: " + ec.message());
    }
    if (std::filesystem::exists(WithSuffix(file_, "-wal"), ec)) {
        std::filesystem::rename(WithSuffix(file_, "-wal"), WithSuffix(aside, "-wal"), ec);
    }
    std::filesystem::remove(WithSuffix(file_, "-shm"), ec);
    keptAside_ = Damage{aside, damage};
    engine::Debug::LogError(damage + "; it was kept as '" + aside.string() +
                            "' and a new save database was started");
    try {
        db_ = connect(Mode::Write);
    } catch (const OpenFailure& failure) {
        throw engine::SaveStoreError(failure.what());
    }
    // The lock goes with the new file; the one aside is let go.
    lock_ = LockFile();
}

std::unique_ptr<SqliteSaveStore::FileLock> SqliteSaveStore::LockFile() const {
    auto lock = std::make_unique<FileLock>();
    lock->fd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC);
    if (lock->fd < 0) {
        const int error = errno;
        throw SaveStoreRefused(
            "The save database '" + file_.string() + "' cannot be opened (" + Reason(error) +
            "). Nothing was changed; the game can start once this user may read and write it.");
    }
    if (::flock(lock->fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EWOULDBLOCK) {
            throw SaveStoreRefused("The save database '" + file_.string() +
                                   "' is in use by another copy of the game. Close that one "
                                   "first: two copies on one profile would undo each other's "
                                   "saves.");
        }
        throw SaveStoreRefused("The save database '" + file_.string() + "' cannot be locked (" +
                               Reason(error) + "). Nothing was changed.");
    }
    return lock;
}

// Called before a transaction starts. On a read-only store without a table, the statements would
// otherwise address the temporary table, whose contents vanish with the connection.
void SqliteSaveStore::RefuseWrites() const {
    if (readOnly_) {
        throw engine::SaveStoreError("The save database '" + file_.string() +
                                     "' can only be read here; saving is not possible");
    }
}

void SqliteSaveStore::Save(const std::string& key, const std::string& value) {
    RefuseWrites();
    db_->Transaction([&] { db_->Write(key, value); });
}

// All records are committed together or none are. A key that occurs twice ends with its later
// value. An empty list returns before the read-only check, so it succeeds on a read-only store
// too.
void SqliteSaveStore::SaveAll(const std::vector<std::pair<std::string, std::string>>& records) {
    if (records.empty()) {
        return;
    }
    RefuseWrites();
    db_->Transaction([&] {
        for (const auto& [key, value] : records) {
            db_->Write(key, value);
        }
    });
}

// No value means the key is absent; a record saved with empty text comes back as an empty string.
std::optional<std::string> SqliteSaveStore::Load(const std::string& key) {
    Use use(db_->select);
    if (use.Bind(1, key) != SQLITE_OK) {
        db_->Fail("Cannot load '" + key + "'");
    }
    int rc = use.Step();
    if (rc == SQLITE_DONE) {
        return std::nullopt;
    }
    if (rc != SQLITE_ROW) {
        db_->Fail("Cannot load '" + key + "'");
    }
    return use.Text(0);
}

bool SqliteSaveStore::HasKey(const std::string& key) {
    return db_->Has(key);
}

// Deleting a key that is not there also ends in DONE and so is no error.
void SqliteSaveStore::Delete(const std::string& key) {
    RefuseWrites();
    db_->Transaction([&] {
        Use use(db_->remove);
        if (use.Bind(1, key) != SQLITE_OK || use.Step() != SQLITE_DONE) {
            db_->Fail("Cannot delete '" + key + "'");
        }
    });
}

// Copies the record under a free name and returns that name; the original stays in place. A
// missing key gives an empty string. With "slot.unreadable.1" already taken, "slot" is copied to
// "slot.unreadable.2". The write transaction covers both search and copy, so no other connection
// can take the name in between, and the copy is a plain INSERT that would fail on a taken name.
std::string SqliteSaveStore::SetAside(const std::string& key) {
    RefuseWrites();
    return db_->Transaction([&]() -> std::string {
        if (!db_->Has(key)) {
            return {};
        }
        std::string aside;
        for (int n = 1;; ++n) {
            aside = key + ".unreadable." + std::to_string(n);
            if (!db_->Has(aside)) {
                break;
            }
        }
        Use use(db_->copy);
        if (use.Bind(1, key) != SQLITE_OK || use.Bind(2, aside) != SQLITE_OK ||
            use.Step() != SQLITE_DONE) {
            db_->Fail("Cannot keep a copy of '" + key + "'");
        }
        return aside;
    });
}

// Tells whether there is at least one record, not whether the file is on disk: a newly made
// database gives false. SELECT EXISTS always yields one row holding 0 or 1, so anything but a row
// is an error.
bool SqliteSaveStore::SaveFileExists() {
    Use use(db_->any);
    if (use.Step() != SQLITE_ROW) {
        db_->Fail("Cannot read");
    }
    return sqlite3_column_int(db_->any.get(), 0) != 0;
}

} // namespace platform
