/*
 * Builds the two tables that turn a class name from the database into a skill or status object,
 * filling each with its families the first time it is asked for.
 */
#include "skills/SkillClasses.h"

#include "data/KnownClasses.h"

namespace vm {

ClassRegistry<ISkill> NewSkillRegistry() {
    return ClassRegistry<ISkill>("skill", KnownSkillClasses());
}

ClassRegistry<IStatus> NewStatusRegistry() {
    return ClassRegistry<IStatus>("status", KnownStatusClasses());
}

ClassRegistry<ISkill>& SkillClassRegistry() {
    // The static is built once, on the first call, and later calls get the same table by
    // reference, with its families already in it.
    static ClassRegistry<ISkill> registry = [] {
        ClassRegistry<ISkill> r = NewSkillRegistry();
        RegisterAttackSkills(r);
        RegisterMeleeSkills(r);
        RegisterBowSkills(r);
        RegisterSpellSkills(r);
        RegisterSummonSkills(r);
        RegisterBossStrikeSkills(r);
        RegisterBossAreaSkills(r);
        return r;
    }();
    return registry;
}

ClassRegistry<IStatus>& StatusClassRegistry() {
    static ClassRegistry<IStatus> registry = [] {
        ClassRegistry<IStatus> r = NewStatusRegistry();
        RegisterStatusClasses(r);
        return r;
    }();
    return registry;
}

} // namespace vm
