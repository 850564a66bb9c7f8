#pragma once

#include "foundation/ClassRegistry.h"
#include "skills/ISkill.h"
#include "skills/IStatus.h"

namespace vm {

// The skill and status classes by the names the database gives them, every family registered
// on first use.
ClassRegistry<ISkill>& SkillClassRegistry();
ClassRegistry<IStatus>& StatusClassRegistry();

// A new, empty registry of each kind over the known names (tests fill their own).
ClassRegistry<ISkill> NewSkillRegistry();
ClassRegistry<IStatus> NewStatusRegistry();

// One per family of classes; each registers the classes it holds.
void RegisterAttackSkills(ClassRegistry<ISkill>& registry);
void RegisterMeleeSkills(ClassRegistry<ISkill>& registry);
void RegisterBowSkills(ClassRegistry<ISkill>& registry);
void RegisterSpellSkills(ClassRegistry<ISkill>& registry);
void RegisterSummonSkills(ClassRegistry<ISkill>& registry);
void RegisterBossStrikeSkills(ClassRegistry<ISkill>& registry);
void RegisterBossAreaSkills(ClassRegistry<ISkill>& registry);
void RegisterStatusClasses(ClassRegistry<IStatus>& registry);

// True once every family holds all of its classes: from then on a known class without one is
// a fault, not work still to come.
inline constexpr bool AllClassFamiliesComplete = true;

} // namespace vm
