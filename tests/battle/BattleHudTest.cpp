/*
 * Checks the battle HUD by calling its methods and sending it made-up pointer events, then reading
 * back its labels, colours, active flags and rectangles. One fixture builds a 5 by 3 map with the
 * player in the middle, gives the player a presentation, attaches the HUD to it and records the ID
 * of every skill the HUD asks to use. Where a test changes abilities, statuses or hit points, it
 * then calls the matching reload or refresh method, and reads the widgets after that. Fades,
 * expiring titles and pooled texts run on the fixture's clock, so the tests step through time
 * instead of waiting.
 */
#include "actors/CharacterPresentation.h"
#include "actors/InteractTextController.h"
#include "actors/RoguelikeUIController.h"
#include "actors/UIUnitFrame_Bar.h"
#include "battle/BattleHudParts.h"
#include "battle/BattleUIController.h"
#include "battle/TooltipController.h"
#include "data/SkillData.h"
#include "data/StatusData.h"
#include "engine/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Theme.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Window.h"
#include "foundation/Global.h"
#include "support/CombatFixture.h"

#include <cmath>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using combat_test::CombatScene;
using engine::ui::PointerEvent;
using engine::ui::PointerEventKind;
using vm::BattleUIController;
using vm::UISlotRefresher;

engine::ui::Theme PackagedTheme() {
    return testing_support::ShippedTheme();
}

class BattleHud : public CombatScene {
public:
    BattleHud() : theme(PackagedTheme()) {
        Build({".....", ".....", "....."});
        player = &PutPlayer(1, 1);
        vm::AttachCharacterPresentation(*player, theme, &db, 21);
        // The level counts from 0, so 6 here is the floor labelled F7 in the bars test.
        hud = &BattleUIController::Attach({.theme = &theme, .player = player, .dungeonLevel = 6});
        // Stands in for the use of a skill: a press that gets through only leaves its ID in the
        // list.
        hud->selectSkill = [this](vm::SkillData& skill) {
            selected.push_back(skill.ID);
        };
    }

    // The plain attack's row with its own MP cost, and a cool-down.
    std::shared_ptr<vm::SkillData> Skill(int cost, int cooldown) const {
        // The row is copied before it is changed, so the new cost stays with this one skill and
        // does not reach the table in db. The lookup is dereferenced unchecked, so row 20001 has
        // to exist.
        auto row = std::make_shared<vm::SkillConfigData>(*db.FindSkillConfigData(20001));
        row->Cost = {cost};
        auto skill = std::make_shared<vm::SkillData>(db, row);
        // The cool-down belongs to the skill's own changing state, not to its row, so two skills
        // of the same row can differ in it.
        skill->dynamicData->Cooldown = cooldown;
        return skill;
    }

    // An index past the last slot throws from at() and fails the test, where a plain subscript
    // would read outside the list.
    vm::UISpellSlot& Slot(int i) const { return *hud->spellSlots.at(static_cast<size_t>(i)).Get(); }
    UISlotRefresher& Refresher(int i) const { return *Slot(i).GetComponent<UISlotRefresher>(); }

    // Hands the event straight to the handler with only its kind set. No hit test runs, so these
    // tests show how a widget reacts to an event, not whether the pointer would have reached it.
    static void Send(engine::ui::IPointerHandler& handler, PointerEventKind kind) {
        PointerEvent event;
        event.kind = kind;
        handler.OnPointer(event);
    }

    // A member and not a local of the constructor, because the HUD is given its address and goes
    // on being used through the whole test.
    engine::ui::Theme theme;
    engine::GameObject* player = nullptr;
    BattleUIController* hud = nullptr;
    // Skills made by Skill() all carry the ID of row 20001, so the tests count the entries and do
    // not compare them.
    std::vector<int> selected;
};

// The first four values after the name are set on the skill and the player; the rest is what the
// slot must then show. The label's text is compared only where labelShown is true.
struct SlotCase {
    const char* name;
    int cost, cooldown, mp;
    bool skipAttack;
    UISlotRefresher::Layout layout;
    bool labelShown;
    const char* label;
};

TEST_F(BattleHud, SpellSlotsShowNormalCoolDownWithItsTurnsOrDim) {
    using L = UISlotRefresher::Layout;
    // The test fighter has no MP to spend: the costs are set against its 0.
    const SlotCase cases[] = {
        {"costs exactly the MP", 0, 0, 0, false, L::Normal, false, ""},
        {"costs one more than the MP", 1, 0, 0, false, L::Dim, false, ""},
        {"attacks barred", 0, 0, 0, true, L::Dim, false, ""},
        {"on cool-down shows the turns left", 0, 3, 0, false, L::Cooldown, true, "3"},
        {"cool-down wins over dim", 50, 2, 0, true, L::Cooldown, true, "2"},
        {"back to normal once the cool-down is over", 0, 0, 0, false, L::Normal, false, ""},
    };
    auto& ability = Part<vm::RoguelikeAbilityController>(*player);
    auto& statuses = Part<vm::RoguelikeStatusController>(*player);
    for (const SlotCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto skill = Skill(c.cost, c.cooldown);
        ability.userSkills = {skill};
        ability.ability()->SetMP(c.mp);
        statuses.skipAttack = c.skipAttack;
        // The skill, the MP and the bar on attacks are all in place before the reload, since the
        // layout it leaves is what the checks below read.
        hud->ReloadSpellSlots();
        // Guards the table itself: a cost case means nothing unless the player really holds the
        // row's MP, so a difference ends the test here.
        ASSERT_EQ(ability.MP(), c.mp);
        UISlotRefresher& r = Refresher(0);
        EXPECT_EQ(r.layout(), c.layout);
        // The reload also writes its verdict into the skill, which the test still shares. Cost 0
        // against 0 MP gives Normal and valid; cost 1 against 0 gives Dim and not valid; a
        // cool-down of 3 is not valid either, whatever the cost.
        EXPECT_EQ(skill->valid, c.layout == L::Normal);
        // Cooldown and Dim share the dark tint, so the colour alone cannot tell them apart; the
        // layout and the label do.
        const engine::Color want =
            c.layout == L::Normal ? UISlotRefresher::NormalColor : UISlotRefresher::DarkColor;
        EXPECT_FLOAT_EQ(r.icon->tint.r, want.r);
        EXPECT_EQ(r.label->gameObject().activeSelf(), c.labelShown);
        if (c.labelShown) {
            EXPECT_EQ(r.label->text, c.label);
        }
        EXPECT_FALSE(Slot(1).IsAssigned()) << "slots beyond the skill list are empty";
    }
}

TEST_F(BattleHud, AClickFiresOnlyAUsableSpellAndNeverAfterALongPressShowedItsTooltip) {
    auto& ability = Part<vm::RoguelikeAbilityController>(*player);
    auto ready = Skill(0, 0);
    auto cooling = Skill(0, 2);
    ability.userSkills = {ready, cooling};
    hud->ReloadSpellSlots();

    Send(Slot(1), PointerEventKind::Click);
    EXPECT_TRUE(selected.empty()) << "a slot on cool-down does not fire";
    // The same click on the same cooling skill now gets through, so the flag alone makes the
    // difference.
    Slot(1).ignorePlayerCheck = true;
    Send(Slot(1), PointerEventKind::Click);
    EXPECT_EQ(selected.size(), 1u) << "unless it ignores the player's state";

    // Emptied so that the counts below come from slot 0 alone.
    selected.clear();
    // The long press opens the tooltip and its end closes it, and neither of them selects the
    // skill. The click that follows must count again, so a long press may not leave the slot deaf.
    Send(Slot(0), PointerEventKind::LongPress);
    EXPECT_TRUE(Slot(0).toolTip->window->IsOpen());
    Send(Slot(0), PointerEventKind::LongPressEnd);
    EXPECT_FALSE(Slot(0).toolTip->window->IsOpen());
    EXPECT_TRUE(selected.empty());
    Send(Slot(0), PointerEventKind::Click);
    EXPECT_EQ(selected.size(), 1u) << "the next click after the long press is a click";

    // The slot's selection mark toggles; pressing another moves it.
    auto* effect = Slot(0).GetComponent<vm::SpellSelectedEffect>();
    // The mark is already on from the click just above. The first Skill1Pressed therefore takes it
    // off, and the second puts it back so that Skill2Pressed has a mark to move.
    EXPECT_TRUE(effect->IsShown());
    hud->Skill1Pressed();
    EXPECT_FALSE(effect->IsShown());
    hud->Skill1Pressed();
    hud->Skill2Pressed();
    EXPECT_FALSE(effect->IsShown());
    EXPECT_TRUE(Slot(1).GetComponent<vm::SpellSelectedEffect>()->IsShown());
    hud->ClearSkillSlotEffect();
    EXPECT_FALSE(Slot(1).GetComponent<vm::SpellSelectedEffect>()->IsShown());
}

TEST_F(BattleHud, HintsFadeInRiseAndLeaveInAStaggeredColumn) {
    hud->ShowHints("first");
    hud->ShowHints("second");
    // Both hints are asked for at once but come out one by one. The checks fall at 0.1, 0.5, 0.8,
    // 3.7, 4.1 and 5.1 s after the start, so a change to one step shifts all the later ones.
    clock().Step(0.1f);
    ASSERT_EQ(hud->ShownHints().size(), 1u) << "the second waits for the first's 0.75 s";
    engine::GameObject* first = hud->ShownHints()[0];
    auto* label = first->GetComponentInChildren<engine::ui::Label>();
    EXPECT_EQ(label->text, "first");
    clock().Advance(0.4f);
    EXPECT_NEAR(label->tint.a, 1.0f, 0.05f);
    clock().Advance(0.3f); // 0.8 s
    ASSERT_EQ(hud->ShownHints().size(), 2u);
    EXPECT_EQ(hud->ShownHints()[1]->GetComponentInChildren<engine::ui::Label>()->text, "second");
    auto* rect = first->GetComponent<engine::ui::RectTransform>();
    // Up is negative y here: after 0.8 of 4 s the hint stands at -150 * 0.8 / 4 = -30, give or
    // take 3.
    EXPECT_NEAR(rect->anchoredPosition.y, -150 * 0.8f / 4, 3) << "a linear rise of 150 over 4 s";
    clock().Advance(2.9f); // 3.7 s: fading out
    // Only a band is checked, because the point is that the fade is under way: neither still full
    // nor already gone.
    EXPECT_LT(label->tint.a, 0.8f);
    EXPECT_GT(label->tint.a, 0.2f);
    clock().Advance(0.4f); // 4.1 s
    EXPECT_EQ(hud->ShownHints().size(), 1u) << "the first went back to its pool";
    // The second hint started at about 0.75 s and lives 4 s, so it ends near 4.75 s, before this
    // check at 5.1 s.
    clock().Advance(1);
    EXPECT_TRUE(hud->ShownHints().empty());
    EXPECT_TRUE(hud->hintsMsgQueue.empty());
}

TEST_F(BattleHud, TitlesClearTwoSecondsAfterTheirLatestShowEachOnItsOwn) {
    hud->ShowBossName("Warden");
    clock().Advance(1.5f);
    hud->ShowBossName("Warden again");
    // At 2.5 s the first show's two seconds are over, yet the text stays, because the show at 1.5
    // s moved the end to 3.5 s. The next check, at 3.6 s, is just past that.
    clock().Advance(1.0f);
    EXPECT_EQ(hud->bossNameText->text, "Warden again");
    clock().Advance(1.1f);
    EXPECT_EQ(hud->bossNameText->text, "");
}

TEST_F(BattleHud, StatusIconsFollowTheStatusHostWithTheirStacksAndDetail) {
    auto& host = Part<vm::RoguelikeStatusController>(*player);
    // Puts a status straight into the host's list, without going through the rules for applying
    // one, so stacks and turns are exactly the numbers given.
    auto add = [&host, this](const char* name, int maxStack, int stacks, int turns, bool forever) {
        auto row = std::make_shared<vm::StatusConfigData>();
        row->ID = 90000 + static_cast<int>(host.status.size());
        // All three languages get the same text, so the comparisons below hold in whichever one is
        // active.
        row->NameEn = row->NameCn = row->NameTw = name;
        row->DescriptionEn = row->DescriptionCn = row->DescriptionTw = "About " + std::string(name);
        row->MaxStack = maxStack;
        auto data = std::make_shared<vm::StatusData>(row, nullptr, 1);
        data->dynamicData->Stacks = stacks;
        data->SetTurns(turns);
        data->SetPersistent(forever);
        auto status = std::make_unique<combat_test::CountingStatus>();
        status->SetData(data);
        status->SetTarget(player);
        host.status.push_back(std::move(status));
    };
    add("Poison", 5, 3, 4, false);
    add("Blessing", 0, 1, 0, true);
    hud->RefreshStatus();
    // These names tell only what the two icons show at first. The icons stay where they are while
    // statuses move through them, so after the erase further down the one called poison shows
    // Blessing.
    vm::StatusIcon& poison = *hud->statusIcons[0].Get();
    vm::StatusIcon& blessing = *hud->statusIcons[1].Get();
    EXPECT_TRUE(poison.gameObject().activeSelf());
    EXPECT_EQ(poison.stackLabel->text, "3");
    EXPECT_TRUE(poison.stackLabel->gameObject().activeSelf());
    EXPECT_FALSE(blessing.stackLabel->gameObject().activeSelf()) << "MaxStack 0: no number";
    EXPECT_FALSE(hud->statusIcons[2]->gameObject().activeSelf());

    Send(poison, PointerEventKind::Enter);
    auto& info = *poison.infoController.Get();
    EXPECT_TRUE(info.window->IsOpen());
    EXPECT_EQ(info.titleLabel->text, "Poison");
    EXPECT_NE(info.descriptionLabel->text.find("About Poison"), std::string::npos);
    // Only the colon and the number are matched, which leaves the wording before them free. A
    // persistent status shows the infinity sign there in place of its 0 turns.
    EXPECT_NE(info.descriptionLabel->text.find(": 4"), std::string::npos);
    Send(poison, PointerEventKind::Exit);
    EXPECT_FALSE(info.window->IsOpen());
    // Pressing opens the same detail as hovering does, so it can be read without a pointer that
    // hovers.
    Send(blessing, PointerEventKind::Down);
    EXPECT_NE(info.descriptionLabel->text.find(": ∞"), std::string::npos);
    Send(blessing, PointerEventKind::Up);

    // The host lets the poison go: its icon shows the next status, and a stale icon shows none.
    host.status.erase(host.status.begin());
    // The erase has destroyed the status and no refresh has run yet, so the icon must notice by
    // itself; handing out its old pointer would be a use after free.
    EXPECT_EQ(poison.status(), nullptr) << "an icon never shows a status its host let go";
    hud->RefreshStatus();
    EXPECT_EQ(poison.status(), host.status[0].get());
    EXPECT_FALSE(blessing.gameObject().activeSelf());

    // More statuses than icons: the first ones in the list are shown.
    for (int i = 0; i < 12; ++i) {
        add("Extra", 0, 1, 2, false);
    }
    hud->RefreshStatus();
    // The host now holds 13 statuses, the one left and 12 more. The loop runs over the icons, so
    // it stays within the list as long as there are no more than 13 of them.
    for (std::size_t i = 0; i < hud->statusIcons.size(); ++i) {
        EXPECT_EQ(hud->statusIcons[i]->status(), host.status[i].get());
    }
}

TEST_F(BattleHud, ThePlayersBarsLevelAndFloorAreTheHuds) {
    EXPECT_EQ(hud->dungeonLevelLabel->text, "F7");
    auto& ui = Part<vm::RoguelikeUIController>(*player);
    // The character's controller and the HUD must hold the very same bar, or ReloadUIStatus below
    // would update one that the HUD does not show.
    EXPECT_EQ(ui.HPbar.Get(), hud->HPBar.Get());
    auto& data = Data(*player);
    data.SetHP(data.GetMaxHP() / 2);
    ui.ReloadUIStatus();
    EXPECT_EQ(hud->HPBar->value(), data.GetMaxHP() / 2);
    EXPECT_EQ(hud->HPBar->maxValue(), data.GetMaxHP());
    EXPECT_EQ(hud->LevelText->text, std::to_string(data.GetLevel()));
    // The same hit points appear twice: the HUD's bar takes the value and the maximum, this one a
    // fraction from 0 to 1.
    EXPECT_NEAR(ui.InCharacterHPBar->fillAmount, 0.5f, 0.01f);
}

TEST_F(BattleHud, ThePadIsHeldWhileThePointerIsDownAndShowsOneIconOfItsAction) {
    using D = BattleUIController::MoveDirection;
    using A = vm::ActionButtonController::ActionType;
    EXPECT_EQ(hud->FindActionButton(D::NONE), nullptr);
    vm::ActionButtonController& up = *hud->FindActionButton(D::UP);
    Send(up, PointerEventKind::Enter);
    EXPECT_FALSE(hud->IsHeld(D::UP)) << "on a desktop a pointer sliding on does not press";
    Send(up, PointerEventKind::Down);
    EXPECT_TRUE(hud->IsHeld(D::UP));
    EXPECT_FALSE(hud->IsHeld(D::DOWN));
    // Leaving the button releases it although no Up was sent; otherwise a pointer that slid off
    // would keep the direction held.
    Send(up, PointerEventKind::Exit);
    EXPECT_FALSE(hud->IsHeld(D::UP));

    const std::pair<A, engine::Handle<engine::GameObject> vm::ActionButtonController::*> icons[] = {
        {A::NO_ACTION, &vm::ActionButtonController::blockIcon},
        {A::MOVE, &vm::ActionButtonController::movementIcon},
        {A::ATTACK, &vm::ActionButtonController::attackIcon},
        {A::INTERACT, &vm::ActionButtonController::interactIcon},
    };
    // Goes through all 16 pairs of action and icon. Comparing the member pointers makes exactly
    // one icon active for each action, so one left on from the action before fails too.
    for (const auto& [type, shown] : icons) {
        up.SetActionType(type);
        for (const auto& [other, icon] : icons) {
            EXPECT_EQ((up.*icon)->activeSelf(), icon == shown) << static_cast<int>(type);
        }
    }
}

} // namespace

namespace {

// Each case makes its text through the controller's own call. An empty glyph means that the icon
// is not checked, not that it must be empty.
struct FloatCase {
    const char* name;
    std::function<void(vm::RoguelikeUIController&)> create;
    const char* text;
    engine::Color colour;
    const char* glyph; // the element mark; none for the plain texts
};

TEST_F(BattleHud, FloatingTextsShowTheirNumberInTheirColourScatterAndGoBackToThePool) {
    engine::GameObject& rat = PutEnemy(3, 1, 10100);
    vm::AttachCharacterPresentation(rat, theme, &db, 0);
    auto& ui = Part<vm::RoguelikeUIController>(rat);
    const FloatCase cases[] = {
        {"damage", [](auto& u) { u.CreateHPDamage(12, false); }, "12", vm::Global::DamageColor, ""},
        {"a critical", [](auto& u) { u.CreateHPDamage(40, true); }, "40", vm::Global::CritColor,
         ""},
        {"MP", [](auto& u) { u.CreateMPDamage(7, false); }, "7", vm::Global::DamageMPColor, ""},
        {"heal", [](auto& u) { u.CreateHeal(9); }, "9", vm::Global::HealColor, ""},
        {"miss", [](auto& u) { u.CreateMiss(); }, "Miss", vm::Global::DamageColor, ""},
        {"break", [](auto& u) { u.CreateBreak(); }, "Break!", vm::Global::DamageColor, ""},
        {"water", [](auto& u) { u.CreateElementDamage(5, vm::MagicElement::Water); }, "5",
         vm::Global::DamageWaterColor, "水"},
        {"an element out of range shows fire in the plain colour",
         [](auto& u) { u.CreateElementDamage(6, static_cast<vm::MagicElement>(9)); }, "6",
         vm::Global::DamageColor, "火"},
    };
    for (const FloatCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.create(ui);
        auto texts = ui.camvas->GetComponentsInChildren<vm::InteractTextController>();
        // Exactly one text may be on the canvas, so this also depends on the case before having
        // cleared its own.
        ASSERT_EQ(texts.size(), 1u);
        vm::InteractTextController& shown = *texts[0];
        EXPECT_EQ(shown.label->text, c.text);
        EXPECT_FLOAT_EQ(shown.label->color.r, c.colour.r);
        EXPECT_FLOAT_EQ(shown.label->color.g, c.colour.g);
        if (*c.glyph != '\0') {
            EXPECT_EQ(shown.icon->glyph, c.glyph);
        }
        // The scatter may differ from text to text, so only its limits are checked: the offset in
        // units times the pixels of one unit, to either side.
        EXPECT_LE(std::abs(shown.scatter().x), shown.xOffset * shown.PixelsPerUnit);
        EXPECT_LE(std::abs(shown.scatter().y), shown.yOffset * shown.PixelsPerUnit);
        clock().Advance(vm::InteractTextController::LifeSeconds + 0.1f);
        EXPECT_TRUE(ui.camvas->GetComponentsInChildren<vm::InteractTextController>().empty());
    }
}

} // namespace

namespace {

TEST_F(BattleHud, TheSkillTitleNamesOnlyTheSkillsOfEnemiesBossesAndSummonsThatAskForIt) {
    engine::GameObject& rat = PutEnemy(3, 1, 10100);
    // The test keeps hold of the copied row after building the skill from it, so switching
    // DisplayName below reaches the skill the strike already carries.
    auto row = std::make_shared<vm::SkillConfigData>(*db.FindSkillConfigData(20001));
    row->NameEn = row->NameCn = row->NameTw = "Gnaw";
    combat_test::TestStrike strike;
    strike.SetData(std::make_shared<vm::SkillData>(db, row));

    row->DisplayName = false;
    hud->ShowSkill(strike, rat);
    EXPECT_EQ(hud->skillNameText->text, "") << "a skill without DisplayName keeps quiet";
    row->DisplayName = true;
    hud->ShowSkill(strike, *player);
    EXPECT_EQ(hud->skillNameText->text, "") << "the player's own skills are not announced";
    hud->ShowSkill(strike, rat);
    EXPECT_EQ(hud->skillNameText->text, strike.data()->Name);
    clock().Advance(1.5f);
    hud->ShowBossName("Warden");
    // This is 2.1 s after the skill's title and 0.6 s after the boss's, so a timer shared by both
    // titles would fail one of the two checks.
    clock().Advance(0.6f);
    EXPECT_EQ(hud->skillNameText->text, "") << "two seconds after its show";
    EXPECT_EQ(hud->bossNameText->text, "Warden") << "the titles clear on their own";
}

TEST_F(BattleHud, SettingsDisableTheBattleControlsAndQuittingAsksFirst) {
    // The scene's settings window, as the scene hands it over.
    engine::ui::RectTransform& panel = engine::ui::CreateElement("Settings", nullptr);
    auto& window = panel.gameObject().AddComponent<engine::ui::Window>();
    int opened = 0;
    // The HUD is given a way to open the window and must use it, so the scene can fill in the
    // controls first. The count shows that the callback ran, which an open window alone would not
    // prove.
    hud->UseSettingsWindow(window, [&window, &opened] {
        ++opened;
        window.Show();
    });
    int wentToTown = 0;
    hud->goTown = [&wentToTown]() {
        ++wentToTown;
    };
    hud->ShowSettings();
    EXPECT_EQ(opened, 1) << "the scene's window opens with its controls filled";
    EXPECT_TRUE(hud->settingsWindow->IsOpen());
    EXPECT_FALSE(hud->battleGroup->interactable);
    EXPECT_FALSE(hud->battleGroup->blocksRaycasts);
    // Asking to quit only opens the dialog. The count is still 0 after that and reaches 1 when the
    // confirm action runs, which also closes the dialog.
    hud->QuitGame();
    EXPECT_TRUE(hud->quitDialog->IsOpen());
    EXPECT_EQ(wentToTown, 0);
    hud->quitDialog->onConfirm();
    EXPECT_EQ(wentToTown, 1);
    EXPECT_FALSE(hud->quitDialog->IsOpen());
    hud->HideSettings();
    EXPECT_FALSE(hud->settingsWindow->IsOpen());
    EXPECT_TRUE(hud->battleGroup->interactable);

    // Closing the window another way (Esc) gives the controls back too.
    hud->ShowSettings();
    // This goes past HideSettings, so the controls come back only if the HUD reacts to the
    // window's own closing.
    hud->settingsWindow->Cancel();
    EXPECT_TRUE(hud->battleGroup->interactable);
}

// The two calls are opposites over the same three containers. All three are checked each way,
// since one forgotten would leave the pad beside the channelling panel or the player without
// spells.
TEST_F(BattleHud, ChannellingReplacesThePadAndTheSpellsUntilThePlayersNextTurn) {
    hud->ChannelingUI();
    EXPECT_TRUE(hud->channelingPanel->activeSelf());
    EXPECT_FALSE(hud->movementContainer->activeSelf());
    EXPECT_FALSE(hud->skillSlotsContainer->activeSelf());
    hud->ShowPlayerUI();
    EXPECT_FALSE(hud->channelingPanel->activeSelf());
    EXPECT_TRUE(hud->movementContainer->activeSelf());
    EXPECT_TRUE(hud->skillSlotsContainer->activeSelf());
}

} // namespace

namespace {

// The rectangles must cross on both axes, and the comparisons are strict, so touching edges do not
// count: with one ending at x = 10 and the other starting there, 10 < 10 is false.
bool Overlap(const engine::ui::Rect& a, const engine::ui::Rect& b) {
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

bool Inside(const engine::ui::Rect& r, engine::Vector2 screen) {
    return r.x >= 0 && r.y >= 0 && r.xMax() <= screen.x + 0.01f && r.yMax() <= screen.y + 0.01f;
}

// Wide, narrow and tall windows: the pad, the slots and the bars stay on the screen and apart.
TEST_F(BattleHud, EveryWindowSizeKeepsTheControlsOnScreenAndApart) {
    struct Size {
        int w, h;
    };
    const Size sizes[] = {{1280, 720}, {1920, 1080}, {2560, 1080}, {1024, 768}, {1600, 1200}};
    auto& ui = engine::ui::UiSystem::Of(engine());
    auto rectOf = [](const engine::Handle<engine::GameObject>& o) {
        return o->GetComponent<engine::ui::RectTransform>()->rect();
    };
    for (const Size& size : sizes) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        ui.SetScreen(size.w, size.h);
        // The rectangles follow the new size only once the layout has run, so it comes before any
        // of them is read.
        ui.Layout();
        // Rectangles are measured in the layout's reference units, so they are held against the
        // reference size and not against the window's pixels.
        const engine::Vector2 screen = ui.referenceSize();
        const engine::ui::Rect pad = rectOf(hud->movementContainer);
        const engine::ui::Rect slots = rectOf(hud->skillSlotsContainer);
        EXPECT_FALSE(Overlap(pad, slots));
        EXPECT_TRUE(Inside(pad, screen));
        EXPECT_TRUE(Inside(slots, screen));
        EXPECT_TRUE(Inside(hud->HPBar->GetComponent<engine::ui::RectTransform>()->rect(), screen));
        EXPECT_TRUE(Inside(rectOf(hud->statusIconsContainer), screen));
        hud->ChannelingUI();
        // The channelling panel has just been switched on and needs a layout of its own. The pad
        // is hidden by now, which is why its rectangle was taken beforehand.
        ui.Layout();
        EXPECT_FALSE(Overlap(pad, rectOf(hud->channelingPanel)));
        // Brings the pad and the slots back, so the next size measures them while they are shown.
        hud->ShowPlayerUI();
    }
}

} // namespace
