#include "skills/SkillClasses.h"

namespace vm {

// The boss strikes.
void RegisterBossStrikeSkills(ClassRegistry<ISkill>& /*registry*/) {}

} // namespace vm
