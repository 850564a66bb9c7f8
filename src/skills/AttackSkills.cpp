#include "skills/SkillClasses.h"

namespace vm {

// The default attacks, interaction and the variants of the melee attack.
void RegisterAttackSkills(ClassRegistry<ISkill>& /*registry*/) {}

} // namespace vm
