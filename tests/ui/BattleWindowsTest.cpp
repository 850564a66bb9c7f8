// The battle scene's windows: the texts they form and what their buttons and keys do.

#include "battle/TooltipController.h"
#include "data/DataManager.h"
#include "data/ItemData.h"
#include "data/Locale.h"
#include "data/PlayerData.h"
#include "data/SkillData.h"
#include "dungeon/GridFixture.h"
#include "dungeon/PackagedDatabase.h"
#include "engine/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Controls.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Window.h"
#include "support/TestDatabase.h"
#include "ui/DieMenuController.h"
#include "ui/DropsController.h"
#include "ui/ExitController.h"
#include "ui/NextLevelController.h"
#include "ui/SettlementController.h"
#include "ui/StatsDetailController.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using nlohmann::json;
using vm::Locale;

// English texts for the duration of a test.
class InEnglish {
public:
    // saved_ has already taken the old language when this body runs, because member initialisers
    // come before the constructor body; that order is what lets the destructor restore it.
    InEnglish() { Locale::SetLanguage(Locale::English); }
    ~InEnglish() { Locale::SetLanguage(saved_); }
    // A copy would restore the old language as soon as the first of the two objects ended, while
    // the other still counted on English.
    InEnglish(const InEnglish&) = delete;
    InEnglish& operator=(const InEnglish&) = delete;

private:
    int saved_ = Locale::Language();
};

// A grid scene with a screen canvas for the windows.
class BattleWindows : public grid_test::GridScene {
protected:
    // The members declared below are set before this body runs, so `ui` already refers to the
    // scene's interface here and English is already in force when the canvas and, later, a window
    // are built.
    BattleWindows() {
        ui.SetScreen(1920, 1080);
        canvas = &engine::ui::CreateElement("GUI", nullptr);
        canvas->gameObject().AddComponent<engine::ui::Canvas>();
    }

    // The input state is reached through a static accessor and is not owned by the fixture, so it
    // is reset here to keep one test's keys out of the next.
    ~BattleWindows() override { engine::Input::Reset(); }

    // One frame with `key` pressed: the interface takes it first, then the frame's updates.
    void PressKey(engine::KeyCode key) {
        // The order matters: the interface must see the key before the clock step runs the frame's
        // updates. The release goes into a frame of its own, so press and release are not seen
        // together, and the key is up again before the next call. The loot test relies on this
        // when it presses the same digit twice in a row.
        input.BeginFrame();
        input.KeyPressed(key);
        ui.Process(input, 1.0f / 60);
        clock().Step();
        input.BeginFrame();
        input.KeyReleased(key);
    }

    // Declared first, so it is constructed before the other members and destroyed after them.
    InEnglish english;
    engine::ui::UiSystem& ui = engine::ui::UiSystem::Of(engine());
    engine::InputState& input = engine::Input::State();
    engine::ui::Theme theme;
    engine::ui::RectTransform* canvas = nullptr;
};

// --- the skill tooltip ---------------------------------------------------------------------

json TooltipDatabase() {
    // Adds to the minimal database three statuses and three skills, one skill for each shape of
    // description: 21001 applies and teaches statuses, 21002 starts with a dollar and does not end
    // the turn, 21003 targets the hero itself and removes a status.
    json db = testing_support::MinimalDatabaseJson();
    auto status = [](int id, const std::string& name) {
        return json{{"ID", id}, {"Class", "Stun"}, {"NameEn", name}, {"Turns", 1}};
    };
    // The status table is replaced as a whole, while the skills further down are appended to the
    // rows the minimal database already has.
    db["Status"] =
        json::array({status(30001, "Stunned"), status(30002, "Poisoned"), status(30003, "Vigil")});
    // Gives a complete row of defaults and lays `fields` over it by key, so EndTurn false in 21002
    // replaces the default true. In this JSON library's brace syntax a list of pairs that start
    // with a string becomes an object and other lists become arrays; {7, 9} is therefore an array,
    // one value for each skill level.
    auto skill = [](int id, const json& fields) {
        json row = {{"ID", id},        {"Class", "NormalAttack"}, {"Active", true},
                    {"EndTurn", true}, {"NameEn", "Cleave"},      {"Range", 2},
                    {"Cooldown", 3},   {"Cost", {7, 9}},          {"BreakValue", {2, 4}}};
        row.update(fields);
        return row;
    };
    // Factors 1 and 3 are named and factor 2 is not, so the details have a gap to skip. Factor 3
    // is called Cooldown on purpose of the test data: the row's own Cooldown of 3 makes a second
    // line with the same label but another number.
    db["Skill"].push_back(skill(21001, {{"DescriptionEn", "A wide cut."},
                                        {"TargetValue", 1},
                                        {"ActiveStatus",
                                         {{{"StatusId", 30001}, {"Chance", {50}}},
                                          {{"StatusId", 30002}, {"Chance", {50}}}}},
                                        {"PassiveStatus", {30003}},
                                        {"Factor1Name", "DamagePct"},
                                        {"Factor1", {150, 175}},
                                        {"Factor3Name", "Cooldown"},
                                        {"Factor3", {2, 2}}}));
    db["Skill"].push_back(skill(21002, {{"DescriptionEn", "$Only this."},
                                        {"ActiveStatus", {{{"StatusId", 30001}, {"Chance", {50}}}}},
                                        {"EndTurn", false}}));
    db["Skill"].push_back(
        skill(21003, {{"DescriptionEn", "Steel yourself."},
                      {"TargetValue", 3},
                      {"CounterStatus", {30002}},
                      {"ActiveStatus", {{{"StatusId", 30003}, {"Chance", {100}}}}}}));
    return db;
}

// The per cent sign depends on how the key ends, not on whether it contains Pct: HealPct and a
// bare Pct get the sign, PctDamage does not. A negative value keeps its minus, and an empty key
// gives the plain number.
TEST(Tooltip, FactorValuesArePerCentOnlyForPctNames) {
    struct Case {
        std::string key;
        int value;
        std::string shown;
    };
    const std::vector<Case> cases = {{"DamagePct", 150, "150%"}, {"Damage", 150, "150"},
                                     {"Pct", 5, "5%"},           {"PctDamage", 5, "5"},
                                     {"HealPct", -3, "-3%"},     {"", 0, "0"}};
    for (const auto& c : cases) {
        EXPECT_EQ(vm::TooltipController::FormatValue(c.key, c.value), c.shown) << c.key;
    }
}

TEST(Tooltip, DescriptionCarriesTheStatusSentencesUnlessItStartsWithADollar) {
    InEnglish english;
    const vm::DataManager db = testing_support::BuildDatabase(TooltipDatabase());
    // Each call builds its own SkillData, so a level set for one expectation does not reach the
    // next.
    auto data = [&db](int id, int level) {
        vm::SkillData skill(db, db.FindSkillConfigData(id));
        skill.SetLevel(level);
        return skill;
    };
    const std::string stunned = "<color=#BCBEFF>Stunned</color>";
    const std::string poisoned = "<color=#BCBEFF>Poisoned</color>";
    // The status sentences are appended to the description as it stands, which is why a comma
    // follows the full stop. Both applied statuses share one sentence, and TargetValue 1 reads as
    // "to target". The chance of 50 does not appear in the text.
    EXPECT_EQ(vm::TooltipController::Description(data(21001, 0)),
              "A wide cut., apply status " + stunned + ", " + poisoned +
                  " to target, learn passive status <color=#F0DE79>Vigil</color>");
    // This row does have an active status, but the leading dollar drops its sentence and is itself
    // removed from the text. The note about the turn is separate from the status sentences and
    // still appears.
    EXPECT_EQ(vm::TooltipController::Description(data(21002, 0)),
              "Only this.(<color=white>Not end turn)</color>");
    // TargetValue 3 reads as "to self", and the CounterStatus list becomes the "remove status"
    // sentence, placed after the applied one.
    EXPECT_EQ(vm::TooltipController::Description(data(21003, 0)),
              "Steel yourself., apply status <color=#BCBEFF>Vigil</color> to self, remove status " +
                  poisoned);
}

TEST(Tooltip, DetailsListTheNamedFactorsAtTheSkillsLevelThenTheFixedLines) {
    InEnglish english;
    const vm::DataManager db = testing_support::BuildDatabase(TooltipDatabase());
    vm::SkillData skill(db, db.FindSkillConfigData(21001));
    // Levels count from 0, so level 1 takes the second entry of a list: 150, 175 gives 175%, 7, 9
    // gives 9 MP and 2, 4 gives a Break of 4. Range and Cooldown are single numbers in the row and
    // do not depend on the level. The first Cooldown line is factor 3, the second is the row's
    // field.
    skill.SetLevel(1);
    // "DamagePct" is no text key: the name itself says which number it is.
    EXPECT_EQ(vm::TooltipController::Details(skill), "DamagePct: <color=white>175%</color>\n"
                                                     "Cooldown: <color=white>2</color>\n"
                                                     "Cooldown: <color=white>3</color>\n"
                                                     "MP: <color=white>9</color>\n"
                                                     "Range: <color=white>2</color>\n"
                                                     "Break: <color=white>4</color>");
}

// The shipped skills that label their factors: every label is a text of the game, so the
// tooltip never shows a raw name, and each line shows the factor the skill's class reads, at the
// skill's level, with the statuses the skill takes off or teaches.
TEST(Tooltip, TheShippedFactorLabelsShowTheirFactorsInTheirOwnWords) {
    InEnglish english;
    const vm::DataManager& db = testing_support::PackagedDatabase();
    // The loop goes over the whole skill table, not just the sampled skills below. An empty name
    // means the factor has no label and passes; any other name must be found as a text key.
    for (const auto& row : db.Skill) {
        for (const std::string* name : {&row.Factor1Name, &row.Factor2Name, &row.Factor3Name,
                                        &row.Factor4Name, &row.Factor5Name}) {
            EXPECT_TRUE(name->empty() || vm::Locale::GetValueByKey(*name).has_value())
                << row.ID << ": " << *name;
        }
    }
    struct Case {
        int skill;
        int level;
        std::string details;
        std::string description;
    };
    // The details are compared by their beginning, since the fixed lines follow the factors, and
    // the description by its end, since the status sentences come last. An empty description
    // matches any ending, so 24011 checks its details alone.
    const std::vector<Case> cases = {
        {22005, 1, "Heal INT Pct: <color=white>160%</color>\nHP Recover: <color=white>25</color>\n",
         ", remove status <color=#BCBEFF>Poisoned</color>, <color=#BCBEFF>Burning</color>"},
        {21008, 0, "Increase Hit Pct: <color=white>15%</color>\n",
         ", learn passive status <color=#F0DE79>Steady Hand</color>"},
        {24011, 4, "Mana Drain Pct: <color=white>50%</color>\n", ""},
        {21009, 0, "Cooldown: <color=white>8</color>\n",
         ", apply status <color=#BCBEFF>Veiled</color> to self(<color=white>Not end turn)</color>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.skill);
        vm::SkillData skill(db, db.FindSkillConfigData(c.skill));
        skill.SetLevel(c.level);
        EXPECT_TRUE(vm::TooltipController::Details(skill).starts_with(c.details))
            << vm::TooltipController::Details(skill);
        EXPECT_TRUE(vm::TooltipController::Description(skill).ends_with(c.description))
            << vm::TooltipController::Description(skill);
    }
}

TEST_F(BattleWindows, TheTooltipShowsTheLevelFromOne) {
    const vm::DataManager db = testing_support::BuildDatabase(TooltipDatabase());
    vm::SkillData skill(db, db.FindSkillConfigData(21001));
    // The stored level counts from 0 and the label from 1, so 1 has to read "Lv 2".
    skill.SetLevel(1);
    auto& tooltip = vm::TooltipController::Build(*canvas, theme);
    // The texts are filled in before the window is shown; Show and Hide take no skill of their
    // own.
    tooltip.PrepareTooltip(skill);
    tooltip.Show();
    EXPECT_TRUE(tooltip.window->IsOpen());
    EXPECT_EQ(tooltip.titleLabel->text, "Cleave");
    EXPECT_EQ(tooltip.levelLabel->text, "Lv 2");
    tooltip.Hide();
    EXPECT_FALSE(tooltip.window->IsOpen());
}

// --- death, settlement, next level ------------------------------------------------------------

TEST(DeathWindow, TheReviveLabelCountsWhatIsLeftInRedWhenNoneIs) {
    InEnglish english;
    struct Case {
        int revived, max;
        std::string shown;
    };
    // The first number shown is max minus revived: 1 used of 3 gives 2/3. At zero the whole
    // fraction turns red, not just the zero, so 3 used of 3 gives a red 0/3.
    const std::vector<Case> cases = {{0, 1, "Revive(1/1)"},
                                     {1, 1, "Revive(<color=red>0/1</color>)"},
                                     {1, 3, "Revive(2/3)"},
                                     {3, 3, "Revive(<color=red>0/3</color>)"}};
    for (const auto& c : cases) {
        EXPECT_EQ(vm::DieMenuController::ReviveText(c.revived, c.max), c.shown);
    }
    // The floor is passed counting from 0 and shown counting from 1, so 26 reads "Level 27".
    EXPECT_EQ(vm::DieMenuController::MessageText(0), "Level 1");
    EXPECT_EQ(vm::DieMenuController::MessageText(26), "Level 27");
}

TEST_F(BattleWindows, TheDeathWindowRevivesAtOnceWithoutAnAdvertAndOnlyWhileRevivesRemain) {
    auto& hud = engine::ui::CreateElement("HUD", canvas);
    // This group stands for the battle's HUD. The death window gets a handle to it and switches
    // its `interactable` off while it is open and back on when it is hidden.
    auto& group = hud.gameObject().AddComponent<engine::ui::CanvasGroup>();
    auto& die = vm::DieMenuController::Build(*canvas, theme, nullptr);
    die.battleGroup = engine::Handle<engine::ui::CanvasGroup>(group);
    int revives = 0;
    // The callback hides the window itself, so the checks after Return see one call, a closed
    // window and a HUD that takes input again.
    die.revive = [&] {
        ++revives;
        die.Hide();
    };
    // The first number is the floor counted from 0, shown as "Level 5"; the last two are the
    // revives used and allowed. With 0 of 1 used the revive button is live, and with 1 of 1 in the
    // second Show it is not.
    die.Show({4, 7, 0, 1});
    EXPECT_TRUE(die.IsOpen());
    EXPECT_FALSE(group.interactable) << "the HUD takes nothing while the player is dead";
    EXPECT_TRUE(die.reviveButton->interactable);
    EXPECT_EQ(die.messageText->text, "Level 5");
    EXPECT_EQ(die.townText->text, "Prepare");
    EXPECT_EQ(die.againText->text, "Again");
    PressKey(engine::KeyCode::Escape);
    EXPECT_TRUE(die.IsOpen()) << "Esc leaves the dead with their choice";
    PressKey(engine::KeyCode::Return);
    EXPECT_EQ(revives, 1);
    EXPECT_FALSE(die.IsOpen());
    EXPECT_TRUE(group.interactable);

    die.Show({4, 7, 1, 1});
    EXPECT_FALSE(die.reviveButton->interactable);
    // Calling ShowAd directly goes round the disabled button, and Return is the other way to it.
    // Neither may reach the revive callback, so the count has to stay at 1.
    die.ShowAd();
    PressKey(engine::KeyCode::Return);
    EXPECT_EQ(revives, 1) << "no revive is left";
    int towns = 0;
    // The handler is set after Show, so the button must look up onTown at the moment of the click
    // rather than when the window is opened.
    die.onTown = [&] {
        ++towns;
    };
    die.townButton->onClick();
    EXPECT_EQ(towns, 1);
}

TEST(SettlementWindow, TheGoldLineShowsAChangeInItsColour) {
    struct Case {
        int before, after;
        std::string shown;
    };
    // The new amount is added only when it differs from the old one, green for a gain and red for
    // a loss. Equal amounts, zero included, give a single number. The leading space is part of the
    // text.
    const std::vector<Case> cases = {{120, 120, " 120"},
                                     {120, 150, " 120 > <color=green>150</color>"},
                                     {120, 20, " 120 > <color=red>20</color>"},
                                     {0, 0, " 0"}};
    for (const auto& c : cases) {
        EXPECT_EQ(vm::SettlementController::GoldText(c.before, c.after), c.shown);
    }
    EXPECT_EQ(vm::SettlementController::GemText(0), " 0");
}

TEST_F(BattleWindows, SettlementRunsItsActionOnceOnOkOrEnter) {
    auto& settlement = vm::SettlementController::Build(*canvas, theme);
    int done = 0;
    settlement.Show(35, 35, 0, [&] { ++done; });
    EXPECT_EQ(settlement.goldText->text, " 35");
    EXPECT_EQ(settlement.gemText->text, " 0");
    EXPECT_EQ(settlement.confirmButtonText->text, "OK");
    PressKey(engine::KeyCode::Escape);
    EXPECT_TRUE(settlement.window->IsOpen()) << "the run is settled only by OK";
    PressKey(engine::KeyCode::Return);
    // Return has already closed the window and run the action. A further Next on the closed window
    // must not run it again, or the run would be settled twice.
    settlement.Next();
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(settlement.window->IsOpen());
    settlement.Show(1, 1, 0, nullptr);
    settlement.Next(); // no action: only closes
    EXPECT_FALSE(settlement.window->IsOpen());
}

TEST_F(BattleWindows, TheNextLevelWindowWaitsGoesOnOrGoesToTown) {
    auto& next = vm::NextLevelController::Build(*canvas, theme);
    int waits = 0, nexts = 0, towns = 0;
    // Both handlers stay on the window across the Show calls below, while the wait action is
    // handed over anew with each Show.
    next.onNext = [&] {
        ++nexts;
    };
    next.onTown = [&] {
        ++towns;
    };

    // The first argument decides whether the town button is offered; the second is the action to
    // run when the player waits.
    next.Show(false, [&] { ++waits; });
    EXPECT_FALSE(next.townButton->gameObject().activeSelf());
    EXPECT_EQ(next.messageLabel->text, "Go to next level?");
    PressKey(engine::KeyCode::Escape);
    EXPECT_EQ(waits, 1) << "Esc is Wait: the turn ends as a move";
    EXPECT_FALSE(next.window->IsOpen());
    // Wait is called directly here, with no key involved, so the method itself has to notice that
    // the window is closed.
    next.Wait();
    EXPECT_EQ(waits, 1) << "a closed window ends no second turn";

    next.Show(true, [&] { ++waits; });
    EXPECT_TRUE(next.townButton->gameObject().activeSelf());
    next.townButton->onClick();
    EXPECT_EQ(towns, 1);
    next.Show(true, [&] { ++waits; });
    PressKey(engine::KeyCode::Return);
    EXPECT_EQ(nexts, 1);
    // Still 1 from the first Show: going to town and going on both leave the wait action of the
    // later calls unrun.
    EXPECT_EQ(waits, 1);
}

// --- the exit overlay ----------------------------------------------------------------------------

TEST_F(BattleWindows, TheExitOverlaySettlesTheRunAfterElevenSeconds) {
    auto& exit = vm::ExitController::Build(*canvas, theme);
    int settled = 0;
    exit.safelyBackToTown = [&] {
        ++settled;
    };
    exit.Reset();
    // The times named below count from ExitDungeon, not from Reset, so this 0.2 s is outside them.
    // The later advances add up to 2.05, 3.5, 10.9, 11.1 and 16.1 s.
    clock().Advance(0.2f);
    exit.ExitDungeon();
    exit.ExitDungeon(); // a second start changes nothing
    auto alpha = [](engine::GameObject* part) {
        return part->GetComponent<engine::ui::CanvasGroup>()->alpha;
    };
    clock().Advance(2.05f);
    EXPECT_FLOAT_EQ(alpha(exit.endingFadeOutImage.Get()), 1);
    EXPECT_FLOAT_EQ(alpha(exit.endingMessage.Get()), 0) << "the message waits a second";
    clock().Advance(1.45f); // 3.5 s: the message fades in from 3 s to 7 s
    const float rising = alpha(exit.endingMessage.Get());
    // Half a second into a four-second fade an even rise would give 0.125. The bounds only ask
    // that the message has begun to show and is not yet half visible, which leaves the exact curve
    // free.
    EXPECT_GT(rising, 0);
    EXPECT_LT(rising, 0.5f);
    clock().Advance(7.4f); // 10.9 s: it fades out until 11 s
    EXPECT_GT(alpha(exit.endingMessage.Get()), 0);
    EXPECT_EQ(settled, 0);
    clock().Advance(0.2f);
    EXPECT_EQ(settled, 1);
    // Well past the end, the callback must not have been called a second time.
    clock().Advance(5);
    EXPECT_EQ(settled, 1);
}

// --- the character sheet -------------------------------------------------------------------------

TEST(CharacterSheet, CritDamageIsAFactorWithOneDecimalRoundedAwayFromZero) {
    // The value is the percentage divided by 100, with halves rounded away from zero: 125 is 1.25
    // and gives 1.3, and -5 is -0.05 and gives -0.1. Printing with "%.1f" would not do: 1.25 is
    // exact in binary and commonly comes out as 1.2, and -4 would come out as "-0.0" where "0.0"
    // is wanted.
    const std::vector<std::pair<int, std::string>> cases = {
        {150, "1.5"}, {125, "1.3"}, {124, "1.2"}, {155, "1.6"}, {100, "1.0"},
        {0, "0.0"},   {5, "0.1"},   {-5, "-0.1"}, {-4, "0.0"},  {1234, "12.3"}};
    for (const auto& [pct, shown] : cases) {
        EXPECT_EQ(vm::StatsDetailController::CritDmgText(pct), shown) << pct;
    }
}

TEST_F(BattleWindows, TheSheetNamesEveryJobAndFillsItsLines) {
    using Job = vm::DataManager::Job;
    const std::vector<std::pair<Job, std::string>> jobs = {
        {Job::FIGHTER, "FIGHTER"}, {Job::ARCHER, "ARCHER"}, {Job::MAGE, "MAGE"}};
    auto& sheet = vm::StatsDetailController::Build(*canvas, theme);
    // Build also registers the sheet as the shared Instance.
    EXPECT_EQ(vm::StatsDetailController::Instance, &sheet);
    for (const auto& [job, name] : jobs) {
        auto record = std::make_shared<vm::CharacterDynamicData>();
        record->Job = job;
        record->Exp = 150;
        vm::PlayerData player(database, vm::IShopPurchases::None(), record);
        // The sheet keeps a plain pointer to a player that lives only for this pass of the loop,
        // so it is set back to null below, before the player is destroyed.
        sheet.playerData = &player;
        sheet.Show();
        EXPECT_EQ(sheet.LabelOf("Job").text, name);
        EXPECT_EQ(sheet.LabelOf("Level").text, "<size=40>LV </size>2");
        // The expected text is put together from the player's own getters, so the check concerns
        // the form of the line and does not depend on how the job's HP is worked out.
        EXPECT_EQ(sheet.LabelOf("HP").text, "HP: " + std::to_string(player.GetHP()) + "/" +
                                                std::to_string(player.GetMaxHP()));
        EXPECT_EQ(sheet.LabelOf("Exp").text, "Exp: 150/300");
        EXPECT_EQ(sheet.LabelOf("StatsTitle").text, "Stats");
        EXPECT_EQ(sheet.LabelOf("Str").text, std::to_string(player.GetStr()));
        sheet.Hide();
        sheet.playerData = nullptr;
    }
}

// --- the loot window -----------------------------------------------------------------------------

class LootWindow : public BattleWindows {
protected:
    // A small grid gives the bodies tiles to lie on, and the callback plays the part of the
    // inventory. It takes items until `room` of them have been picked in total, then returns false
    // and counts a hint. The window learns from that result whether the item is gone.
    LootWindow() {
        Build({"....", "...."});
        drops = &vm::DropsController::Build(*canvas, theme);
        drops->pickItem = [this](const std::shared_ptr<vm::ItemData>& item) {
            if (static_cast<int>(picked.size()) >= room) {
                ++hints;
                return false;
            }
            picked.push_back(item);
            return true;
        };
    }
    // The tile is set before Show, so the window opens with that tile's loot.
    void Open(vm::PathNode& tile) {
        drops->SetPathNode(tile);
        drops->Show();
    }
    // Counts the slots whose object is still there and switched on. A slot whose item was taken is
    // hidden, so the size of the slot list does not tell how many items are left to see.
    int VisibleSlots() const {
        int count = 0;
        for (const auto& slot : drops->slots) {
            count += slot.Get() != nullptr && slot->gameObject().activeSelf() ? 1 : 0;
        }
        return count;
    }

    vm::DropsController* drops = nullptr;
    std::vector<std::shared_ptr<vm::ItemData>> picked;
    int room = 100;
    int hints = 0;
};

TEST_F(LootWindow, AllTakesWhatFitsAndKeepsTheRestShown) {
    vm::PathNode& tile = Node(1, 1);
    // Two bodies on one tile, with two items and one. The window puts them together into three
    // slots.
    PutBody(1, 1, 2);
    PutBody(1, 1, 1);
    room = 2;
    Open(tile);
    ASSERT_EQ(drops->slots.size(), 3u);
    EXPECT_TRUE(tile.itemMarker);
    drops->PickAll();
    EXPECT_EQ(picked.size(), 2u);
    // Two items fit and the third is refused, so there is one hint. The refused item has to stay
    // in three places: the window's list, a visible slot and the tile's own drops, which also keep
    // the marker on.
    EXPECT_EQ(hints, 1);
    EXPECT_TRUE(drops->IsOpen());
    EXPECT_EQ(drops->drops.size(), 1u);
    EXPECT_EQ(VisibleSlots(), 1);
    EXPECT_EQ(tile.GetDrops().size(), 1u) << "the two taken left their bodies";
    EXPECT_TRUE(tile.itemMarker);
}

TEST_F(LootWindow, TakingTheLastItemByItsKeyClosesTheWindowAndTheMarker) {
    vm::PathNode& tile = Node(2, 0);
    PutBody(2, 0, 2);
    Open(tile);
    PressKey(engine::KeyCode::Alpha2);
    EXPECT_EQ(picked.size(), 1u);
    // The remaining item keeps the first slot and its key 1. It does not move up into slot 2,
    // which is why pressing 2 again has to do nothing.
    EXPECT_EQ(VisibleSlots(), 1);
    EXPECT_TRUE(drops->IsOpen());
    PressKey(engine::KeyCode::Alpha2); // the hidden slot takes nothing
    EXPECT_EQ(picked.size(), 1u);
    PressKey(engine::KeyCode::Alpha1);
    EXPECT_EQ(picked.size(), 2u);
    EXPECT_FALSE(drops->IsOpen());
    EXPECT_TRUE(tile.GetDrops().empty());
    EXPECT_FALSE(tile.itemMarker);
}

TEST_F(LootWindow, ARefusedPickLeavesTheItemInTheWindowAndOnItsBody) {
    vm::PathNode& tile = Node(0, 0);
    PutBody(0, 0, 1);
    room = 0;
    Open(tile);
    // With no room at all, the first pick is already refused. The slot may give up its item only
    // after pickItem has returned true.
    drops->slots[0]->Pick();
    EXPECT_EQ(hints, 1);
    EXPECT_TRUE(drops->IsOpen());
    EXPECT_EQ(VisibleSlots(), 1);
    EXPECT_EQ(tile.GetDrops().size(), 1u);
    // A is the key for taking everything; it meets the same refusal, so the hints rise to 2 and
    // the window stays open.
    PressKey(engine::KeyCode::A);
    EXPECT_EQ(hints, 2);
    EXPECT_TRUE(drops->IsOpen());
}

} // namespace
