/*
 * Fills the battle HUD from the bound player and passes the player's presses on to the scene. The
 * bars, spell slots, item slots and status icons read the object behind player_, so it has to be
 * bound before they are reloaded. Pad buttons go straight to DungeonManager, and a chosen skill
 * goes out through the selectSkill callback. Update runs the title countdowns and the timer behind
 * the queue of hints, and LateUpdate shifts the camera so that the controls don't cover the
 * player. Most parts are held by handle and tested before use, so a HUD with some of them absent
 * still works.
 */
#include "battle/BattleUIController.h"

#include "actors/RoguelikeAbilityController.h"
#include "actors/RoguelikeCameraController.h"
#include "actors/RoguelikeInventoryController.h"
#include "actors/RoguelikeUIController.h"
#include "actors/UIUnitFrame_Bar.h"
#include "battle/BattleHudParts.h"
#include "battle/DungeonManager.h"
#include "battle/SlotItems.h"
#include "data/ItemData.h"
#include "data/SkillData.h"
#include "dungeon/MapObject.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Templates.h"
#include "engine/Time.h"
#include "engine/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slots.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Window.h"
#include "foundation/PoolManager.h"
#include "skills/ISkill.h"
#include "skills/RoguelikeStatusController.h"

#include <algorithm>

namespace vm {

namespace {

// A handle whose object is gone is passed over, so the callers can switch panels without testing
// each.
void SetActive(const engine::Handle<engine::GameObject>& object, bool active) {
    if (engine::GameObject* o = object.Get()) {
        o->SetActive(active);
    }
}

} // namespace

void BattleUIController::Update() {
    float dt = engine::Time::deltaTime();
    // The queue of hints waits on this timer. Without this step the first hint would show and the
    // ones after it would stay queued.
    promiseTimer.Update(dt);
    // Each title empties two seconds after its latest show.
    for (auto [left, label] : {std::pair{&skillTitleLeft_, skillNameText.Get()},
                               std::pair{&bossTitleLeft_, bossNameText.Get()}}) {
        // A title at rest has nothing left to count, so its label is cleared once, in the frame
        // where the time runs out, and is not touched again until the next show.
        if (*left > 0) {
            *left -= dt;
            if (*left <= 0 && label != nullptr) {
                label->text.clear();
            }
        }
    }
    // A hint leaves the list when its object is destroyed or switched off; a pooled object can
    // live on after its hint has ended.
    std::erase_if(hints_, [](const auto& h) { return h.IsNone() || !h->activeSelf(); });
}

void BattleUIController::LateUpdate() {
    KeepPlayerClear();
}

// Works in reference pixels with y growing downwards and gives the shift in tiles. On a screen
// 1080 high with tiles of 100, the lowest point is 540 + 150 + 8 = 698. Controls starting at 800
// need no shift and give 0; controls starting at 600 give 98 / 100 = 0.98 tiles.
float BattleUIController::ClearanceFor(float controlsTop, float screenHeight, float tile) {
    // The player stands mid-screen: its tile and the row under it must end above the controls.
    const float lowest = screenHeight / 2 + 1.5f * tile + ClearanceMargin;
    // The test of the tile also keeps the division away from zero when the scale or the zoom is
    // not known yet.
    return lowest > controlsTop && tile > 0 ? (lowest - controlsTop) / tile : 0;
}

// Worked out anew each frame, because the zoom, the UI scale and the visible controls can all
// change during a battle. A camera object without both components is left alone.
void BattleUIController::KeepPlayerClear() {
    engine::GameObject* camera = engine::Find("Camera");
    auto* follow = camera != nullptr ? camera->GetComponent<RoguelikeCameraController>() : nullptr;
    auto* view = camera != nullptr ? camera->GetComponent<engine::Camera>() : nullptr;
    if (follow == nullptr || view == nullptr) {
        return;
    }
    auto& ui = engine::ui::UiSystem::Of(gameObject().engine());
    // Starts at the bottom edge of the screen, so hidden controls leave the whole height free.
    float top = ui.referenceSize().y;
    for (engine::GameObject* part : {movementContainer.Get(), skillSlotsContainer.Get()}) {
        if (part != nullptr && part->activeInHierarchy()) {
            if (auto* rect = part->GetComponent<engine::ui::RectTransform>()) {
                // The smaller y is the higher edge, so the taller of the two control blocks
                // decides.
                top = std::min(top, rect->rect().y);
            }
        }
    }
    // Brings the tile from screen pixels to the reference pixels of the rects: 96 pixels at a
    // scale of 1.5 are 64.
    const float tile = ui.scale() > 0 ? view->PixelsPerUnit() / ui.scale() : 0;
    // In the world, up the screen is +z: the view moves down for the player to stand higher.
    follow->clearance = {0, 0, -ClearanceFor(top, ui.referenceSize().y, tile)};
}

// Null only lets go of the player; the slots and icons keep what they show until the next reload.
// For a new player the binding comes first, since the three reloads after it read player_.
void BattleUIController::SetPlayer(engine::GameObject* player) {
    if (player == nullptr) {
        player_ = nullptr;
        return;
    }
    BindPlayerBars(*player);
    ReloadSpellSlots();
    ReloadItemShortcut();
    RefreshStatus();
}

// Also stores the player, so the level build can call this without SetPlayer. The bars belong to
// the HUD, but the player's own UI component writes to them from here on.
void BattleUIController::BindPlayerBars(engine::GameObject& player) {
    player_ = &player;
    if (auto* ui = player.GetComponent<RoguelikeUIController>()) {
        ui->HPbar = HPBar;
        ui->MPbar = MPBar;
        ui->LevelText = LevelText;
        // Comes after the handles are set, so the new bars show the player's present values at
        // once.
        ui->ReloadUIStatus();
    }
}

void BattleUIController::ReloadSpellSlots(engine::GameObject& player) {
    player_ = &player;
    ReloadSpellSlots();
}

void BattleUIController::UseSettingsWindow(engine::ui::Window& window, std::function<void()> open) {
    settingsWindow = window;
    showSettings = std::move(open);
    // The listener holds a handle and not the bare pointer: a window that hides after the HUD is
    // gone then finds nothing to enable.
    engine::Handle<BattleUIController> self(this);
    // The window closes by its own button, Esc or Quit: each gives the HUD its input back.
    window.onHide.Add([self] {
        if (BattleUIController* hud = self.Get(); hud != nullptr && !hud->battleGroup.IsNone()) {
            hud->battleGroup->Enable();
        }
    });
}

// Levels count from 0 and floors from 1, so level 0 reads "F1" and level 4 reads "F5".
void BattleUIController::SetDungeonLevel(int dungeonLevel) {
    if (engine::ui::Label* label = dungeonLevelLabel.Get()) {
        label->text = "F" + std::to_string(dungeonLevel + 1);
    }
}

// NONE and any other value without an arrow give null, as does a button that is gone, so callers
// have to test the result. The middle button belongs to no direction and is not found here.
ActionButtonController* BattleUIController::FindActionButton(MoveDirection d) const {
    switch (d) {
    case MoveDirection::UP:
        return arrowUpController.Get();
    case MoveDirection::UP_LEFT:
        return arrowUpLeftController.Get();
    case MoveDirection::UP_RIGHT:
        return arrowUpRightController.Get();
    case MoveDirection::LEFT:
        return arrowLeftController.Get();
    case MoveDirection::RIGHT:
        return arrowRightController.Get();
    case MoveDirection::DOWN:
        return arrowDownController.Get();
    case MoveDirection::DOWN_LEFT:
        return arrowDownLeftController.Get();
    case MoveDirection::DOWN_RIGHT:
        return arrowDownRightController.Get();
    default:
        return nullptr;
    }
}

bool BattleUIController::IsHeld(MoveDirection direction) const {
    const ActionButtonController* button = FindActionButton(direction);
    return button != nullptr && button->HeldOrPressed();
}

void BattleUIController::SetActionType(MoveDirection direction, IDirectionPad::ActionType type) {
    if (ActionButtonController* button = FindActionButton(direction)) {
        // The cast goes by number: both enums must keep their values in step, or a button would
        // take on the wrong action.
        button->SetActionType(static_cast<ActionButtonController::ActionType>(type));
    }
}

// Skill i goes to slot i. With three skills, slots 0 to 2 are filled and 3 and 4 are emptied;
// skills past the last slot are not shown. Without a player or an ability controller every slot is
// emptied, so nothing of an earlier player stays behind.
void BattleUIController::ReloadSpellSlots() {
    auto* ability =
        player_.IsNone() ? nullptr : player_->GetComponent<RoguelikeAbilityController>();
    const std::vector<std::shared_ptr<SkillData>> none;
    const auto& skills = ability != nullptr ? ability->userSkills : none;
    for (std::size_t i = 0; i < spellSlots.size(); ++i) {
        UISpellSlot* slot = spellSlots[i].Get();
        if (slot == nullptr) {
            continue;
        }
        if (i < skills.size() && skills[i] != nullptr) {
            slot->Assign(skills[i]);
        } else {
            slot->Unassign();
        }
    }
    Refresh();
}

void BattleUIController::Refresh() {
    for (const auto& s : spellSlots) {
        if (UISpellSlot* slot = s.Get()) {
            if (auto* refresher = slot->GetComponent<UISlotRefresher>()) {
                refresher->Refresh(player_.Get());
            }
        }
    }
}

// Takes the selection mark off as well, which a plain Refresh leaves in place.
void BattleUIController::RefreshSkillSlots() {
    ResetSelectedSkill();
    Refresh();
}

// Status i goes to icon i and the icons left over are cleared. With 3 statuses and 10 icons, 0 to
// 2 are set and 3 to 9 cleared; with 12 statuses the last two have no icon. A player without a
// status controller clears them all, while no player at all leaves them as they are.
void BattleUIController::RefreshStatus() {
    engine::GameObject* p = player_.Get();
    if (p == nullptr) {
        return;
    }
    auto* host = p->GetComponent<RoguelikeStatusController>();
    std::size_t shown = 0;
    if (host != nullptr) {
        for (; shown < host->status.size() && shown < statusIcons.size(); ++shown) {
            if (StatusIcon* icon = statusIcons[shown].Get()) {
                icon->SetStatus(host->status[shown].get(), host);
            }
        }
    }
    for (std::size_t i = shown; i < statusIcons.size(); ++i) {
        if (StatusIcon* icon = statusIcons[i].Get()) {
            icon->SetStatus(nullptr, nullptr);
        }
    }
}

// Undoes ChannelingUI: the two switch the same three containers in opposite ways, so a container
// added to one belongs in the other too.
void BattleUIController::ShowPlayerUI() {
    Refresh();
    SetActive(channelingPanel, false);
    SetActive(movementContainer, true);
    SetActive(skillSlotsContainer, true);
    ReloadItemShortcut();
    RefreshStatus();
}

void BattleUIController::ChannelingUI() {
    SetActive(channelingPanel, true);
    SetActive(movementContainer, false);
    SetActive(skillSlotsContainer, false);
}

void BattleUIController::ReloadItemShortcut() {
    auto* inventory =
        player_.IsNone() ? nullptr : player_->GetComponent<RoguelikeInventoryController>();
    for (auto [slot, item] : {std::pair{item1.Get(), inventory ? inventory->Item1() : nullptr},
                              std::pair{item2.Get(), inventory ? inventory->Item2() : nullptr}}) {
        if (slot == nullptr) {
            continue;
        }
        if (auto shown = MakeSlotItem(item)) {
            // The quick-use slot takes only consumables; its type follows what it holds.
            slot->equipType = shown->itemType;
            // Comes after the type is read, because the item is moved away here.
            slot->Assign(std::move(shown));
        } else {
            slot->Unassign();
        }
    }
}

// Covers the spell and quick-use slots but not the pad. DungeonManager switches it off when the
// player's turn ends and on when the next one starts, and the key handlers below read the same
// state.
void BattleUIController::SetEnableBattleActions(bool value) {
    for (const auto& s : spellSlots) {
        if (UISpellSlot* slot = s.Get()) {
            slot->SetEnabled(value);
        }
    }
    for (auto* slot : {item1.Get(), item2.Get()}) {
        if (slot != nullptr) {
            slot->SetEnabled(value);
        }
    }
}

void BattleUIController::PressQuickSlot(int slot) {
    // The key is the slot's click: refused while the battle actions are off, as the click is.
    engine::ui::UIEquipSlot* kit = slot == 0 ? item1.Get() : slot == 1 ? item2.Get() : nullptr;
    if (kit != nullptr && kit->isActiveAndEnabled()) {
        kit->onClick();
    }
}

// Goes over all slots, so at most one stays marked. Null marks none: slots that are gone are
// skipped before the comparison and cannot match it.
void BattleUIController::ShowSelectedEffect(UISpellSlot* selected) {
    for (const auto& s : spellSlots) {
        UISpellSlot* slot = s.Get();
        auto* effect = slot != nullptr ? slot->GetComponent<SpellSelectedEffect>() : nullptr;
        if (effect == nullptr) {
            continue;
        }
        if (slot == selected) {
            effect->ShowSelected();
        } else {
            effect->HideSelected();
        }
    }
}

void BattleUIController::ResetSelectedSkill() {
    ShowSelectedEffect(nullptr);
}

void BattleUIController::SelectSkill(const std::shared_ptr<SkillData>& data) {
    if (data == nullptr) {
        return;
    }
    engine::Debug::Log(std::to_string(data->ID));
    if (selectSkill) {
        selectSkill(*data);
    }
}

void BattleUIController::SkillPressed(int n) {
    if (n < 1 || n > SpellSlotCount) {
        return;
    }
    engine::Debug::Log("Skill" + std::to_string(n) + "Pressed");
    // Buttons count from 1 and the array from 0, so button 3 reads spellSlots[2].
    UISpellSlot* slot = spellSlots[static_cast<std::size_t>(n - 1)].Get();
    ShowSelectedEffect(slot);
    // A slot that holds no SkillData gives null here, which SelectSkill ignores.
    SelectSkill(slot != nullptr ? std::dynamic_pointer_cast<SkillData>(slot->spellInfo())
                                : nullptr);
}

void BattleUIController::Forward(void (DungeonManager::*move)()) {
    if (DungeonManager* dm = dungeonManager.Get()) {
        (dm->*move)();
    }
}

// Each call adds one message and one link to the promise chain, so the two stay matched. A link
// shows the front message and then holds the chain for HintSpacing: three calls at once show their
// hints at about 0, 0.75 and 1.5 seconds.
void BattleUIController::ShowHints(const std::string& message) {
    hintsMsgQueue.push_back(message);
    engine::Handle<BattleUIController> self(this);
    hintQuenePromise = hintQuenePromise.Then([self]() {
        // Once the HUD is gone the remaining links resolve without a wait, and neither the queue
        // nor the timer is touched.
        if (self.IsNone()) {
            return engine::Promise<void>::Resolved();
        }
        self->ShowNextHint();
        return self->promiseTimer.WaitFor(HintSpacing);
    });
}

void BattleUIController::ShowNextHint() {
    if (hintsMsgQueue.empty()) {
        return;
    }
    std::string message = std::move(hintsMsgQueue.front());
    hintsMsgQueue.pop_front();
    engine::GameObject& hint = PoolManager::SpawnObject(HintTemplate, hintsContainer.Get());
    hints_.emplace_back(hint);
    auto* rect = hint.GetComponent<engine::ui::RectTransform>();
    auto* label = hint.GetComponentInChildren<engine::ui::Label>(true);
    if (rect != nullptr) {
        // The object may come from an earlier hint that ended at the top of its rise, so place and
        // alpha are set back before it is shown again.
        rect->anchoredPosition = {0, 0};
    }
    if (label == nullptr) {
        return;
    }
    label->text = message;
    label->tint.a = 0;
    // The tweens run for seconds after this call returns, so their callbacks hold handles and look
    // the parts up each time.
    engine::Handle<engine::ui::Label> text(label);
    engine::Handle<engine::ui::RectTransform> place(rect);
    auto& tweens = hint.engine().tweens();
    auto alpha = [text](float a) {
        if (engine::ui::Label* l = text.Get()) {
            l->tint.a = a;
        }
    };
    tweens.Value(hint, "hintIn", 0, 1, HintFade, alpha);
    // The even speed keeps queued hints apart: one that started 0.75 seconds earlier is 150 * 0.75
    // / 4 = 28.125 pixels higher for as long as both rise.
    tweens
        .Value(hint, "hintRise", 0, -HintRise, hintsDuration,
               [place](float y) {
                   if (engine::ui::RectTransform* r = place.Get()) {
                       r->anchoredPosition.y = y;
                   }
               })
        .SetEase(engine::Ease::Linear);
    engine::Handle<engine::GameObject> object(hint);
    // With 4 seconds and a fade of 0.5, this starts at 3.5 and ends together with the rise, and
    // then the object goes back to the pool. hintsDuration must be at least twice HintFade, or
    // both fades would write the alpha at the same time.
    tweens.Value(hint, "hintOut", 1, 0, HintFade, alpha)
        .SetDelay(hintsDuration - HintFade)
        .OnComplete([object]() {
            if (engine::GameObject* o = object.Get()) {
                PoolManager::ReleaseObject(*o);
            }
        });
}

// Tests the objects again, since a hint may have ended after Update last cleaned the list.
std::vector<engine::GameObject*> BattleUIController::ShownHints() const {
    std::vector<engine::GameObject*> shown;
    for (const auto& h : hints_) {
        if (engine::GameObject* o = h.Get(); o != nullptr && o->activeSelf()) {
            shown.push_back(o);
        }
    }
    return shown;
}

void BattleUIController::ShowSkill(const ISkill& skill, engine::GameObject& user) {
    auto* mapObject = user.GetComponent<MapObject>();
    if (mapObject == nullptr || skill.data() == nullptr) {
        return;
    }
    using Kind = MapObject::RoguelikeObjectType;
    Kind kind = mapObject->roguelikeObjectType;
    // Only enemies, bosses and the player's summons get a title; the player's own skills show
    // none.
    if (kind != Kind::Enemy && kind != Kind::Boss && kind != Kind::PlayerSummon) {
        return;
    }
    if (!skill.data()->configData->DisplayName) {
        return;
    }
    if (engine::ui::Label* label = skillNameText.Get()) {
        label->text = skill.data()->Name;
    }
    skillTitleLeft_ = TitleSeconds;
}

// Has a countdown of its own, so a boss name and a skill title can stand at the same time without
// cutting each other short.
void BattleUIController::ShowBossName(const std::string& msg) {
    if (engine::ui::Label* label = bossNameText.Get()) {
        label->text = msg;
    }
    bossTitleLeft_ = TitleSeconds;
}

// The scene's callback takes precedence; the HUD's own window is used when none is set.
// HideDieMenu chooses the same way, so the two callbacks should be set together.
void BattleUIController::ShowDieMenu() {
    if (showDieMenu) {
        showDieMenu();
    } else if (engine::ui::Window* w = dieMenu.Get()) {
        w->Show();
    }
}

void BattleUIController::HideDieMenu() {
    if (hideDieMenu) {
        hideDieMenu();
    } else if (engine::ui::Window* w = dieMenu.Get()) {
        w->Hide();
    }
}

// Leaves before the HUD is disabled when there is no window: with nothing to close, nothing would
// give the input back.
void BattleUIController::ShowSettings() {
    engine::ui::Window* w = settingsWindow.Get();
    if (w == nullptr) {
        return;
    }
    if (engine::ui::CanvasGroup* g = battleGroup.Get()) {
        g->Disable();
    }
    if (showSettings) {
        showSettings();
    } else {
        w->Show();
    }
}

void BattleUIController::HideSettings() {
    if (engine::ui::Window* w = settingsWindow.Get()) {
        w->Hide();
    }
    // Enables the group directly too, for a window that was set without UseSettingsWindow and so
    // has no listener for it.
    if (engine::ui::CanvasGroup* g = battleGroup.Get()) {
        g->Enable();
    }
}

// The result says whether the slot exists, not whether it fired: a key pressed out of turn still
// returns true.
bool BattleUIController::PressSkillSlot(int slot) {
    if (slot < 0 || slot >= SpellSlotCount) {
        return false;
    }
    UISpellSlot* s = spellSlots[static_cast<std::size_t>(slot)].Get();
    if (s == nullptr) {
        return false;
    }
    // Only while the player may act: between turns the slots are switched off, and so is
    // the key.
    DungeonManager* dm = dungeonManager.Get();
    // The shown grid counts as well, so the keys can still reach a slot during the choice of a
    // target. Without a scene controller the slot's own state decides.
    if (s->enabled() && (dm == nullptr || dm->ReadyForInput() || dm->IsGridShown())) {
        s->Fire();
    }
    return true;
}

void BattleUIController::ShowSkillTutorial() {
    if (skillTutorialTemplate.empty()) {
        return;
    }
    engine::Templates& templates = gameObject().engine().templates();
    if (templates.Has(skillTutorialTemplate)) {
        templates.Instantiate(skillTutorialTemplate, &transform());
    }
}

// Only opens the dialog; leaving the battle is up to its buttons.
void BattleUIController::QuitGame() {
    if (engine::ui::Window* w = quitDialog.Get()) {
        w->Show();
    }
}

} // namespace vm
