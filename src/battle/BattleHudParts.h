#pragma once

// The small components of the battle HUD: a pad button, a status icon and its detail window,
// the spell slot as the battle uses it with its refresher, and the selection effect.

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Slots.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {
class GameObject;
}
namespace engine::ui {
class Image;
class Label;
class Window;
} // namespace engine::ui

namespace vm {

class IStatus;
class RoguelikeStatusController;
class TooltipController;
class SkillData;
class UISpellInfo;

// One button of the direction pad: held while the pointer is down on it, showing what a step
// that way would do (move, attack, interact, or nothing).
class ActionButtonController : public engine::Component, public engine::ui::IPointerHandler {
public:
    enum class ActionType { NO_ACTION = 0, MOVE = 1, ATTACK = 2, INTERACT = 3 };

    ActionButtonController() { SkipFrameHooks(); }

    bool isPointerDown = false;
    // On a desktop a pointer that slides onto a button does not press it.
    bool desktop = true;
    // Runs as the button goes down (the pad's centre skips the turn).
    std::function<void()> onPress;

    // Held, or pressed in this frame: a click whose press and release fall between two frames
    // counts once, in the frame it happened.
    bool HeldOrPressed() const;
    engine::Handle<engine::GameObject> movementIcon, attackIcon, blockIcon, interactIcon;

    void SetActionType(ActionType type);
    ActionType actionType() const { return type_; }

    bool AcceptsPointer(engine::ui::PointerEventKind kind) const override;
    void OnPointer(engine::ui::PointerEvent& event) override;

private:
    ActionType type_ = ActionType::MOVE;
    long long downFrame_ = -1;
};

// The detail of a status: its icon, name, description with the stats it gives, and the turns
// it has left ("∞" for a persistent one).
class StatusInfoController : public engine::Component {
public:
    StatusInfoController() { SkipFrameHooks(); }

    engine::Handle<engine::ui::Window> window;
    engine::Handle<engine::ui::Image> icon;
    engine::Handle<engine::ui::Label> titleLabel, descriptionLabel;

    void Show(const IStatus& status);
    void Hide();
    // The description as the window shows it.
    static std::string Describe(const IStatus& status);
};

// One of the player's status icons: the status's mark and its stack count, and its detail while
// the pointer rests on it or presses it.
class StatusIcon : public engine::Component, public engine::ui::IPointerHandler {
public:
    StatusIcon() { SkipFrameHooks(); }

    engine::Handle<engine::ui::Image> icon;
    engine::Handle<engine::ui::Label> stackLabel;
    engine::Handle<StatusInfoController> infoController;

    // None hides the icon. The host is what holds the status: the icon never shows a status
    // that its host has let go.
    void SetStatus(const IStatus* status, const RoguelikeStatusController* host);
    const IStatus* status() const;

    bool AcceptsPointer(engine::ui::PointerEventKind kind) const override;
    void OnPointer(engine::ui::PointerEvent& event) override;

private:
    const IStatus* status_ = nullptr;
    engine::Handle<RoguelikeStatusController> host_;
};

// The kit's spell slot as the battle changes it: a click fires only when the spell may be used
// (or the slot ignores the player's state), never at the end of a long press that showed the
// tooltip; the tooltip shows the spell.
class UISpellSlot : public engine::ui::UISpellSlot {
public:
    bool ignorePlayerCheck = false;
    engine::Handle<TooltipController> toolTip;
    bool TooltipHaveShown = false;

    bool Assign(std::shared_ptr<UISpellInfo> info);
    void Unassign();
    // The letter again, in the language shown now.
    void RefreshGlyph();
    const std::shared_ptr<UISpellInfo>& spellInfo() const { return m_SpellInfo; }
    // A click of the slot: the click event, when the slot may fire; true when it fired.
    bool Fire();

    void OnPointer(engine::ui::PointerEvent& event) override;

private:
    std::shared_ptr<UISpellInfo> m_SpellInfo;
};

// Shows a spell slot's state against the player: normal, on cool-down (dark, with the turns
// left) or dim (dark: not enough MP, or attacks are barred).
class UISlotRefresher : public engine::Component {
public:
    enum class Layout { Normal, Cooldown, Dim };
    static constexpr engine::Color NormalColor{1, 1, 1, 1};
    static constexpr engine::Color DarkColor{66.0f / 255.0f, 66.0f / 255.0f, 66.0f / 255.0f, 1};

    UISlotRefresher() { SkipFrameHooks(); }

    engine::Handle<engine::ui::Image> icon;
    engine::Handle<UISpellSlot> slot;
    engine::Handle<engine::ui::Label> label;

    // The assigned spell as a skill; none when none or of another kind.
    std::shared_ptr<SkillData> skillData() const;
    // The layout for the player's MP and attack bar.
    static Layout LayoutFor(const SkillData* skill, int mp, bool skipAttack);
    void Refresh(engine::GameObject* player);
    void Apply(Layout layout);
    Layout layout() const { return layout_; }

private:
    Layout layout_ = Layout::Normal;
};

// A selection mark over a slot: pressing toggles it.
class SpellSelectedEffect : public engine::Component {
public:
    SpellSelectedEffect() { SkipFrameHooks(); }

    std::string selectedEffect = "UI/SpellSelected";
    engine::Handle<engine::GameObject> selectedEffectInstance;

    void ShowSelected();
    void HideSelected();
    bool IsShown() const { return !selectedEffectInstance.IsNone(); }
};

} // namespace vm
