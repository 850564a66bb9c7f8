/*
 * Checks the save stores: first a contract that the in-memory store and the database both keep,
 * then what concerns the database alone. The contract tests are typed and go through the common
 * interface, so each runs once per kind of store on a fresh instance. The database tests work on
 * files in temporary folders and provoke trouble from outside, with a second SQLite connection,
 * overwritten bytes, changed permissions or another process. Afterwards they check three things:
 * which error came, what the store still holds, and whether the file was left alone or moved
 * aside.
 */
#include "platform/SqliteSaveStore.h"

#include "platform/TempFolder.h"
#include "support/Harness.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <optional>
#include <sqlite3.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace std::chrono_literals;
using testing_support::LogCapture;
using testing_support::TempFolder;

namespace {

// Binary mode keeps the bytes exact for comparison. A file that cannot be opened gives an empty
// string, not an error.
std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the old content. The temporary stream closes at the end of the statement, so the bytes
// are in the file before a store opens it.
void WriteFile(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// What every save store does, the in-memory one of the tests and the database alike.
struct MemoryStore {
    std::unique_ptr<engine::ISaveStore> Make() {
        return std::make_unique<engine::MemorySaveStore>();
    }
};
struct DatabaseStore {
    TempFolder folder;
    std::unique_ptr<engine::ISaveStore> Make() {
        return std::make_unique<platform::SqliteSaveStore>(folder / "saves.db");
    }
};

// A new kind of store joins the contract by offering Make() and being added to the type list
// below.
template <class Kind>
class SaveStoreContract : public ::testing::Test {
protected:
    // Must stay before the store: the store's initializer calls Make() on it, and members are
    // destroyed in reverse, so the database closes before its folder object goes.
    Kind kind;
    std::unique_ptr<engine::ISaveStore> store = kind.Make();
};

using StoreKinds = ::testing::Types<MemoryStore, DatabaseStore>;
TYPED_TEST_SUITE(SaveStoreContract, StoreKinds);

} // namespace

TYPED_TEST(SaveStoreContract, SavesLoadsAndDeletesRecordsByKey) {
    // The this-> is needed because the fixture is a template base, whose members are not found by
    // plain name.
    engine::ISaveStore& store = *this->store;
    // Asks for records, not for a file: it is false for a database just opened and again once the
    // last record is deleted.
    EXPECT_FALSE(store.SaveFileExists());
    EXPECT_EQ(store.Load("GameData_v1.3"), std::nullopt);
    EXPECT_FALSE(store.HasKey("GameData_v1.3"));

    store.Save("GameData_v1.3", R"({"gold":1})");
    store.Save("GameData_v1.3", R"({"gold":2})");
    EXPECT_TRUE(store.SaveFileExists());
    EXPECT_TRUE(store.HasKey("GameData_v1.3"));
    EXPECT_FALSE(store.HasKey("gamedata_v1.3")) << "keys are exact";
    EXPECT_EQ(store.Load("GameData_v1.3"), R"({"gold":2})");

    store.SaveAll({{"PlayerData_v1.3", "p"}, {"DungeonData_v1.4", "d"}, {"PlayerData_v1.3", "p2"}});
    EXPECT_EQ(store.Load("PlayerData_v1.3"), "p2") << "the last of one key wins";
    EXPECT_EQ(store.Load("DungeonData_v1.4"), "d");

    store.Delete("DungeonData_v1.4");
    // Deleting a key that was never saved does nothing and must not throw.
    store.Delete("NeverSaved");
    EXPECT_FALSE(store.HasKey("DungeonData_v1.4"));
    EXPECT_EQ(store.Load("GameData_v1.3"), R"({"gold":2})");
    store.Delete("GameData_v1.3");
    store.Delete("PlayerData_v1.3");
    EXPECT_FALSE(store.SaveFileExists()) << "an emptied store holds no save";
}

TYPED_TEST(SaveStoreContract, KeysAndValuesAreKeptByteForByte) {
    engine::ISaveStore& store = *this->store;
    const std::string sqlish = "x'); DROP TABLE records; --";
    // The zero byte would cut the value short in a store that measured it as a C string, and
    // 300000 bytes exceed SQLite's largest page, 65536, so the record has to span several.
    const std::string value = std::string("\xE5\xB1\x82\xE6\x95\xB0 \"quoted\" \\ \n", 17) +
                              std::string(1, '\0') + "after a zero byte" + std::string(300000, 'z');
    store.Save(sqlish, value);
    store.Save("", "the empty key");
    store.Save("empty", "");
    // Load returns an optional, so an empty record and a missing one differ: "" against nullopt.
    EXPECT_EQ(store.Load("empty"), "") << "an empty record is not a missing one";
    EXPECT_EQ(store.Load(sqlish), value);
    EXPECT_EQ(store.Load(""), "the empty key");
    EXPECT_FALSE(store.HasKey("x"));
    store.Save("after", "still works");
    EXPECT_EQ(store.Load("after"), "still works");
}

TYPED_TEST(SaveStoreContract, SetAsideKeepsEachCopyUnderANewKey) {
    engine::ISaveStore& store = *this->store;
    // The result is the key of the copy; an empty result means that there was no record and
    // nothing was written.
    EXPECT_EQ(store.SetAside("GameSettins_v1.3"), "") << "nothing to keep";
    EXPECT_FALSE(store.SaveFileExists());

    store.Save("GameSettins_v1.3", "{broken");
    EXPECT_EQ(store.SetAside("GameSettins_v1.3"), "GameSettins_v1.3.unreadable.1");
    store.Save("GameSettins_v1.3", "{broken again");
    EXPECT_EQ(store.SetAside("GameSettins_v1.3"), "GameSettins_v1.3.unreadable.2");
    EXPECT_EQ(store.Load("GameSettins_v1.3.unreadable.1"), "{broken");
    EXPECT_EQ(store.Load("GameSettins_v1.3.unreadable.2"), "{broken again");
    EXPECT_EQ(store.Load("GameSettins_v1.3"), "{broken again") << "the original stays";

    // With copy 1 gone and copy 2 still there, the next copy takes number 1 again and not 3, so
    // numbers do not tell the age of a copy.
    store.Delete("GameSettins_v1.3.unreadable.1");
    EXPECT_EQ(store.SetAside("GameSettins_v1.3"), "GameSettins_v1.3.unreadable.1")
        << "the lowest free number";
}

TEST(SqliteSaveStore, RecordsOutliveTheConnectionInOneFileWithAWriteAheadLog) {
    TempFolder folder;
    auto file = folder / "deep/er/saves.db";
    {
        platform::SqliteSaveStore store(file);
        EXPECT_EQ(store.File(), file);
        store.SaveAll({{"GameData_v1.3", "g"}, {"PlayerData_v1.3", "p"}});
        EXPECT_TRUE(std::filesystem::exists(file)) << "the folder is made";
        // Looked for while the store is open, because SQLite normally removes this log when the
        // last connection closes cleanly.
        EXPECT_TRUE(std::filesystem::exists(file.string() + "-wal"));
    }
    platform::SqliteSaveStore again(file);
    EXPECT_TRUE(again.SaveFileExists());
    EXPECT_EQ(again.Load("GameData_v1.3"), "g");
    EXPECT_EQ(again.Load("PlayerData_v1.3"), "p");
}

TEST(SqliteSaveStore, SavesNothingOfACallThatFailsPartWay) {
    TempFolder folder;
    auto file = folder / "saves.db";
    // The short wait for a locked database keeps the locked case below quick.
    platform::SqliteSaveStore store(file, 50ms);
    store.SaveAll({{"gold", "10"}, {"bank", "[old]"}});

    // A second connection refuses one key, as a full disk or a damaged page would.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // The trigger is part of the database, so the store's own connection meets it too. ABORT
    // undoes just the failing statement and leaves the transaction open: the change to "gold",
    // made before "bank" is refused, vanishes only if the store rolls the whole batch back.
    const char* refuse = "CREATE TRIGGER refuse BEFORE UPDATE ON records WHEN NEW.key = 'bank' "
                         "BEGIN SELECT RAISE(ABORT, 'refused'); END;";
    ASSERT_EQ(sqlite3_exec(other, refuse, nullptr, nullptr, nullptr), SQLITE_OK);

    EXPECT_THROW(store.SaveAll({{"gold", "0"}, {"bank", "[sold]"}, {"new", "x"}}),
                 engine::SaveStoreError);
    EXPECT_EQ(store.Load("gold"), "10") << "the gold is not taken for an item that stays";
    EXPECT_EQ(store.Load("bank"), "[old]");
    EXPECT_FALSE(store.HasKey("new"));

    // A write while someone else holds the database fails after the wait, and changes nothing.
    ASSERT_EQ(
        sqlite3_exec(other, "DROP TRIGGER refuse; BEGIN IMMEDIATE;", nullptr, nullptr, nullptr),
        SQLITE_OK);
    // BEGIN IMMEDIATE took the write lock without writing anything, so this save runs into a lock
    // and not into a refused row.
    try {
        store.Save("gold", "5");
        ADD_FAILURE() << "a locked database took the save";
    } catch (const engine::SaveStoreError& e) {
        EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
        // In plain words, once: not SQLite's "database is locked".
        EXPECT_NE(std::string(e.what()).find("another program holds the database"),
                  std::string::npos)
            << e.what();
        EXPECT_EQ(std::string(e.what()).find("locked"), std::string::npos) << e.what();
    }
    // Ends the transaction that held the lock. The trigger stays dropped, since that statement had
    // committed before BEGIN, and the same store can save again.
    ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    EXPECT_EQ(store.Load("gold"), "10");
    store.Save("gold", "5");
    EXPECT_EQ(store.Load("gold"), "5");
}

TEST(SqliteSaveStore, AnUnreadableDatabaseIsKeptAsideAndANewOneStarted) {
    TempFolder folder;
    auto file = folder / "saves.db";
    // A database whose pages past the first were overwritten.
    {
        // Forty records of 3000 bytes fill many pages. The store closes before the file is read,
        // so that the records stand in the file itself and not in the log beside it.
        platform::SqliteSaveStore store(file);
        for (int i = 0; i < 40; ++i) {
            store.Save("record " + std::to_string(i),
                       std::string(3000, static_cast<char>('a' + i % 26)));
        }
    }
    std::string damaged = ReadFile(file);
    ASSERT_GT(damaged.size(), 8192u);
    // Every seventh byte from 4096 on is overwritten. The start of the file stays intact and still
    // looks like a database, so the damage has to be found further in.
    for (std::size_t i = 4096; i < damaged.size(); i += 7) {
        damaged[i] = static_cast<char>(i * 31);
    }
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"no database at all", "this was a save once \x01\x02\x03" + std::string(5000, '\x7f')},
        {"a damaged database", damaged},
        // SQLite itself takes these for empty databases and would write over them.
        {"one byte", "x"},
        // The NUL ends the file format's magic text.
        // NOLINTNEXTLINE(bugprone-string-literal-with-embedded-nul)
        {"a header without a page", std::string("SQLite format 3\0", 16) + "\x10\x00"},
    };
    int round = 0;
    for (const auto& c : cases) {
        ++round;
        // Overwrites the working database that the round before left here; that round's store
        // closed at the end of its iteration.
        WriteFile(file, c.bytes);
        LogCapture log;
        platform::SqliteSaveStore store(file);
        // Copies of earlier rounds stay in the folder, so the number grows with each: round 3
        // expects saves.db.unreadable.3.
        auto aside = folder / ("saves.db.unreadable." + std::to_string(round));
        EXPECT_EQ(ReadFile(aside), c.bytes) << c.what;
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, aside.string())) << log.Dump();
        ASSERT_TRUE(store.KeptAside().has_value()) << c.what;
        EXPECT_EQ(store.KeptAside()->keptAs, aside);
        EXPECT_NE(store.KeptAside()->reason.find("damaged"), std::string::npos)
            << store.KeptAside()->reason;
        EXPECT_FALSE(store.SaveFileExists()) << c.what;
        store.Save("GameData_v1.3", "fresh");
        EXPECT_EQ(store.Load("GameData_v1.3"), "fresh");
    }
}

namespace {

// What a store opened on `file` in another process makes of it: 0 when it opened, 1 when it was
// refused (SaveStoreRefused), 2 on any other error. `asOther` runs that process as another user
// (nobody) when the tests run as root, who may read anything.
int OpenInAChild(const std::filesystem::path& file, bool asOther) {
    pid_t child = fork();
    if (child == 0) {
        // The group is changed first, because a process that has given up root may no longer
        // change it. Exit code 3 marks a failed switch, so it is not mistaken for a refusal.
        if (asOther && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
            _exit(3);
        }
        int code = 0;
        try {
            platform::SqliteSaveStore store(file);
        } catch (const platform::SaveStoreRefused&) {
            code = 1;
        } catch (...) {
            code = 2;
        }
        // Leaves without running the exit handlers and destructors inherited from the test
        // process, which would act on things the parent still uses.
        _exit(code);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by a signal gives -1, which matches none of its own codes.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

// A store the game cannot use at all is refused with the reason and left as it is: only a file
// that was read and is no database counts as damage and is moved aside.
TEST(SqliteSaveStore, AStoreThatCannotBeOpenedOrIsInUseIsRefusedAndLeftAsItIs) {
    struct Case {
        const char* what;
        // Makes the store unusable for the next open; returns what undoes it.
        std::function<std::function<void()>(const std::filesystem::path&)> spoil;
        bool asOther;
        const char* reason;
    };
    const Case cases[] = {
        {"no read permission for this user",
         [](const std::filesystem::path& file) -> std::function<void()> {
             // The folder is open to all, so that the old mistake (a move aside) could happen.
             std::filesystem::permissions(file.parent_path(), std::filesystem::perms::all);
             // When the tests run as root the child becomes another user, and owner-only access
             // already shuts it out.
             std::filesystem::permissions(file, std::filesystem::perms::owner_read |
                                                    std::filesystem::perms::owner_write);
             // Without root the child stays the same user, so the owner's access has to go as
             // well.
             if (geteuid() != 0) {
                 std::filesystem::permissions(file, std::filesystem::perms::none);
             }
             return [file] {
                 std::filesystem::permissions(file, std::filesystem::perms::owner_read |
                                                        std::filesystem::perms::owner_write);
             };
         },
         true, "cannot be opened"},
        {"another copy of the game holds it",
         [](const std::filesystem::path& file) -> std::function<void()> {
             // Shared ownership because std::function needs a copyable callable, which a captured
             // unique_ptr would prevent. The returned undo keeps the store open until it is
             // called.
             auto holder = std::make_shared<platform::SqliteSaveStore>(file);
             return [holder]() mutable {
                 holder.reset();
             };
         },
         false, "in use by another copy of the game"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        auto file = folder / "saves.db";
        {
            platform::SqliteSaveStore store(file);
            store.Save("GameData_v1.3", "the player's gold");
        }
        // Taken after the store has closed and before the spoiling, so it is the state that the
        // refusal must preserve.
        const std::string before = ReadFile(file);
        auto undo = c.spoil(file);
        EXPECT_EQ(OpenInAChild(file, c.asOther), 1) << "refused";
        // Skipped for the permission case: this process may be root, which could open the file
        // regardless.
        if (!c.asOther) {
            try {
                // The holder is in this same process here. The refusal must work for that too,
                // although POSIX record locks do not conflict within one process.
                platform::SqliteSaveStore second(file);
                ADD_FAILURE() << "a second store opened";
            } catch (const platform::SaveStoreRefused& e) {
                EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
                EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos);
            }
        }
        // Comes before the checks below, which need the file readable and the holder closed.
        undo();
        EXPECT_FALSE(std::filesystem::exists(folder / "saves.db.unreadable.1")) << "not moved";
        EXPECT_EQ(ReadFile(file), before) << "not changed";
        platform::SqliteSaveStore again(file);
        EXPECT_EQ(again.Load("GameData_v1.3"), "the player's gold");
    }
}

// The lock is the OS's: a process killed while it holds the store leaves nothing locked.
TEST(SqliteSaveStore, AKilledHolderLeavesTheStoreFree) {
    TempFolder folder;
    auto file = folder / "saves.db";
    // Carries one byte from the child once its save has returned, so the kill cannot come before
    // the record is stored.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    if (child == 0) {
        platform::SqliteSaveStore store(file);
        store.Save("PlayerData_v1.3", "p");
        char byte = 1;
        (void)!write(ready[1], &byte, 1);
        // No destructor runs after this signal: the store is never closed and its log is not
        // tidied up.
        raise(SIGKILL);
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    close(ready[0]);
    close(ready[1]);
    // Opens with the holder already reaped. It must get the lock and also recover the record that
    // the child left behind.
    platform::SqliteSaveStore store(file);
    EXPECT_EQ(store.Load("PlayerData_v1.3"), "p");
}

TEST(SqliteSaveStore, APlaceThatCannotHoldTheDatabaseIsAnErrorNamingIt) {
    TempFolder folder;
    auto file = folder / "saves.db";
    // A folder with something in it stands where the file should be, so moving or replacing it
    // would show.
    std::filesystem::create_directories(file / "something");
    try {
        platform::SqliteSaveStore store(file);
        ADD_FAILURE() << "a folder opened as a database";
    } catch (const engine::SaveStoreError& e) {
        EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
    }
    EXPECT_TRUE(std::filesystem::exists(file / "something")) << "nothing was moved";
    EXPECT_FALSE(std::filesystem::exists(folder / "saves.db.unreadable.1"));
}

TEST(SqliteSaveStore, TheDefaultFileIsInTheUserDataFolder) {
    TempFolder folder;
    // Copied into a string before setenv can invalidate the pointer. The optional keeps a variable
    // that was unset apart from one set to an empty value, so each is restored as it was.
    const char* before = std::getenv("XDG_DATA_HOME");
    std::optional<std::string> previous =
        before ? std::optional<std::string>(before) : std::nullopt;
    setenv("XDG_DATA_HOME", folder.path().c_str(), 1);
    EXPECT_EQ(platform::SqliteSaveStore::DefaultFile(), folder / "vandermoot/saves.db");
    if (previous) {
        setenv("XDG_DATA_HOME", previous->c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }
}
