/*
 * Runs vm::LoadRecord and vm::SaveRecord against save stores and checks what comes back for a
 * record that is present, absent or unreadable. The SaveRecords tests run once on records in
 * memory and once on an SQLite file, and they reopen the store on the way, so the results have to
 * come from what was stored. An unreadable record yields defaults, stays under its key and is
 * copied to a numbered one, and a warning names both keys. If the copy cannot be made, loading
 * throws instead.
 */
#include "foundation/SaveRecords.h"

#include "platform/SqliteSaveStore.h"
#include "platform/TempFolder.h"
#include "support/Harness.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

using testing_support::LogCapture;
using vm::RecordState;

namespace {

// A stand-in for a saved record: defaults that are not zero, a list and a map.
struct Ledger {
    float gold = 0.0137f;
    int maxDungeonLevel = 1;
    std::vector<int> bank;
    std::map<std::string, int> shopRecord;
    // Compares all four fields, so one check tells whether a value is wholly the default or wholly
    // what was saved.
    bool operator==(const Ledger&) const = default;
};
// Writes and reads just the fields listed here, and a field absent from the JSON takes its value
// from a default Ledger. A field added to the struct but not to this list would be lost on saving.
// The macro has to stand in Ledger's own namespace, where the library looks for the functions it
// defines.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(Ledger, gold, maxDungeonLevel, bank, shopRecord)

class SaveRecords : public ::testing::TestWithParam<bool> {
protected:
    // Can be called again once the earlier store is gone, and then shows the records saved before:
    // the database because its file lies in `folder`, the other because `memory` belongs to the
    // fixture and not to the store handed out.
    std::unique_ptr<engine::ISaveStore> Open() {
        if (GetParam()) {
            return std::make_unique<platform::SqliteSaveStore>(folder / "saves.db");
        }
        if (!memory) {
            memory = std::make_unique<engine::MemorySaveStore>();
        }
        return std::make_unique<Shared>(*memory);
    }

    // The same in-memory records through a second store object, as a reopened database.
    class Shared final : public engine::ISaveStore {
    public:
        // Borrows the records. `memory` must outlive this object, and it does, as the stores are
        // locals of the test bodies.
        explicit Shared(engine::MemorySaveStore& to) : to_(to) {}
        void SaveAll(const std::vector<std::pair<std::string, std::string>>& r) override {
            to_.SaveAll(r);
        }
        std::optional<std::string> Load(const std::string& key) override { return to_.Load(key); }
        bool HasKey(const std::string& key) override { return to_.HasKey(key); }
        void Delete(const std::string& key) override { to_.Delete(key); }
        std::string SetAside(const std::string& key) override { return to_.SetAside(key); }
        bool SaveFileExists() override { return to_.SaveFileExists(); }

    private:
        engine::MemorySaveStore& to_;
    };

    testing_support::TempFolder folder;
    std::unique_ptr<engine::MemorySaveStore> memory;
};

// The parameter picks the store in Open(): true is the database. The function turns it into a
// readable ending for the test names.
INSTANTIATE_TEST_SUITE_P(Stores, SaveRecords, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Database" : "Memory"; });

} // namespace

TEST_P(SaveRecords, RecordsRoundTripAndRecordsOfOneChangeAreSavedTogether) {
    auto store = Open();
    auto missing = vm::LoadRecord<Ledger>(*store, "GameData_v1.3");
    EXPECT_EQ(missing.state, RecordState::Missing);
    // A missing record still hands out a usable value, the defaults.
    EXPECT_EQ(missing.value, Ledger{});

    // No field has its default here, and the list has a zero between two numbers, so a field or a
    // zero dropped on the way shows up in the comparison.
    Ledger ledger{125.5f, 20, {50100, 0, 52000}, {{"70001", 2}}};
    store->SaveAll({vm::RecordEntry("GameData_v1.3", ledger), vm::RecordEntry("Other", Ledger{})});
    store.reset(); // one store holds the file at a time
    store = Open();
    auto loaded = vm::LoadRecord<Ledger>(*store, "GameData_v1.3");
    EXPECT_TRUE(loaded.IsLoaded());
    EXPECT_EQ(loaded.value, ledger);

    // Fields that a record of an older game lacks keep their defaults.
    store->Save("Old", R"({"gold": 7})");
    auto old = vm::LoadRecord<Ledger>(*store, "Old");
    EXPECT_TRUE(old.IsLoaded());
    EXPECT_EQ(old.value.gold, 7.0f);
    EXPECT_EQ(old.value.maxDungeonLevel, 1);

    // A record saved as none, or as nothing, is no record; nothing is set aside for it.
    for (const char* none : {" \n", "", "null"}) {
        // Blank text and an empty string are not valid JSON, yet they count as Missing just like
        // null, not as Unreadable.
        store->Save("DungeonData_v1.4", none);
        EXPECT_EQ(vm::LoadRecord<Ledger>(*store, "DungeonData_v1.4").state, RecordState::Missing)
            << "'" << none << "'";
    }
    // Copies are numbered from 1, so the absence of the first one covers all three texts.
    EXPECT_FALSE(store->HasKey("DungeonData_v1.4.unreadable.1"));
}

TEST_P(SaveRecords, AnUnreadableRecordIsLoggedKeptAsideAndReplacedByDefaults) {
    const struct {
        const char* what;
        const char* text;
    } cases[] = {
        {"damaged JSON", R"({"gold": 12, "bank": [1, 2)"},
        {"a field of the wrong type", R"({"gold": "plenty"})"},
        {"not an object", "[1, 2, 3]"},
        {"text after the record", R"({"gold": 1} {"gold": 2})"},
    };
    auto store = Open();
    // The number expected at the end of the copy's key. The store stays the same for the four rows
    // and their texts differ, so the copies count up from 1 to 4.
    int n = 0;
    for (const auto& c : cases) {
        ++n;
        store->Save("GameData_v1.3", c.text);
        // Made after the Save and anew for each row, so that the count of one warning belongs to
        // this load alone.
        LogCapture log;
        auto result = vm::LoadRecord<Ledger>(*store, "GameData_v1.3");
        EXPECT_EQ(result.state, RecordState::Unreadable) << c.what;
        // Nothing half-read may come through: in the first row gold is 12 before the damage
        // starts, and it must still come back as 0.0137.
        EXPECT_EQ(result.value, Ledger{}) << c.what;
        std::string aside = "GameData_v1.3.unreadable." + std::to_string(n);
        EXPECT_EQ(result.asideKey, aside) << c.what;
        ASSERT_EQ(log.Count(engine::LogLevel::Warning), 1u) << c.what << "\n" << log.Dump();
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "'GameData_v1.3'")) << log.Dump();
        EXPECT_TRUE(log.Contains(aside)) << log.Dump();
        // Loading copies the text and does not move it; the record changes only when something is
        // saved over it.
        EXPECT_EQ(store->Load("GameData_v1.3"), c.text) << "the bad value is still there";
        EXPECT_EQ(store->Load(aside), c.text);
    }

    // Saving the defaults afterwards replaces the record, never the copies.
    vm::SaveRecord(*store, "GameData_v1.3", Ledger{});
    store.reset(); // one store holds the file at a time
    store = Open();
    EXPECT_TRUE(vm::LoadRecord<Ledger>(*store, "GameData_v1.3").IsLoaded());
    // The record itself has been overwritten by now, but the first row's text is still under its
    // number after reopening.
    EXPECT_EQ(store->Load("GameData_v1.3.unreadable.1"), cases[0].text);
}

TEST_P(SaveRecords, AnUnreadableRecordIsKeptAsideOnceAndTheMessageSaysWhy) {
    // The last row is well-formed JSON, 5000 arrays deep. It is refused at the 65th bracket, the
    // first beyond a depth of 64, hence column 65.
    const struct {
        const char* what;
        std::string text;
        const char* reason;
    } cases[] = {
        {"damaged JSON", R"({"gold": 12, "bank": [1, 2)", "parse error"},
        {"a field of the wrong type", R"({"gold": "plenty"})", "type must be number"},
        {"nesting past any record", std::string(5000, '[') + std::string(5000, ']'),
         "line 1, column 65: the text nests deeper than 64"},
    };
    for (const auto& c : cases) {
        auto store = Open();
        store->Save("GameData_v1.3", c.text);
        std::string aside;
        for (int load = 0; load < 5; ++load) {
            // Reopening before each load means that the earlier copy has to be recognised from
            // what is stored, not from something a store object remembers.
            store.reset(); // one store holds the file at a time
            store = Open();
            LogCapture log;
            auto result = vm::LoadRecord<Ledger>(*store, "GameData_v1.3");
            EXPECT_EQ(result.state, RecordState::Unreadable) << c.what;
            EXPECT_NE(result.reason.find(c.reason), std::string::npos)
                << c.what << ": " << result.reason;
            EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, c.reason)) << log.Dump();
            // The first load sets the key that the four later ones must return again.
            if (load == 0) {
                aside = result.asideKey;
            }
            EXPECT_EQ(result.asideKey, aside) << c.what << ", load " << load;
        }
        EXPECT_EQ(store->Load(aside), c.text) << c.what;
        // Looks for the next number, 2 after 1, which a second copy would have taken. Reading one
        // digit is enough, as three rows with two copies each end at 6. The check has to come
        // before the changed text is saved below, because that one does take the next number.
        EXPECT_FALSE(store->HasKey(aside.substr(0, aside.size() - 1) +
                                   std::to_string(std::stoi(aside.substr(aside.size() - 1)) + 1)))
            << c.what << ": five loads keep one copy";
        // A different damage is a different text: it is kept as well.
        store->Save("GameData_v1.3", c.text + " ");
        auto again = vm::LoadRecord<Ledger>(*store, "GameData_v1.3");
        EXPECT_NE(again.asideKey, aside) << c.what;
        EXPECT_EQ(store->Load(again.asideKey), c.text + " ");
    }
}

// Defaults handed out here could be saved over the record, and with no copy made its text would be
// gone. The store's error therefore has to pass through LoadRecord to the caller.
TEST(SaveRecordsCopy, WhenTheCopyCannotBeMadeNoDefaultsAreHandedOut) {
    class NoRoom final : public engine::ISaveStore {
    public:
        void SaveAll(const std::vector<std::pair<std::string, std::string>>&) override {}
        std::optional<std::string> Load(const std::string& key) override {
            // Unreadable text under the one key and nothing under others: no earlier copy can be
            // found, so LoadRecord has to ask for a new one and meets the error.
            return key == "PlayerData_v1.3" ? std::optional<std::string>("{bad") : std::nullopt;
        }
        bool HasKey(const std::string&) override { return true; }
        void Delete(const std::string&) override {}
        std::string SetAside(const std::string&) override {
            throw engine::SaveStoreError("the disk is full");
        }
        bool SaveFileExists() override { return true; }
    } store;
    LogCapture log;
    EXPECT_THROW(vm::LoadRecord<Ledger>(store, "PlayerData_v1.3"), engine::SaveStoreError);
}
