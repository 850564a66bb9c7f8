#pragma once

#include "engine/Component.h"
#include "engine/Object.h"

#include <vector>

namespace engine {
class GameObject;
}

namespace vm {

class ISkill;

// Carried by a projectile or effect object: the skill that launched it, applied by the
// response controller of whatever character it touches.
class SkillCarrier : public engine::Component {
public:
    SkillCarrier() { SkipFrameHooks(); }

    // Set by the launching skill, which outlives its projectiles (it belongs to its user).
    ISkill* skill = nullptr;
    // The characters it has applied its skill to: each takes it once.
    std::vector<engine::Handle<engine::GameObject>> appliedTo;
};

} // namespace vm
