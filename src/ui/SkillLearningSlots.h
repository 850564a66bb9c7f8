#pragma once

// The spell slots the two skill-learning windows (the pick window and the change window) are
// made of: the battle's slot with its selection mark, and the skill tooltip beside them.

#include "engine/ui/Theme.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace engine {
class GameObject;
}
namespace engine::ui {
class RectTransform;
}

namespace vm {

class SkillData;
class TooltipController;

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
// The skill a slot shows; none for a hidden or empty slot.
std::shared_ptr<SkillData> SkillOf(const engine::GameObject* slot);

} // namespace skill_learning

} // namespace vm
