#include "skills/SkillClasses.h"

namespace vm {

// The summons and placed objects.
void RegisterSummonSkills(ClassRegistry<ISkill>& /*registry*/) {}

} // namespace vm
