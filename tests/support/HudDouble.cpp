/*
 * Records the name of each skill shown, or an empty string when it has no data.
 */
#include "support/HudDouble.h"

#include "data/SkillData.h"
#include "skills/ISkill.h"

namespace testing_support {

void RecordingHud::ShowSkill(const vm::ISkill& skill, engine::GameObject& /*user*/) {
    skillsShown.push_back(skill.data() != nullptr ? skill.data()->Name : std::string());
}

} // namespace testing_support
