// The windows that learn a spell book's skill: what they offer, what Confirm, Cancel and the
// changing window do to the menu, the book and the promise the book's use waits on.

#include "data/ItemData.h"
#include "data/SkillData.h"
#include "engine/Analytics.h"
#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Window.h"
#include "services/LogManager.h"
#include "support/CombatFixture.h"
#include "ui/ChangeSkillController.h"
#include "ui/PickSkillController.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

namespace {

using nlohmann::json;

// Ties the item row added in the constructor to the records Book creates; both must carry this ID,
// or Book would look up a row that the test database lacks.
constexpr int BookId = 53001;

// The player on a small floor, a spell book row, six plain skills of their own groups, and the
// two windows under a screen canvas.
class SkillLearning : public combat_test::CombatScene {
protected:
    // The order matters: the rows must be in the JSON before UseDatabase takes it, the player must
    // stand on the built floor before its ability component is fetched, and the canvas must exist
    // before the two windows are built under it.
    SkillLearning() {
        json rows = combat_test::CombatDatabaseJson();
        // Each skill's group is its own ID, so learning one never raises another's level. Learning
        // 20201 to 20205 therefore takes five menu places, and 20206 remains as the skill still to
        // be learnt.
        for (int id = 20201; id <= 20206; ++id) {
            rows["Skill"].push_back({{"ID", id},
                                     {"SkillGroup", id},
                                     {"Class", "HeavyAttack"},
                                     {"Active", true},
                                     {"Range", 1},
                                     {"TargetValue", 1},
                                     {"TypeValue", 1}});
        }
        json bookSkills = json::array();
        for (int id = 20201; id <= 20206; ++id) {
            bookSkills.push_back({{"SkillId", id}, {"Weight", 1}});
        }
        rows["Items"].push_back({{"ID", BookId},
                                 {"ItemTypeValue", 11},
                                 {"ItemSubTypeValue", 802},
                                 {"Useable", true},
                                 {"SkillList", bookSkills}});
        UseDatabase(rows);
        Build({"....."});
        player = &PutPlayer(0, 0);
        ability = &Part<vm::RoguelikeAbilityController>(*player);
        canvas = &engine::ui::CreateElement("Screen", nullptr);
        canvas->gameObject().AddComponent<engine::ui::Canvas>();
        pick = &vm::PickSkillController::Build(*canvas, theme);
        change = &vm::ChangeSkillController::Build(*canvas, theme);
        // Each test has its own sink, so the event counts below start from nothing.
        vm::LogManager::SetSink(events);
    }
    // The sink is set through a static call and would otherwise stay in place after the fixture,
    // taking in the events of later tests.
    ~SkillLearning() override { vm::LogManager::SetSink(nullptr); }

    // Makes a new record on each call, so no state passes between cases. The optional keeps a
    // missing prepared list apart from an empty one, and an empty advert argument leaves the
    // record's own AdSkillList untouched.
    std::shared_ptr<vm::ItemData> Book(std::optional<std::vector<int>> prepared,
                                       std::vector<int> advert = {}, int amended = 0) {
        auto record = std::make_shared<vm::ItemDynamicData>(vm::ItemDynamicData::Create(BookId));
        record->PreparedSkillList = std::move(prepared);
        if (!advert.empty()) {
            record->AdSkillList = std::move(advert);
        }
        record->NumberOfAmended = amended;
        return std::make_shared<vm::ItemData>(db, db.FindItemConfigData(BookId), record);
    }

    // The skill ids of the shown offer slots, in order.
    std::vector<int> Offers() const {
        std::vector<int> ids;
        // A slot for which SkillOf gives nothing is skipped, so the list may be shorter than the
        // number of slots; the slots' visibility has to be checked separately.
        for (const auto& slot : pick->spellSlots) {
            if (auto skill = vm::PickSkillController::SkillOf(slot.Get())) {
                ids.push_back(skill->configData->ID);
            }
        }
        return ids;
    }

    // The ids of the player's learnt skills in the order userSkills holds them, which the tests
    // compare place by place.
    std::vector<int> Menu() const {
        std::vector<int> ids;
        for (const auto& skill : ability->userSkills) {
            ids.push_back(skill->configData->ID);
        }
        return ids;
    }

    // Fills the menu's five places and leaves 20206 out. A failed ASSERT returns from this helper
    // only, so the calling test would go on with a menu that is not full.
    void FillMenu() {
        for (int id = 20201; id <= 20205; ++id) {
            ASSERT_TRUE(ability->LearnSkill(0, db.FindSkillConfigData(id)));
        }
    }

    // Returns copies in logged order, so a result taken earlier does not change when more events
    // are logged.
    std::vector<engine::AnalyticsEvent> Events(const std::string& name) const {
        std::vector<engine::AnalyticsEvent> found;
        for (const auto& e : events->Events()) {
            if (e.name == name) {
                found.push_back(e);
            }
        }
        return found;
    }

    engine::ui::Theme theme;
    // These pointers are set in the constructor and only observe objects of the scene; the fixture
    // does not delete them.
    engine::ui::RectTransform* canvas = nullptr;
    engine::GameObject* player = nullptr;
    vm::RoguelikeAbilityController* ability = nullptr;
    vm::PickSkillController* pick = nullptr;
    vm::ChangeSkillController* change = nullptr;
    std::shared_ptr<engine::MemoryAnalyticsSink> events =
        std::make_shared<engine::MemoryAnalyticsSink>();
};

TEST_F(SkillLearning, ABookWithoutPreparedSkillsIsRefusedAndNoWindowOpens) {
    struct Case {
        const char* name;
        std::shared_ptr<vm::ItemData> book;
    };
    // The last case has an advert skill and one amendment, which would allow an offer if the
    // prepared list counted for nothing. It must be refused all the same.
    const Case cases[] = {
        {"no book", nullptr},
        {"no prepared list", Book(std::nullopt, {20203})},
        {"an empty prepared list", Book(std::vector<int>{}, {20203}, 1)},
    };
    for (const Case& c : cases) {
        // No engine tick lies between the call and the checks: the promise has to be rejected
        // already when ShowWithItem returns.
        engine::Promise<void> outcome = pick->ShowWithItem(c.book, *player);
        EXPECT_TRUE(outcome.IsRejected()) << c.name;
        EXPECT_FALSE(pick->windows->IsOpen()) << c.name;
    }
}

TEST_F(SkillLearning, OffersAreThePreparedSkillsThenOneAdvertSkillPerAmendment) {
    struct Case {
        std::vector<int> prepared;
        std::vector<int> advert;
        int amended;
        int hiddenRepairs; // the book's Fix, which the offers do not follow
        std::vector<int> offers;
    };
    // The expected offers are the prepared skills followed by the first advert skills, one for
    // each amendment. With three prepared skills and two amendments five would be due, so the
    // fifth, 20205, is dropped.
    const Case cases[] = {
        {{20201, 20202}, {}, 0, 0, {20201, 20202}},
        {{20201, 20202}, {20203, 20204, 20205}, 0, 3, {20201, 20202}},
        {{20201, 20202}, {20203, 20204, 20205}, 1, 0, {20201, 20202, 20203}},
        {{20201, 20202}, {20203, 20204, 20205}, 2, 0, {20201, 20202, 20203, 20204}},
        // Never more offers than the window's four slots.
        {{20201, 20202, 20203}, {20204, 20205}, 2, 0, {20201, 20202, 20203, 20204}},
        // More amendments than advert skills: only those there are.
        {{20201}, {20202}, 2, 0, {20201, 20202}},
    };
    for (const Case& c : cases) {
        auto book = Book(c.prepared, c.advert, c.amended);
        // The record is shared with the item, so the value can still be set after Book returns.
        // The second case has Fix at 3 and no amendment, and must show no advert skill.
        book->dynamicData->Fix = c.hiddenRepairs;
        engine::Promise<void> outcome = pick->ShowWithItem(book, *player);
        EXPECT_TRUE(outcome.IsPending());
        EXPECT_TRUE(pick->windows->IsOpen());
        EXPECT_EQ(Offers(), c.offers) << "amended " << c.amended << ", fixed " << c.hiddenRepairs;
        // Offers passes over slots without a skill, so it would not notice an empty slot left
        // visible. Counting the active ones covers that.
        int shown = 0;
        for (const auto& slot : pick->spellSlots) {
            shown += slot->activeSelf() ? 1 : 0;
        }
        EXPECT_EQ(shown, static_cast<int>(c.offers.size())) << "the other slots are hidden";
        // Ends this opening, since the next case shows its book in the same window.
        pick->Cancel();
    }
}

TEST_F(SkillLearning, AnAmendmentAddsAnAdvertOffer) {
    auto book = Book(std::vector<int>{20201, 20202}, {20203, 20204});
    pick->ShowWithItem(book, *player);
    EXPECT_EQ(Offers(), (std::vector<int>{20201, 20202}));
    pick->Cancel();
    // The amendment as the item window makes it: new skills, one amendment used.
    book->RefreshSkill();
    // RefreshSkill has to count the amendment itself, from 0 to 1. The two prepared skills and one
    // advert skill then make the three offers expected below.
    ASSERT_EQ(book->dynamicData->NumberOfAmended, 1);
    pick->ShowWithItem(book, *player);
    EXPECT_EQ(Offers().size(), 3u);
    // One amendment lets in only the first advert skill, and it stands behind the prepared ones.
    EXPECT_EQ(Offers().back(), book->adSkillList.front()->configData->ID);
}

TEST_F(SkillLearning, AnOfferOfAHeldGroupShowsTheNextLevel) {
    // 20105 and 20106 share a group: 20105 learnt and levelled twice is at level 2.
    ASSERT_TRUE(ability->LearnSkill(0, db.FindSkillConfigData(20105)));
    ASSERT_TRUE(ability->LearnSkill(0, db.FindSkillConfigData(20105)));
    ASSERT_TRUE(ability->LearnSkill(0, db.FindSkillConfigData(20105)));
    ASSERT_EQ(ability->GetSkill(20105)->data()->Level(), 2);
    auto book = Book(std::vector<int>{20106, 20201});
    pick->ShowWithItem(book, *player);
    // The player holds the group at level 2, so the offer of 20106 stands one higher, at 3. The
    // level is read from the book's own skillList entry, which means that opening the window
    // changes the book's skill object.
    EXPECT_EQ(book->skillList[0]->Level(), 3);
    EXPECT_EQ(book->skillList[1]->Level(), 0) << "a group the player lacks keeps its level";
}

TEST_F(SkillLearning, ConfirmLearnsThePickLogsItAndUsesTheBook) {
    // Four skills leave one of the five places free, so Confirm can learn the pick at once without
    // the changing window.
    for (int id = 20201; id <= 20204; ++id) {
        ASSERT_TRUE(ability->LearnSkill(0, db.FindSkillConfigData(id)));
    }
    auto book = Book(std::vector<int>{20205, 20206});
    engine::Promise<void> outcome = pick->ShowWithItem(book, *player);
    // The second offer is picked so that a Confirm which simply took the first one would show up
    // as 20205 in the menu.
    pick->PickSkill2();
    pick->Confirm();
    EXPECT_TRUE(outcome.IsResolved());
    EXPECT_FALSE(pick->windows->IsOpen());
    EXPECT_EQ(Menu(), (std::vector<int>{20201, 20202, 20203, 20204, 20206}));
    EXPECT_TRUE(book->IsEmpty()) << "the book is used up";
    auto learnt = Events(vm::LogManager::LearnSkill);
    ASSERT_EQ(learnt.size(), 1u);
    // The event parameter holds a 64-bit integer, so the expected id is given that type explicitly
    // for the comparison.
    EXPECT_EQ(learnt[0].parameters,
              (std::vector<engine::AnalyticsParameter>{{"skill", std::int64_t{20206}}}));
    // The window is closed and the promise settled: a second confirm changes nothing.
    pick->Confirm();
    EXPECT_EQ(Events(vm::LogManager::LearnSkill).size(), 1u);
}

TEST_F(SkillLearning, ConfirmWithoutAPickOrWithAUsedUpBookRejectsAndKeepsTheBook) {
    // First round: nothing is picked, so Confirm rejects the promise, yet the book keeps its
    // quantity and can be opened again below.
    auto book = Book(std::vector<int>{20201});
    engine::Promise<void> unpicked = pick->ShowWithItem(book, *player);
    pick->Confirm();
    EXPECT_TRUE(unpicked.IsRejected());
    EXPECT_EQ(book->Qty(), 1);
    EXPECT_TRUE(Menu().empty());

    engine::Promise<void> usedUp = pick->ShowWithItem(book, *player);
    pick->PickSkill1();
    // The quantity drops after the pick while the window is still open, so Confirm has to look at
    // it again instead of relying on what was true at opening.
    book->SetQty(0);
    pick->Confirm();
    EXPECT_TRUE(usedUp.IsRejected());
    EXPECT_TRUE(Menu().empty());
}

TEST_F(SkillLearning, APickOfAnEarlierOpeningIsNeverLearnt) {
    auto book = Book(std::vector<int>{20201, 20202});
    engine::Promise<void> first = pick->ShowWithItem(book, *player);
    pick->PickSkill1();
    // Makes sure there was a pick to forget; otherwise the checks on the second opening would
    // prove nothing.
    EXPECT_FALSE(pick->selectedSlot.IsNone());
    pick->Cancel();
    EXPECT_TRUE(first.IsRejected());
    EXPECT_TRUE(Menu().empty());

    engine::Promise<void> second = pick->ShowWithItem(book, *player);
    // Both the selection and the shown name must be empty at the new opening, or the player would
    // see a skill that Confirm does not learn.
    EXPECT_TRUE(pick->selectedSlot.IsNone());
    EXPECT_TRUE(pick->skillNameLabel->text.empty());
    pick->Confirm();
    EXPECT_TRUE(second.IsRejected()) << "the earlier pick does not carry over";
    EXPECT_TRUE(Menu().empty());
    EXPECT_EQ(book->Qty(), 1);
}

TEST_F(SkillLearning, AFullMenuHandsOverToTheChangingWindow) {
    FillMenu();
    auto book = Book(std::vector<int>{20206});

    // Declined: the menu and the book stay as they were.
    engine::Promise<void> declined = pick->ShowWithItem(book, *player);
    pick->PickSkill1();
    pick->Confirm();
    EXPECT_FALSE(pick->windows->IsOpen());
    ASSERT_TRUE(change->window->IsOpen());
    EXPECT_TRUE(declined.IsPending()) << "the changing window decides";
    ASSERT_NE(change->skillData, nullptr);
    EXPECT_EQ(change->skillData->configData->ID, 20206);
    // The changing window lists the menu in its own order: slot 0 shows 20201 and slot 4 shows
    // 20205. PickSkill3 below therefore means 20203.
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(vm::PickSkillController::SkillOf(change->SkillSlots[i].Get())->configData->ID,
                  20201 + static_cast<int>(i));
    }
    // This settles the very promise that ShowWithItem returned, so the book's use learns of the
    // refusal although the pick window is already closed.
    change->Denine();
    EXPECT_TRUE(declined.IsRejected());
    EXPECT_FALSE(change->window->IsOpen());
    EXPECT_EQ(Menu(), (std::vector<int>{20201, 20202, 20203, 20204, 20205}));
    EXPECT_EQ(book->Qty(), 1);

    // Accept without choosing a menu skill acts as declining.
    engine::Promise<void> unchosen = pick->ShowWithItem(book, *player);
    pick->PickSkill1();
    pick->Confirm();
    change->Accpet();
    EXPECT_TRUE(unchosen.IsRejected());
    EXPECT_EQ(book->Qty(), 1);

    // The third menu skill given up for the new one.
    engine::Promise<void> changed = pick->ShowWithItem(book, *player);
    pick->PickSkill1();
    pick->Confirm();
    change->PickSkill3();
    change->Accpet();
    EXPECT_TRUE(changed.IsResolved());
    const std::vector<int> menu = Menu();
    EXPECT_EQ(menu.size(), 5u);
    // Only the presence of the two skills is checked, so the test does not fix the place at which
    // the new skill stands in the menu.
    EXPECT_EQ(std::count(menu.begin(), menu.end(), 20203), 0);
    EXPECT_EQ(std::count(menu.begin(), menu.end(), 20206), 1);
    EXPECT_TRUE(book->IsEmpty());
    auto swaps = Events(vm::LogManager::ChangeSkill);
    // A single event in all three rounds: the declined and the unchosen round must have logged no
    // swap.
    ASSERT_EQ(swaps.size(), 1u);
    EXPECT_EQ(swaps[0].parameters,
              (std::vector<engine::AnalyticsParameter>{{"skill_from", std::int64_t{20203}},
                                                       {"skill_to", std::int64_t{20206}}}));
}

} // namespace
