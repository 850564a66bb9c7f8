#include "skills/SkillClasses.h"

namespace vm {

// The melee combinations.
void RegisterMeleeSkills(ClassRegistry<ISkill>& /*registry*/) {}

} // namespace vm
