#include "skills/SkillClasses.h"

namespace vm {

// The heals, buffs and spells.
void RegisterSpellSkills(ClassRegistry<ISkill>& /*registry*/) {}

} // namespace vm
