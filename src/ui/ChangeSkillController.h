#pragma once

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/Theme.h"

#include <array>
#include <functional>
#include <memory>

namespace engine::ui {
class Label;
class RectTransform;
class Window;
} // namespace engine::ui

namespace vm {

class BattleUIController;
class RoguelikeAbilityController;
class SkillData;
struct SkillConfigData;

// The window that follows a pick when the skill menu is full: the new skill beside the five of
// the menu; the player gives one up for it, or keeps the menu as it is.
class ChangeSkillController final : public engine::Component {
public:
    static constexpr int MenuCount = 5;

    // The one in the scene; none before it is built and after it is gone.
    static ChangeSkillController* Instance();

    // The window under `parent`, closed.
    static ChangeSkillController& Build(engine::ui::RectTransform& parent,
                                        const engine::ui::Theme& theme);

    engine::Handle<engine::GameObject> NewSkillSlot;
    std::array<engine::Handle<engine::GameObject>, MenuCount> SkillSlots;
    engine::Handle<BattleUIController> battleUIController;
    std::shared_ptr<SkillData> skillData;
    engine::Handle<engine::GameObject> target;
    engine::Handle<RoguelikeAbilityController> abilityController;
    engine::Handle<engine::GameObject> selectedSlot;
    engine::ui::Label* skillNameLabel = nullptr;
    engine::ui::Label* hintsLabel = nullptr;
    // True when the change was made. Set by the caller before Show.
    std::function<void(bool)> completion;
    engine::ui::Window* window = nullptr;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void Show(const std::shared_ptr<const SkillConfigData>& skillConfigData,
              engine::GameObject& target);
    void Accpet();
    void Denine();
    void PickSkill1() { Pick(0); }
    void PickSkill2() { Pick(1); }
    void PickSkill3() { Pick(2); }
    void PickSkill4() { Pick(3); }
    void PickSkill5() { Pick(4); }
    void Hide();
    void RefreshSelection();

private:
    void Pick(int index);
    void Finish(bool changed);
};

} // namespace vm
