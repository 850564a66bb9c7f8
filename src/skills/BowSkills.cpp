#include "skills/SkillClasses.h"

namespace vm {

// The bow attacks.
void RegisterBowSkills(ClassRegistry<ISkill>& /*registry*/) {}

} // namespace vm
