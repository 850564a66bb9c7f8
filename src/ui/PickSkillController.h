#pragma once

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Promise.h"
#include "engine/ui/Theme.h"
#include "ui/ISkillPickWindow.h"
#include "ui/SkillLearningSlots.h"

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
    static std::shared_ptr<SkillData> SkillOf(const engine::GameObject* slot) {
        return skill_learning::SkillOf(slot);
    }

private:
    void Pick(int index);
    void UpdateSlot(engine::GameObject& slot, const std::shared_ptr<SkillData>& skill);
    void Reject(const char* reason);
};

} // namespace vm
