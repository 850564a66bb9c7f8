#pragma once

#include "data/SkillData.h"
#include "engine/Promise.h"
#include "skills/SkillResult.h"

#include <memory>
#include <vector>

namespace engine {
class GameObject;
}

namespace vm {

class PathNode;

// How the rest of the game drives a skill: the attack controller starts a use and forwards the
// animation events, the target's response controller asks for the result, the AI asks about
// reach and targets. A skill shares itself with what it sends flying (see SkillCarrier), so one
// owned by a shared_ptr outlives its user's letting go while its projectiles are in the air.
class ISkill : public std::enable_shared_from_this<ISkill> {
public:
    virtual ~ISkill() = default;

    virtual const std::shared_ptr<SkillData>& data() const = 0;
    virtual void SetData(std::shared_ptr<SkillData> data) = 0;
    // The user of the current use.
    virtual engine::GameObject* source() const = 0;
    // What the current use aims at: the aimed tile's blocking occupant, else the tile's object.
    virtual engine::GameObject* target() const = 0;
    virtual int range() const = 0;
    virtual int channeling() const = 0;
    virtual void SetChanneling(int value) = 0;
    // MP cost at the skill's level, before reductions.
    virtual int cost() const = 0;
    virtual bool done() const = 0;
    virtual void SetDone(bool value) = 0;
    virtual bool cooldown() const = 0;
    virtual bool fromScroll() const = 0;
    virtual const std::vector<int>& counterStatus() const = 0;

    virtual int ExtraHitPct() const = 0;
    virtual int ExtraCritPct() const = 0;
    virtual int PhyLifeStealPct() const = 0;

    virtual engine::Promise<void> Use(engine::GameObject& inSource, PathNode* inPathNode,
                                      bool skipAnimation) = 0;
    virtual engine::Promise<void> Channeling() = 0;
    virtual engine::Promise<void> Cast() = 0;
    virtual engine::Promise<void> HitEffect(engine::GameObject& object) = 0;
    virtual SkillData::SkillTarget GetTarget() const = 0;
    virtual SkillData::SkillType GetSkillType() const = 0;

    virtual const std::vector<SkillStatus>& GetActiveStatuses() const = 0;
    virtual const std::vector<SkillStatus>& GetPassiveStatuses() const = 0;
    virtual const std::vector<SkillStatus>& GetCommonPhyStatuses() const = 0;
    virtual const std::vector<SkillStatus>& GetCommonMagStatuses() const = 0;
    virtual const std::vector<SkillStatus>& GetCommonStatuses() const = 0;

    // Advances the skill's own timer by the frame's scaled time.
    virtual void Update() = 0;
    virtual bool InAttackRange(int distance) const = 0;
    virtual bool ValidForTarget(engine::GameObject& object) const = 0;
    // The two animation events of the user's clips.
    virtual void Shoot() = 0;
    virtual void Hit() = 0;
    virtual bool IsChanneling() const = 0;
    virtual engine::Promise<void> StartTurn() = 0;
    virtual void Interrupt() = 0;
    // Ends the use whatever the configuration allows: its user died, and a corpse finishes
    // nothing.
    virtual void Abort() = 0;
    virtual engine::Promise<void> ChannelingAnimation() = 0;
    virtual SkillResult Apply(engine::GameObject& obj) = 0;
};

} // namespace vm
