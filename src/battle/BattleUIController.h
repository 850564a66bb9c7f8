#pragma once

// The battle HUD. The battle scene attaches it with one call, before the level is built (the
// level build hands it the player):
//
//     vm::BattleUIController& hud = vm::BattleUIController::Attach(
//         {.theme = &theme, .dungeonManager = &dungeonManager, .dungeonLevel = level});
//
// It makes the screen-space canvas "GUI" (the name the turn loop, the characters and the
// statuses look for), lays out the pad, the slots, the bars, the status icons, the titles, the
// hints, the skill tooltip and the quit dialog, and hands the HP and MP bars and the level text
// to the player's character UI. The scene binds what the HUD opens of the scene's own: the
// settings window, the death window, the choice of a skill and the way back to town.

#include "actors/CombatSeams.h"
#include "actors/RoguelikeMovementController.h"
#include "battle/BattleSeams.h"
#include "battle/DungeonManager.h"
#include "battle/LevelSeams.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Promise.h"
#include "engine/PromiseTimer.h"

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class GameObject;
}
namespace engine::ui {
class CanvasGroup;
class Label;
class Theme;
class UIEquipSlot;
class Window;
} // namespace engine::ui

namespace vm {

class ActionButtonController;
class GameManager;
class ISkill;
class PathNode;
class SkillData;
class StatusIcon;
class TooltipController;
class UIUnitFrame_Bar;
class UISpellSlot;

class BattleUIController : public engine::Component,
                           public IBattleHUD,
                           public IPlayerControls,
                           public IDirectionPad,
                           public IPlayerSetupHUD {
public:
    using MoveDirection = RoguelikeMovementController::MoveDirection;
    static constexpr const char* ObjectName = "GUI";
    static constexpr const char* HintTemplate = "UI/Hints";
    static constexpr int SpellSlotCount = 5;
    static constexpr int StatusIconCount = 10;
    // The hint's rise in reference pixels, and the spacing of a queue of hints in seconds.
    static constexpr float HintRise = 150;
    static constexpr float HintSpacing = 0.75f;
    static constexpr float HintFade = 0.5f;
    static constexpr float TitleSeconds = 2;
    // Shown under the HUD the first time a skill waits for its target tile.
    static constexpr const char* SkillTutorialTemplate = "UI/SkillTutorial";
    static constexpr float SkillTutorialSeconds = 6;

    struct Setup {
        const engine::ui::Theme* theme = nullptr;
        DungeonManager* dungeonManager = nullptr;
        engine::GameObject* player = nullptr;
        // The floor shown as "F{n}": the run's level + 1.
        int dungeonLevel = 0;
    };
    // Builds the HUD object "GUI" with everything on it; see the top of this header.
    static BattleUIController& Attach(const Setup& setup);
    // The templates the HUD and the characters' texts use ("UI/Hints", "UI/DamageText",
    // "UI/ElementText", "UI/SpellSelected", the kit's own). The texts' paths replace the plain
    // text looks of the content; the kit's templates are kept where registered already.
    static void RegisterTemplates(const engine::ui::Theme& theme);

    engine::Handle<DungeonManager> dungeonManager;
    // The game manager of the scene; none in a scene without one.
    GameManager* gameManager = nullptr;
    engine::Handle<engine::GameObject> skillSlotsContainer;
    engine::Handle<engine::GameObject> channelingPanel;
    engine::Handle<engine::ui::Window> dieMenu;
    std::array<engine::Handle<UISpellSlot>, SpellSlotCount> spellSlots;
    engine::Handle<engine::ui::UIEquipSlot> item1, item2;
    engine::Handle<engine::GameObject> movementContainer;
    engine::Handle<ActionButtonController> arrowUpLeftController, arrowUpController,
        arrowUpRightController, arrowLeftController, arrowRightController, arrowMiddleController,
        arrowDownLeftController, arrowDownController, arrowDownRightController;
    std::vector<engine::Handle<StatusIcon>> statusIcons;
    engine::Handle<engine::GameObject> statusIconsContainer;
    engine::Handle<UIUnitFrame_Bar> HPBar, MPBar;
    engine::Handle<engine::ui::Label> LevelText;
    engine::Handle<engine::ui::Label> dungeonLevelLabel;
    engine::Handle<engine::GameObject> hintsContainer;
    engine::Handle<engine::ui::Label> skillNameText, bossNameText;
    // The scene's settings window (UseSettingsWindow); none leaves the settings closed.
    engine::Handle<engine::ui::Window> settingsWindow;
    engine::Handle<engine::ui::Window> quitDialog;
    // The long press of a spell slot shows the spell here.
    engine::Handle<TooltipController> toolTip;
    // The template the first target choice shows (empty: none).
    std::string skillTutorialTemplate = SkillTutorialTemplate;
    engine::Handle<engine::ui::CanvasGroup> battleGroup;
    engine::PromiseTimer promiseTimer;
    engine::Promise<void> hintQuenePromise = engine::Promise<void>::Resolved();
    float hintsDuration = 4;
    std::deque<std::string> hintsMsgQueue;

    // The scene controller's selection of a skill (DungeonManager.SelectSkill) and the way back
    // to town (DungeonManager.GoTown); none does nothing.
    std::function<void(SkillData&)> selectSkill;
    std::function<void()> goTown;
    // The scene's death window.
    std::function<void()> showDieMenu;
    std::function<void()> hideDieMenu;
    // Opens the settings window (UseSettingsWindow).
    std::function<void()> showSettings;

    void Update() override;

    // The player whose skills, items, statuses and bars the HUD shows.
    void SetPlayer(engine::GameObject* player);
    engine::GameObject* player() const { return player_.Get(); }
    void SetDungeonLevel(int dungeonLevel);
    // The level build's hand-over of a new player.
    void BindPlayerBars(engine::GameObject& player) override;
    void ReloadSpellSlots(engine::GameObject& player) override;
    // The settings window the SETTINGS button and Esc open, through `open` (which fills its
    // controls); the HUD takes no input until it closes, however it closes.
    void UseSettingsWindow(engine::ui::Window& window, std::function<void()> open);

    ActionButtonController* FindActionButton(MoveDirection d) const;
    void ReloadSpellSlots();
    void Refresh();
    void RefreshStatus() override;
    void ShowPlayerUI() override;
    void HidePlayerUI() override {}
    void ChannelingUI();
    void ShowChannelingUI() override { ChannelingUI(); }
    void RefreshSkillSlots() override;
    void ReloadItemShortcut() override;
    void SetEnableBattleActions(bool value) override;
    void ShowSelectedEffect(UISpellSlot* selected);
    void ClearSkillSlotEffect() override { ShowSelectedEffect(nullptr); }
    void ResetSelectedSkill();
    void SelectSkill(const std::shared_ptr<SkillData>& data);
    // n from 1 to 5.
    void SkillPressed(int n);
    void Skill1Pressed() { SkillPressed(1); }
    void Skill2Pressed() { SkillPressed(2); }
    void Skill3Pressed() { SkillPressed(3); }
    void Skill4Pressed() { SkillPressed(4); }
    void Skill5Pressed() { SkillPressed(5); }
    void ItemPressed() {}
    void MoveUp() { Forward(&DungeonManager::MoveUp); }
    void MoveUpLeft() { Forward(&DungeonManager::MoveUpLeft); }
    void MoveUpRight() { Forward(&DungeonManager::MoveUpRight); }
    void MoveDown() { Forward(&DungeonManager::MoveDown); }
    void MoveDownLeft() { Forward(&DungeonManager::MoveDownLeft); }
    void MoveDownRight() { Forward(&DungeonManager::MoveDownRight); }
    void MoveLeft() { Forward(&DungeonManager::MoveLeft); }
    void MoveRight() { Forward(&DungeonManager::MoveRight); }
    void ShowHints(const std::string& message) override;
    void ShowSkill(const ISkill& skill, engine::GameObject& user) override;
    void ShowBossName(const std::string& msg) override;
    void LateUpdate() override;
    // How far (tiles) the view moves down so that the player's tile and the row under it end
    // above controls whose top is at `controlsTop` (reference pixels), on a screen that tall.
    static float ClearanceFor(float controlsTop, float screenHeight, float tile);
    static constexpr float ClearanceMargin = 8;
    void PressQuickSlot(int slot) override;
    // A key of a spell slot (0 to 4) is a click of that slot.
    bool PressSkillSlot(int slot) override;
    void ShowSkillTutorial() override;
    void ShowDieMenu() override;
    void HideDieMenu() override;
    void ShowSettings();
    void HideSettings();
    void QuitGame();

    bool IsHeld(MoveDirection direction) const override;
    void SetActionType(MoveDirection direction, IDirectionPad::ActionType type) override;

    // The hints on screen, oldest first.
    std::vector<engine::GameObject*> ShownHints() const;

private:
    void KeepPlayerClear();
    // The pad's buttons go straight to the scene controller.
    void Forward(void (DungeonManager::*move)());
    void ShowNextHint();
    void Build(const engine::ui::Theme& theme);

    engine::Handle<engine::GameObject> player_;
    float skillTitleLeft_ = 0, bossTitleLeft_ = 0;
    std::vector<engine::Handle<engine::GameObject>> hints_;
};

} // namespace vm
