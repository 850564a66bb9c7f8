/*
 * Checks the runtime objects that pair a shared configuration row with a saved record: SkillData,
 * StatusData and ItemData. A typical test takes a row from the database built by
 * RecordsDatabaseJson, wraps it together with a record, calls methods and then reads the record
 * again. The record is held by shared pointer, so changes made through the object show up in it,
 * while the rows must stay as loaded. Language and the item handler factory are global state, so
 * the tests that set them also put them back.
 */
#include "data/DataManager.h"
#include "data/ItemData.h"
#include "data/Locale.h"
#include "data/SkillData.h"
#include "data/StatusData.h"
#include "support/Harness.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using nlohmann::json;
using testing_support::BuildDatabase;
using testing_support::MinimalDatabaseJson;
using vm::DataManager;
using vm::ItemData;
using vm::ItemDynamicData;
using vm::SkillData;
using vm::StatusData;

namespace {

json RecordsDatabaseJson() {
    json db = MinimalDatabaseJson();
    // 30001 has no MaxStack and is expected not to be stackable, while 30002 allows three. Level 4
    // on 30001 lets a test tell the row's own level from the level a skill gives its status
    // entries.
    db["Status"] = json::array({
        {{"ID", 30001}, {"Class", "Stun"}, {"Turns", 2}, {"Chance", {100}}, {"Level", 4}},
        {{"ID", 30002}, {"Class", "Poison"}, {"Turns", 3}, {"Chance", {70, 80}}, {"MaxStack", 3}},
    });
    // The list columns hold one value per skill level, starting at level 0. Their lengths differ
    // on purpose: Cost has three entries, Factor1 two and BreakValue one, so that a level beyond
    // the end of a list can be tested.
    db["Skill"].push_back({{"ID", 20101},
                           {"Class", "HeavyAttack"},
                           {"Active", true},
                           {"NameEn", "Skull Splitter"},
                           {"NameCn", "裂颅斩"},
                           {"NameTw", "裂顱斬"},
                           {"Range", 2},
                           {"TargetValue", 1},
                           {"TypeValue", 1},
                           {"Cooldown", 3},
                           {"Cost", {6, 7, 8}},
                           {"Factor1", {110, 120}},
                           {"BreakValue", {5}},
                           {"Channeling", 2},
                           {"ActiveStatus", {{{"StatusId", 30001}, {"Chance", {20, 30}}}}},
                           {"CommonStatus", {{{"StatusId", 30002}, {"Chance", {5}}}}},
                           {"PassiveStatus", {30002}},
                           {"CounterStatus", {30001}}});
    // Lists the same status as 20101 but with its own chance of 90, which would expose any chance
    // written into the shared status row.
    db["Skill"].push_back({{"ID", 20102},
                           {"Class", "HeavyAttack"},
                           {"Active", true},
                           {"TargetValue", 3},
                           {"TypeValue", 2},
                           {"ActiveStatus", {{{"StatusId", 30001}, {"Chance", {90}}}}}});
    db["Items"].push_back({{"ID", 52201},
                           {"ItemTypeValue", 11},
                           {"ItemSubTypeValue", 801},
                           {"SkillID", 20101},
                           {"Status", {30002}},
                           {"Useable", true},
                           {"Stackable", true},
                           {"Saleable", true},
                           {"GoldSell", 10},
                           {"GoldDecompose", 4}});
    // The same type and subtype as the scroll above, but without a skill, flags or gold values. It
    // serves as the worthless item and as the base for the row with an unknown skill.
    db["Items"].push_back({{"ID", 52202}, {"ItemTypeValue", 11}, {"ItemSubTypeValue", 801}});
    // Three different skills: two prepared slots leave exactly one for the advert list when the
    // book is amended.
    db["Items"].push_back({{"ID", 53001},
                           {"ItemTypeValue", 11},
                           {"ItemSubTypeValue", 802},
                           {"Useable", true},
                           {"SkillList",
                            {{{"SkillId", 20101}, {"Weight", 1}},
                             {{"SkillId", 20102}, {"Weight", 1}},
                             {{"SkillId", 20001}, {"Weight", 1}}}}});
    db["Items"].push_back({{"ID", 51001},
                           {"ItemTypeValue", 10},
                           {"ItemSubTypeValue", 200},
                           {"Equipable", true},
                           {"Decomposable", true},
                           {"GoldSell", 7},
                           {"GoldDecompose", 3}});
    // Grade Gold factors; 15 and 7 are where single and double precision part ways.
    const int gold[] = {100, 150, 15, 7, 110};
    // Overwrites the Gold column of the existing grade rows and leaves their other columns alone.
    // The values are per cents, so 150 multiplies a price by 1.5.
    for (int grade = 0; grade < 5; ++grade) {
        db["ItemGrade"][grade]["Gold"] = gold[grade];
    }
    return db;
}

// Makes a saved record with a chosen quantity and grade. Tests keep the shared pointer when they
// want to see what an ItemData wrote into it.
std::shared_ptr<ItemDynamicData>
Saved(int itemId, int qty,
      vm::ItemGradeConfig::ItemGrade grade = vm::ItemGradeConfig::ItemGrade::White) {
    auto record = std::make_shared<ItemDynamicData>(ItemDynamicData::Create(itemId));
    record->Qty = qty;
    record->Grade = grade;
    return record;
}

class RuntimeRecords : public ::testing::Test {
protected:
    DataManager db = BuildDatabase(RecordsDatabaseJson());
};

} // namespace

// --- skills ------------------------------------------------------------------------------------

TEST(SkillCooldown, AUseStartsTheCooldownShortenedByThePerCentAndTheTurns) {
    struct Case {
        int cooldown, pct, reduce, expected;
    };
    // With no percentage, the result is the cooldown plus one minus the flat reduction: 3 gives 4,
    // and a reduction of -2 lengthens it to 6. A reduction larger than the remainder stops at 0
    // instead of going negative. A skill with cooldown 0 still gets 1, which the next turn start
    // takes away.
    const Case cases[] = {
        {3, 0, 0, 4},
        {3, 50, 0, 2},
        {3, 50, 1, 1},
        {3, 50, 9, 0},
        {0, 50, 0, 1},
        {2, 30, 0, 2},
        {2, -50, 0, 5},
        {0, 0, 0, 1},
        {5, 100, 0, 0},
        {3, 0, -2, 6},
        // Single precision: 0.4f x 5 = 1.9999999 -> 1 (double: 2); 0.1f x 10 = 1.0000002 -> 1
        // (double: 0.9999999999999998 -> 0).
        {4, 60, 0, 1},
        {9, 90, 0, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SkillData::CooldownAfterUse(c.cooldown, c.pct, c.reduce), c.expected)
            << "cooldown " << c.cooldown << " pct " << c.pct << " reduce " << c.reduce;
    }
}

// The counter starts at 4 because StartTurn lowers it before the check: the next turns see 3, 2
// and 1, which block, and then 0, which does not. The remaining turns confirm that it stays at 0.
TEST_F(RuntimeRecords, ACooldownOfThreeBlocksTheNextThreeTurnStarts) {
    testing_support::LogCapture log;
    SkillData skill(db, db.FindSkillConfigData(20101));
    EXPECT_FALSE(skill.IsOnCooldown());
    skill.StartCooldown(vm::ExtraStats{});
    EXPECT_EQ(skill.dynamicData->Cooldown, 4);
    int blocked = 0;
    for (int turn = 0; turn < 6; ++turn) {
        skill.StartTurn();
        blocked += skill.IsOnCooldown() ? 1 : 0;
    }
    EXPECT_EQ(blocked, 3);
    EXPECT_EQ(skill.dynamicData->Cooldown, 0);
    // The expected text contains the NameCn value, so this test relies on simplified Chinese being
    // the current language. A test that switches the language has to restore it.
    EXPECT_TRUE(log.Contains("=> 裂颅斩 Cooldown."));

    vm::ExtraStats owner;
    owner.CooldownReducePct = 50;
    owner.CooldownReduce = 1;
    // Restarting sets a new value from the owner's stats: 4 halved is 2, less one turn is 1.
    skill.StartCooldown(owner);
    EXPECT_EQ(skill.dynamicData->Cooldown, 1);
}

TEST_F(RuntimeRecords, ASkillReadsItsRowAtItsLevelAndChannelsForTheRowsTurns) {
    auto saved = std::make_shared<vm::SkillDynamicData>();
    saved->SkillId = 20101;
    saved->Level = 1;
    // The language is process-wide, so the old value is kept and set again below. The checks in
    // between use EXPECT, which does not leave the function on failure, so a failed check still
    // reaches the restoring call.
    const int language = vm::Locale::Language();
    vm::Locale::SetLanguage(vm::Locale::English);
    SkillData skill(db, db.FindSkillConfigData(20101), saved);
    // The texts of the language current when the skill was made.
    vm::Locale::SetLanguage(vm::Locale::ChineseTraditional);
    EXPECT_EQ(skill.Name, "Skull Splitter");
    EXPECT_EQ(SkillData(db, db.FindSkillConfigData(20101)).Name, "裂顱斬");
    vm::Locale::SetLanguage(language);
    EXPECT_EQ(skill.ID, 20101);
    EXPECT_EQ(skill.Range, 2.0f);
    EXPECT_EQ(skill.Target, SkillData::SkillTarget::CHARACTER);
    EXPECT_EQ(skill.Type, SkillData::SkillType::ATTACK);
    // Level 1 picks the second entry: 7 from {6, 7, 8} and 120 from {110, 120}. A missing list
    // reads as 0, and BreakValue, with its single entry, gives 5 at level 1 too.
    EXPECT_EQ(skill.Cost(), 7);
    EXPECT_EQ(skill.Factor1(), 120);
    EXPECT_EQ(skill.Factor2(), 0);
    EXPECT_EQ(skill.BreakValue(), 5);
    skill.Levelup();
    skill.Levelup();
    // Levelup writes to the saved record passed in, not to a private copy. Level 3 lies beyond the
    // three Cost entries, so the last one, 8, applies.
    EXPECT_EQ(saved->Level, 3);
    EXPECT_EQ(skill.Cost(), 8);

    // The row's Channeling value of 2 is the number of Channeling calls needed to finish.
    skill.StartChanneling();
    EXPECT_TRUE(skill.IsChanneling());
    skill.Channeling();
    skill.Channeling();
    EXPECT_FALSE(skill.IsChanneling());

    // Without a saved record the skill makes its own at level 0.
    SkillData fresh(db, db.FindSkillConfigData(20102));
    EXPECT_EQ(*fresh.dynamicData, (vm::SkillDynamicData{20102, 0, 0, 0, 0, 0}));
    EXPECT_EQ(fresh.Target, SkillData::SkillTarget::SELF);
    // A missing configuration row is refused in the constructor, whereas a missing saved record is
    // replaced by a new one.
    EXPECT_THROW(SkillData(db, nullptr), std::invalid_argument);
}

TEST_F(RuntimeRecords, TwoSkillsListingOneStatusKeepTheirOwnChanceAndLevel) {
    auto savedA = std::make_shared<vm::SkillDynamicData>();
    savedA->SkillId = 20101;
    savedA->Level = 1;
    SkillData a(db, db.FindSkillConfigData(20101), savedA);
    SkillData b(db, db.FindSkillConfigData(20102));

    ASSERT_EQ(a.activeStatuses.size(), 1u);
    ASSERT_EQ(b.activeStatuses.size(), 1u);
    // Both entries point at the same configuration row, so chance and level must be stored in the
    // entry. If they were written to the row, the skill built last would change the other one.
    EXPECT_EQ(a.activeStatuses[0].configData, b.activeStatuses[0].configData);
    EXPECT_EQ(a.activeStatuses[0].Chance, (std::vector<int>{20, 30}));
    EXPECT_EQ(a.activeStatuses[0].Level, 1);
    EXPECT_EQ(a.activeStatuses[0].ChanceAtLevel(), 30);
    EXPECT_EQ(b.activeStatuses[0].Chance, (std::vector<int>{90}));
    EXPECT_EQ(b.activeStatuses[0].Level, 0);
    // The shared row is as loaded.
    const auto& row = *db.FindStatusConfigData(30001);
    EXPECT_EQ(row.Chance, (std::vector<int>{100}));
    EXPECT_EQ(row.Level, 4);

    // A level change reaches the applied statuses only.
    a.SetLevel(5);
    EXPECT_EQ(a.activeStatuses[0].Level, 5);
    // These three lists took level 1 from the saved record at construction and keep it, while the
    // active entries have moved on to 5.
    EXPECT_EQ(a.commonStatus[0].Level, 1);
    EXPECT_EQ(a.passiveStatuses[0].Level, 1);
    EXPECT_EQ(a.counterStatus[0].Level, 1);
    // Lists without their own chances keep the row's.
    EXPECT_EQ(a.passiveStatuses[0].Chance, (std::vector<int>{70, 80}));
    EXPECT_EQ(a.commonStatus[0].Chance, (std::vector<int>{5}));

    // The roll reads the entry's chance at the entry's level: 30 at level 1 of [20, 30].
    auto script = std::make_shared<testing_support::ScriptedRandom>(1, true);
    // The scripted rolls are placed on either side of the chance. A roll equal to the chance hits
    // and the next number misses, so 30 means 30 of the values from 1 to 100.
    script->PushInts({30, 31});
    testing_support::RandomScope scope(script);
    a.SetLevel(1);
    EXPECT_TRUE(a.activeStatuses[0].CheckHit());
    EXPECT_FALSE(a.activeStatuses[0].CheckHit());

    // A status taken directly from its row uses the row's level and chance, which also shows again
    // that neither skill altered them.
    auto asRow = vm::SkillStatus::FromRow(db.FindStatusConfigData(30001));
    EXPECT_EQ(asRow.Level, 4);
    EXPECT_EQ(asRow.Chance, (std::vector<int>{100}));
}

// --- statuses ----------------------------------------------------------------------------------

TEST_F(RuntimeRecords, StatusesCountDownUnlessPersistent) {
    // Without a saved record, the status creates one at the given level. The expected fields are
    // the ID, level 2, the row's 3 turns, one stack and not persistent.
    StatusData poison(db.FindStatusConfigData(30002), nullptr, 2);
    EXPECT_EQ(*poison.dynamicData, (vm::StatusDynamicData{30002, 2, 3, 1, false, {}}));
    EXPECT_TRUE(poison.Stackable());
    poison.EndTurn();
    poison.EndTurn();
    EXPECT_EQ(poison.Turns(), 1);
    EXPECT_FALSE(poison.IsExpired());
    poison.EndTurn();
    EXPECT_TRUE(poison.IsExpired());

    StatusData stun(db.FindStatusConfigData(30001), nullptr, 0);
    EXPECT_FALSE(stun.Stackable());
    // A persistent status ignores the end of a turn, so five calls leave its two turns untouched.
    // Expired still ends it at once, persistent or not.
    stun.SetPersistent(true);
    for (int i = 0; i < 5; ++i) {
        stun.EndTurn();
    }
    EXPECT_EQ(stun.Turns(), 2);
    stun.Expired();
    EXPECT_TRUE(stun.IsExpired());
}

TEST_F(RuntimeRecords, StatusesRebuildFromTheirSavedRecords) {
    // No record gives no status, which is an ordinary result. A record whose ID has no row, tried
    // at the end, is an error and throws.
    EXPECT_EQ(StatusData::BuildFromDynamic(db, nullptr), nullptr);
    auto saved =
        std::make_shared<vm::StatusDynamicData>(vm::StatusDynamicData{30002, 1, 2, 3, false, {}});
    auto status = StatusData::BuildFromDynamic(db, saved);
    ASSERT_NE(status, nullptr);
    // The rebuilt status must hold the very same record, so that later changes go to the saved
    // data.
    EXPECT_EQ(status->dynamicData, saved);
    EXPECT_EQ(status->Level(), 1);
    EXPECT_EQ(status->Stacks(), 3);
    saved->StatusId = 39999;
    EXPECT_THROW(StatusData::BuildFromDynamic(db, saved), vm::MissingRecordError);
}

// --- items -------------------------------------------------------------------------------------

TEST_F(RuntimeRecords, ItemsConsumeByStackOrWhole) {
    auto saved = Saved(51001, 3);
    ItemData helm(db, db.FindItemConfigData(51001), saved); // not useable, not stackable
    // Consume(false) takes one unit and is refused for the helm, leaving the quantity alone.
    // Consume(true) takes the whole stack whatever the item's flags, but returns false once
    // nothing is left.
    EXPECT_FALSE(helm.Consume(false));
    EXPECT_EQ(saved->Qty, 3);
    EXPECT_TRUE(helm.Consume(true));
    EXPECT_EQ(saved->Qty, 0);
    EXPECT_TRUE(helm.IsEmpty());
    EXPECT_FALSE(helm.Consume(true));

    // The scroll is useable and stackable, so a single unit can be taken: 3 becomes 2. At quantity
    // 0 the same call is refused.
    ItemData scroll(db, db.FindItemConfigData(52201), Saved(52201, 3));
    EXPECT_TRUE(scroll.Consume(false));
    EXPECT_EQ(scroll.Qty(), 2);
    scroll.SetQty(0);
    EXPECT_FALSE(scroll.Consume(false));
}

TEST_F(RuntimeRecords, GoldValuesScaleByTheGradeInSinglePrecision) {
    using Grade = vm::ItemGradeConfig::ItemGrade;
    struct Case {
        int item;
        int qty;
        Grade grade;
        int sell;
        int decompose;
    };
    // The price is multiplied by the quantity before the grade factor, and rounding up happens
    // once for the whole stack. Ten Blue scrolls give 0.15 x 100 and then 16; rounding each 1.5 up
    // to 2 first would give 20. Changing the order or the precision changes these totals.
    const Case cases[] = {
        {52201, 3, Grade::Green, 45, 18}, // ceil(1.5 x 30), ceil(1.5 x 12)
        {52201, 1, Grade::White, 10, 4},
        {52201, 10, Grade::Blue, 16, 6},   // 0.15f x 100 = 15.0000006 -> 16 (double: 15)
        {51001, 100, Grade::Gold, 49, 21}, // 0.07f x 700; 0.07f x 300
        {52201, 10, Grade::Red, 110, 44},  // 1.1f x 100 = 110 (double: 110.00000000000001 -> 111)
        {52202, 5, Grade::White, 0, 0},    // neither saleable nor decomposable
    };
    for (const Case& c : cases) {
        ItemData item(db, db.FindItemConfigData(c.item), Saved(c.item, c.qty, c.grade));
        EXPECT_EQ(item.SellValue(), c.sell) << c.item << " x" << c.qty;
        EXPECT_EQ(item.DecomposeValue(), c.decompose) << c.item << " x" << c.qty;
    }
}

TEST_F(RuntimeRecords, AScrollCastsItsSkillAndCarriesItsStatuses) {
    ItemData scroll(db, db.FindItemConfigData(52201), Saved(52201, 1));
    ASSERT_NE(scroll.skillData, nullptr);
    EXPECT_EQ(scroll.skillData->ID, 20101);
    // The flag marks a skill that comes from an item, and the skills built from a book's lists
    // carry it as well.
    EXPECT_TRUE(scroll.skillData->fromScroll);
    EXPECT_EQ(scroll.SkillID, 20101);
    EXPECT_EQ(scroll.Status, (std::vector<int>{30002}));
    ASSERT_EQ(scroll.statuses.size(), 1u);
    EXPECT_EQ(scroll.statuses[0]->ID, 30002);

    // A row from outside the checked database (the check refuses unknown skill ids).
    testing_support::LogCapture log;
    // Copies the row before changing it, because the one returned by the database is shared. The
    // unknown skill must leave skillData null and log an error, so the item can still be
    // constructed.
    auto row = std::make_shared<vm::ItemConfigData>(*db.FindItemConfigData(52202));
    row->SkillID = 29999;
    ItemData broken(db, row, Saved(52202, 1));
    EXPECT_EQ(broken.skillData, nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Missing skill 29999!"));
}

TEST_F(RuntimeRecords, ABookBuildsItsListsAndAmendsTwice) {
    // RefreshSkill draws skills at random, so the seed has to be set before it is called.
    testing_support::RandomScope random(7);
    auto saved = Saved(53001, 1);
    saved->PreparedSkillList = std::vector<int>{20101, 29999};
    saved->AdSkillList = std::vector<int>{20102};
    testing_support::LogCapture log;
    ItemData book(db, db.FindItemConfigData(53001), saved);
    // One of the two saved IDs has no row, so one SkillData is built and the other ID is logged.
    // The record itself still lists both.
    ASSERT_EQ(book.skillList.size(), 1u); // the unknown skill is skipped
    EXPECT_EQ(book.skillList[0]->ID, 20101);
    EXPECT_TRUE(book.skillList[0]->fromScroll);
    ASSERT_EQ(book.adSkillList.size(), 1u);
    EXPECT_TRUE(log.Contains("Missing skill 29999!"));

    EXPECT_TRUE(book.Amendable());
    // The number of slots comes from the record's prepared list, which has two IDs, not from the
    // one skill that could be built. The redraw uses the skills in the book's row, so both slots
    // are filled with known skills afterwards.
    book.RefreshSkill();
    EXPECT_EQ(saved->NumberOfAmended, 1);
    // As many prepared skills as before (two slots), the one left of three as the advert skill.
    ASSERT_TRUE(saved->PreparedSkillList && saved->AdSkillList);
    EXPECT_EQ(saved->PreparedSkillList->size(), 2u);
    EXPECT_EQ(saved->AdSkillList->size(), 1u);
    EXPECT_EQ(book.skillList.size(), 2u);
    EXPECT_EQ(book.adSkillList.size(), 1u);
    // The second amendment uses up the allowance, after which Amendable returns false. The count
    // is kept in the record.
    book.RefreshSkill();
    EXPECT_FALSE(book.Amendable());

    // A scroll has no skill list to redraw and cannot be amended, even when unused.
    ItemData scroll(db, db.FindItemConfigData(52201), Saved(52201, 1));
    EXPECT_FALSE(scroll.Amendable());
    book.Fix();
    EXPECT_EQ(saved->Fix, 1);
}

TEST_F(RuntimeRecords, ItemsRebuildFromTheirSavedRecords) {
    EXPECT_EQ(ItemData::BuildFromDynamic(db, nullptr), nullptr);
    auto saved = Saved(51001, 2, vm::ItemGradeConfig::ItemGrade::Gold);
    saved->CoreStats.ExtraPhyDef = 4;
    saved->Label = vm::ItemLabel::Lock;
    auto item = ItemData::BuildFromDynamic(db, saved);
    ASSERT_NE(item, nullptr);
    // ID() returns the record's own ItemId, which identifies this one item. The configuration ID,
    // shared by all items of the kind, is a separate field and selects the row.
    EXPECT_EQ(item->ID(), saved->ItemId);
    EXPECT_EQ(item->grade(), vm::ItemGradeConfig::ItemGrade::Gold);
    EXPECT_EQ(item->gradeConfig()->Gold, 7);
    EXPECT_EQ(item->CoreStats().ExtraPhyDef, 4);
    EXPECT_EQ(item->Label(), vm::ItemLabel::Lock);
    EXPECT_EQ(item->ItemType(), vm::UIItemType::Helm);
    // An unknown configuration ID throws, unlike the null record above, which simply gives no
    // item.
    saved->ItemConfigId = 59999;
    EXPECT_THROW(ItemData::BuildFromDynamic(db, saved), vm::MissingRecordError);
}

namespace {

// Stands in for the handlers of the item windows. Use takes one unit and returns a promise that is
// already resolved, with true for a potion alone, so a test can tell which kind the factory was
// asked for.
class RecordingHandler : public vm::IUsableHandler {
public:
    explicit RecordingHandler(ItemData::UseKind kind) : kind(kind) {}
    engine::Promise<bool> Use(ItemData& item, engine::GameObject&) override {
        item.Consume(false);
        return engine::Promise<bool>::Resolved(kind == ItemData::UseKind::Potion);
    }
    ItemData::UseKind kind;
};

// Installs the factory for the lifetime of the object. The factory is static, so without the reset
// in the destructor it would stay installed for later tests that expect no handler.
struct HandlerScope {
    HandlerScope() {
        ItemData::SetHandlerFactory(
            [](ItemData::UseKind kind) { return std::make_unique<RecordingHandler>(kind); });
    }
    ~HandlerScope() { ItemData::SetHandlerFactory(nullptr); }
};

} // namespace

TEST_F(RuntimeRecords, OnlyConsumablesHaveAUseChosenByTheirKind) {
    using Kind = ItemData::UseKind;
    // The subtype selects the kind, and 801 and 804 share one. Values that match no kind, such as
    // 0 and 1200, give None.
    const std::pair<int, Kind> cases[] = {
        {800, Kind::Potion}, {801, Kind::Scroll}, {804, Kind::Scroll}, {802, Kind::SpellBook},
        {803, Kind::Map},    {0, Kind::None},     {1200, Kind::None},
    };
    for (const auto& [sub, kind] : cases) {
        vm::ItemConfigData row;
        row.ItemTypeValue = 11;
        row.ItemSubTypeValue = sub;
        EXPECT_EQ(ItemData::UseKindOf(row), kind) << sub;
    }
    // Subtype 800 means a potion when the type is 11. With type 10 the answer is None, so the type
    // has to be checked as well as the subtype.
    vm::ItemConfigData potionAsArmour;
    potionAsArmour.ItemTypeValue = 10;
    potionAsArmour.ItemSubTypeValue = 800;
    EXPECT_EQ(ItemData::UseKindOf(potionAsArmour), Kind::None);

    testing_support::EngineFixture fixture;
    engine::GameObject& player = fixture.engine().CreateObject("Player");
    ItemData tonic(db, db.FindItemConfigData(52000), Saved(52000, 1));
    // Until the item windows install their handlers nothing can be used.
    EXPECT_EQ(tonic.GetItemHandler(), nullptr);
    EXPECT_FALSE(tonic.UseTo(player).has_value());

    HandlerScope handlers;
    auto use = tonic.UseTo(player);
    ASSERT_TRUE(use.has_value());
    bool endsTurn = false;
    // The handler's promise is already resolved, so Then runs the callback immediately and
    // endsTurn is set before the next line reads it.
    use->Then([&](bool value) { endsTurn = value; });
    EXPECT_TRUE(endsTurn);
    // The factory is installed at this point, so the empty result comes from the helm's kind, not
    // from a missing handler.
    ItemData helm(db, db.FindItemConfigData(51001), Saved(51001, 1));
    EXPECT_FALSE(helm.UseTo(player).has_value());
}

namespace {

// Acts as the corpse that holds the loot. It is a real component, so it goes away with its game
// object, and it records the ID of each item it is told to remove.
class Body : public engine::Component, public vm::IDropHolder {
public:
    void RemoveDropItem(ItemData& item) override { removed.push_back(item.ID()); }
    std::vector<std::string> removed;
};

} // namespace

TEST_F(RuntimeRecords, AnItemLeavesTheLootOfItsBodyWhileTheBodyIsThere) {
    testing_support::EngineFixture fixture;
    engine::GameObject& corpse = fixture.engine().CreateObject("Body");
    Body& body = corpse.AddComponent<Body>();
    ItemData loot(db, db.FindItemConfigData(52000), Saved(52000, 1));
    loot.dropControllweReference = &body;
    loot.RemoveDropFromBody();
    // The body is told once and the item then drops its reference, so a second call would have
    // nobody to notify.
    EXPECT_EQ(body.removed, (std::vector<std::string>{loot.ID()}));
    EXPECT_FALSE(loot.dropControllweReference);

    // The first removal cleared the reference, so it is set again to test a body that disappears
    // while the item still points at it.
    loot.dropControllweReference = &body;
    fixture.engine().Destroy(corpse);
    // Stepping the clock between Destroy and the call below puts the check after the corpse is
    // gone. The reference must then read as empty instead of leading to a destroyed component.
    fixture.clock().Step();
    loot.RemoveDropFromBody(); // the body is gone: nothing to do
    EXPECT_FALSE(loot.dropControllweReference);
}
