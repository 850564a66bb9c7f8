#include "platform/SqliteSaveStore.h"

#include "engine/Log.h"
#include "platform/LinuxDevice.h"

#include <sqlite3.h>
#include <system_error>
#include <type_traits>

namespace platform {

namespace {

constexpr const char* Schema = "CREATE TABLE IF NOT EXISTS records ("
                               "key TEXT PRIMARY KEY NOT NULL, "
                               "value TEXT NOT NULL) WITHOUT ROWID";

// The database file itself is damaged or is no database: the one case in which the file is
// moved aside rather than reported.
bool IsUnreadableFile(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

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
    ~Statement() { sqlite3_finalize(stmt_); }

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
    ~Use() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    int Bind(int index, const std::string& text) {
        return sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_STATIC,
                                   SQLITE_UTF8);
    }
    int Step() { return sqlite3_step(stmt_); }
    std::string Text(int column) const {
        const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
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
    ~Database() { sqlite3_close_v2(db_); }
    sqlite3** out() { return &db_; }
    sqlite3* get() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

} // namespace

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

    std::string Message() const { return db ? sqlite3_errmsg(db) : "out of memory"; }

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
    void Rollback() noexcept {
        if (!sqlite3_get_autocommit(db)) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
    }

    // Runs `body` in one write transaction: all of it is committed, or none of it.
    template <class Body>
    auto Transaction(Body&& body) {
        Begin();
        try {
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
    if (file_.has_parent_path()) {
        std::filesystem::create_directories(file_.parent_path(), ec);
        if (ec) {
            throw engine::SaveStoreError("Cannot make the folder of the save database '" +
                                         file_.string() + "': " + ec.message());
        }
    }

    auto connect = [this] {
        auto c = std::make_unique<Connection>();
        c->file = file_;
        int rc = sqlite3_open_v2(file_.c_str(), c->database.out(),
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        c->db = c->database.get();
        if (rc != SQLITE_OK) {
            c->FailOpen("Cannot open the save database", rc);
        }
        sqlite3_extended_result_codes(c->db, 1);
        sqlite3_busy_timeout(c->db, static_cast<int>(busyTimeout_.count()));
        std::string mode = c->Query("PRAGMA journal_mode=WAL", "Cannot read the save database");
        if (mode != "wal") {
            engine::Debug::LogWarning("The save database '" + file_.string() +
                                      "' cannot keep a write-ahead log here; its journal stays '" +
                                      mode + "'");
        }
        // Every commit reaches the disk before the save returns.
        c->Exec("PRAGMA synchronous=FULL", "Cannot set up the save database");
        c->Exec(Schema, "Cannot set up the save database");
        std::string check = c->Query("PRAGMA quick_check", "Cannot check the save database");
        if (check != "ok") {
            throw OpenFailure("The save database '" + file_.string() + "' is damaged: " + check,
                              SQLITE_CORRUPT);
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

    try {
        db_ = connect();
        return;
    } catch (const OpenFailure& failure) {
        if (!IsUnreadableFile(failure.code)) {
            throw engine::SaveStoreError(failure.what());
        }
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
            throw engine::SaveStoreError(std::string(failure.what()) +
                                         "; it cannot be moved aside: " + ec.message());
        }
        if (std::filesystem::exists(WithSuffix(file_, "-wal"), ec)) {
            std::filesystem::rename(WithSuffix(file_, "-wal"), WithSuffix(aside, "-wal"), ec);
        }
        std::filesystem::remove(WithSuffix(file_, "-shm"), ec);
        engine::Debug::LogError(std::string(failure.what()) + "; it was kept as '" +
                                aside.string() + "' and a new save database was started");
    }
    try {
        db_ = connect();
    } catch (const OpenFailure& failure) {
        throw engine::SaveStoreError(failure.what());
    }
}

void SqliteSaveStore::Save(const std::string& key, const std::string& value) {
    db_->Transaction([&] { db_->Write(key, value); });
}

void SqliteSaveStore::SaveAll(const std::vector<std::pair<std::string, std::string>>& records) {
    if (records.empty()) {
        return;
    }
    db_->Transaction([&] {
        for (const auto& [key, value] : records) {
            db_->Write(key, value);
        }
    });
}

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

void SqliteSaveStore::Delete(const std::string& key) {
    db_->Transaction([&] {
        Use use(db_->remove);
        if (use.Bind(1, key) != SQLITE_OK || use.Step() != SQLITE_DONE) {
            db_->Fail("Cannot delete '" + key + "'");
        }
    });
}

std::string SqliteSaveStore::SetAside(const std::string& key) {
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

bool SqliteSaveStore::SaveFileExists() {
    Use use(db_->any);
    if (use.Step() != SQLITE_ROW) {
        db_->Fail("Cannot read");
    }
    return sqlite3_column_int(db_->any.get(), 0) != 0;
}

} // namespace platform
