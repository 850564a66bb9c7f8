#include "skills/SkillClasses.h"

namespace vm {

// The boss area skills.
void RegisterBossAreaSkills(ClassRegistry<ISkill>& /*registry*/) {}

} // namespace vm
