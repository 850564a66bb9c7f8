#pragma once

// What a character's abilities need of its statuses: the statuses a skill brings on and takes
// away, the shield that absorbs damage, and the reactions to an empty MP bar and to a break.
// The status controller implements every method; a character without one has no statuses.

#include "engine/Promise.h"

namespace vm {

class ISkill;

class ICharacterStatuses {
public:
    virtual ~ICharacterStatuses() = default;
    virtual void EmptyMPTrigger() = 0;
    virtual void ApplyActiveStatus(const ISkill& skill) = 0;
    virtual void ApplyPassiveStatus(const ISkill& skill) = 0;
    virtual void RemovePassiveStatus(const ISkill& skill) = 0;
    // The statuses rebuilt from the character's skills.
    virtual void BudilAllStatus() = 0;
    virtual void ReduceDmgShield(int dmg) = 0;
    virtual engine::Promise<void> BreakAction() = 0;
};

} // namespace vm
