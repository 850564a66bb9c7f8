#pragma once

#include "engine/Component.h"
#include "engine/Object.h"
#include "skills/ISkill.h"

#include <memory>
#include <vector>

namespace engine {
class GameObject;
}

namespace vm {

// The skill a carrier brings to whatever it touches. A projectile may still be in flight when its
// user has let go of the skill that launched it (a scroll's spell, replaced by the next use), so
// the carrier shares the skill's ownership and the hit lands as it would have. A skill that no
// shared_ptr owns is only pointed at: its owner keeps it alive. It is set and read as a plain
// pointer to the skill, so launchers and targets need not know about the sharing.
class CarriedSkill {
public:
    CarriedSkill() = default;
    CarriedSkill(ISkill* skill) : skill_(Share(skill)) {}

    CarriedSkill& operator=(ISkill* skill) {
        skill_ = Share(skill);
        return *this;
    }

    ISkill* get() const { return skill_.get(); }
    operator ISkill*() const { return skill_.get(); }
    ISkill* operator->() const { return skill_.get(); }

private:
    static std::shared_ptr<ISkill> Share(ISkill* skill) {
        if (skill == nullptr) {
            return nullptr;
        }
        if (std::shared_ptr<ISkill> owned = skill->weak_from_this().lock()) {
            return owned;
        }
        return std::shared_ptr<ISkill>(std::shared_ptr<ISkill>(), skill);
    }

    std::shared_ptr<ISkill> skill_;
};

// Carried by a projectile or effect object: the skill that launched it, applied by the
// response controller of whatever character it touches.
class SkillCarrier : public engine::Component {
public:
    SkillCarrier() { SkipFrameHooks(); }

    // Set by the launching skill.
    CarriedSkill skill;
    // The characters it has applied its skill to: each takes it once.
    std::vector<engine::Handle<engine::GameObject>> appliedTo;
};

} // namespace vm
