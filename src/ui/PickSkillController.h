#pragma once

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Promise.h"
#include "engine/ui/Theme.h"
#include "ui/ISkillPickWindow.h"

#include <array>
#include <memory>

namespace engine::ui {
class Label;
class RectTransform;
class Window;
} // namespace engine::ui

namespace vm {

class ItemData;
class RoguelikeAbilityController;
class SkillData;
class TooltipController;
class UISpellSlot;

// The window that offers a spell book's skills: its prepared skills, then one advert skill for
// each amendment made. The player picks one and confirms; a full menu hands over to the
// changing window. The outcome goes back to the book's use through the promise.
class PickSkillController final : public engine::Component, public ISkillPickWindow {
public:
    static constexpr const char* ObjectName = "Window (Pick Skill)";
    static constexpr int OfferCount = 4;

    // The window under `parent`, closed, on the object "Window (Pick Skill)".
    static PickSkillController& Build(engine::ui::RectTransform& parent,
                                      const engine::ui::Theme& theme);

    engine::ui::Window* windows = nullptr;
    std::shared_ptr<ItemData> itemData;
    std::array<engine::Handle<engine::GameObject>, OfferCount> spellSlots;
    engine::Handle<engine::GameObject> target;
    engine::ui::Label* skillNameLabel = nullptr;
    engine::ui::Label* hintsLabel = nullptr;
    engine::Handle<engine::GameObject> selectedSlot;
    engine::Promise<void> promise = engine::Promise<void>::Resolved();
    engine::Handle<RoguelikeAbilityController> abilityController;

    void Start() override;

    engine::Promise<void> ShowWithItem(std::shared_ptr<ItemData> itemData,
                                       engine::GameObject& target) override;
    void Confirm();
    void Cancel();
    void PickSkill1() { Pick(0); }
    void PickSkill2() { Pick(1); }
    void PickSkill3() { Pick(2); }
    void PickSkill4() { Pick(3); }
    void Hide();
    void RefreshSelection();
    void PlayEffect(engine::GameObject& target);
    void PostAction();
    void reloadSkills();

    // The skill an offer slot shows; none for a hidden or empty slot.
    static std::shared_ptr<SkillData> SkillOf(const engine::GameObject* slot);

private:
    void Pick(int index);
    void UpdateSlot(engine::GameObject& slot, const std::shared_ptr<SkillData>& skill);
    void Reject(const char* reason);
};

namespace skill_learning {

// The templates of the slots and their selection marks (the HUD's), when not registered yet.
void RegisterTemplates(const engine::ui::Theme& theme);

// A spell slot of the learning windows: the battle's slot (a long press shows the skill in
// `tooltip`) with its selection mark, a click running `pick`. The tooltip must outlive it.
engine::GameObject& Slot(engine::ui::RectTransform& row, TooltipController& tooltip,
                         std::function<void()> pick);
// The skill tooltip of the battle's spell slots, beside the window's panel.
TooltipController& Tooltip(engine::ui::RectTransform& panel, const engine::ui::Theme& theme);
// Assigns the skill (none empties the slot) and hides the selection mark.
void Show(engine::GameObject& slot, const std::shared_ptr<SkillData>& skill);
// Only `selected` shows its selection mark.
void Mark(engine::GameObject& slot, bool selected);
// The analytics id of a skill.
std::int64_t IdOf(const SkillData& skill);

} // namespace skill_learning

} // namespace vm
