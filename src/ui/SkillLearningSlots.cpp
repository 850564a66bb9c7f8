#include "ui/SkillLearningSlots.h"

#include "battle/BattleHudParts.h"
#include "battle/BattleUIController.h"
#include "battle/TooltipController.h"
#include "data/SkillConfigData.h"
#include "data/SkillData.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/KitTemplates.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Window.h"

namespace vm {

namespace skill_learning {

engine::GameObject& Slot(engine::ui::RectTransform& row, TooltipController& tooltip,
                         std::function<void()> pick) {
    engine::GameObject& o =
        row.gameObject().engine().templates().Instantiate("UI/SpellSlot", &row.transform());
    auto* kit = o.GetComponent<engine::ui::UISpellSlot>();
    engine::Handle<engine::ui::Image> icon = kit->icon;
    engine::Handle<engine::ui::Label> cooldown = kit->cooldownLabel;
    // The battle's slot takes the kit's place, as on the HUD: the same long press and click.
    kit->SetEnabled(false);
    o.engine().Destroy(*kit);
    auto& slot = o.AddComponent<UISpellSlot>();
    slot.icon = icon;
    slot.cooldownLabel = cooldown;
    slot.toolTip = tooltip;
    // An offer is picked, not cast: the player's MP and cool-downs do not matter here.
    slot.ignorePlayerCheck = true;
    slot.onClick.Add(std::move(pick));
    o.AddComponent<SpellSelectedEffect>();
    return o;
}

TooltipController& Tooltip(engine::ui::RectTransform& panel, const engine::ui::Theme& theme) {
    // Beside the window, on the screen's left, so that the held slot stays in view.
    engine::Transform* up = panel.transform().parent();
    auto* screen =
        up != nullptr ? up->gameObject().GetComponent<engine::ui::RectTransform>() : nullptr;
    TooltipController& tip = TooltipController::Build(screen != nullptr ? *screen : panel, theme);
    if (tip.window != nullptr) {
        tip.window->GetComponent<engine::ui::RectTransform>()->Place({0, 0.5f}, {640, 520},
                                                                     {24, 0});
    }
    return tip;
}

void Show(engine::GameObject& slot, const std::shared_ptr<SkillData>& skill) {
    auto* spell = slot.GetComponent<UISpellSlot>();
    if (skill) {
        spell->Assign(skill);
    } else {
        spell->Unassign();
    }
    if (auto* effect = slot.GetComponent<SpellSelectedEffect>()) {
        effect->HideSelected();
    }
}

void Mark(engine::GameObject& slot, bool selected) {
    auto* effect = slot.GetComponent<SpellSelectedEffect>();
    if (effect == nullptr) {
        return;
    }
    // ShowSelected toggles: only a mark that is not up yet is shown.
    if (!selected) {
        effect->HideSelected();
    } else if (!effect->IsShown()) {
        effect->ShowSelected();
    }
}

std::int64_t IdOf(const SkillData& skill) {
    return skill.configData ? skill.configData->ID : skill.ID;
}

void RegisterTemplates(const engine::ui::Theme& theme) {
    engine::Templates& templates = engine::Engine::Current().templates();
    if (!templates.Has("UI/SpellSelected") || !templates.Has("UI/SpellSlot")) {
        BattleUIController::RegisterTemplates(theme);
    }
}

std::shared_ptr<SkillData> SkillOf(const engine::GameObject* slot) {
    if (slot == nullptr || !slot->activeSelf()) {
        return nullptr;
    }
    const auto* spell = slot->GetComponent<UISpellSlot>();
    return spell != nullptr ? std::dynamic_pointer_cast<SkillData>(spell->spellInfo()) : nullptr;
}

} // namespace skill_learning

} // namespace vm
