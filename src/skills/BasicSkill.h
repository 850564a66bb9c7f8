#pragma once

#include "engine/Object.h"
#include "engine/PromiseTimer.h"
#include "skills/ISkill.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vm {

class ICharacter;
class RoguelikeAbilityController;

// What every skill class shares: one use from start to done, the channelling over turns, the
// two animation events, the interruption, and the hit, critical and damage rolls of attacks
// (their arithmetic is in CombatRules). A skill class overrides Cast (calling the base first)
// and Apply.
class BasicSkill : public ISkill {
public:
    // How long a use may wait for its "done" before the watchdog settles it, in game seconds.
    static constexpr float DoneWatchdogSeconds = 10.0f;
    // The wait that ends every use.
    static constexpr float UseEndSeconds = 0.5f;

    BasicSkill();
    ~BasicSkill() override;
    BasicSkill(const BasicSkill&) = delete;
    BasicSkill& operator=(const BasicSkill&) = delete;

    const std::shared_ptr<SkillData>& data() const override { return data_; }
    void SetData(std::shared_ptr<SkillData> value) override { data_ = std::move(value); }
    engine::GameObject* source() const override { return source_.Get(); }
    engine::GameObject* target() const override;
    PathNode* pathNode() const { return pathNode_.Get(); }
    int range() const override;
    int channeling() const override { return channeling_; }
    void SetChanneling(int value) override { channeling_ = value; }
    int cost() const override { return data_->Cost(); }
    bool done() const override { return done_; }
    void SetDone(bool value) override { done_ = value; }
    bool cooldown() const override { return data_->IsOnCooldown(); }
    bool fromScroll() const override { return data_->fromScroll; }
    const std::vector<int>& counterStatus() const override;

    int ExtraHitPct() const override { return 0; }
    int ExtraCritPct() const override { return 0; }
    int PhyLifeStealPct() const override { return 0; }

    engine::Promise<void> Use(engine::GameObject& inSource, PathNode* inPathNode,
                              bool inSkipAnimation) override;
    engine::Promise<void> Channeling() override;
    engine::Promise<void> Cast() override;
    engine::Promise<void> HitEffect(engine::GameObject& /*object*/) override {
        return engine::Promise<void>::Resolved();
    }
    SkillData::SkillTarget GetTarget() const override { return data_->Target; }
    SkillData::SkillType GetSkillType() const override { return data_->Type; }
    const std::vector<SkillStatus>& GetActiveStatuses() const override {
        return data_->activeStatuses;
    }
    const std::vector<SkillStatus>& GetPassiveStatuses() const override {
        return data_->passiveStatuses;
    }
    const std::vector<SkillStatus>& GetCommonPhyStatuses() const override {
        return data_->commonPhyStatus;
    }
    const std::vector<SkillStatus>& GetCommonMagStatuses() const override {
        return data_->commonMagStatus;
    }
    const std::vector<SkillStatus>& GetCommonStatuses() const override {
        return data_->commonStatus;
    }

    void Update() override;
    bool InAttackRange(int distance) const override { return range() >= distance; }
    bool ValidForTarget(engine::GameObject& /*object*/) const override { return true; }
    void Shoot() override;
    void Hit() override;
    bool IsChanneling() const override { return data_->IsChanneling(); }
    engine::Promise<void> StartTurn() override;
    void Interrupt() override;
    engine::Promise<void> ChannelingAnimation() override {
        return engine::Promise<void>::Resolved();
    }

    void Abort() override;

    // Lets go of the waits of a use by `user`, which is gone: nothing advances them any more,
    // and the continuations they hold keep this skill. The skill may be gone on return.
    void ReleaseWaitsOf(const engine::GameObject& user);

    bool readyToAction() const { return readyToAction_; }
    engine::PromiseTimer& promiseTimer() { return promiseTimer_; }

    // The one wait for "done" that every cast uses. It settles when done is set, or, when that
    // has not happened after DoneWatchdogSeconds of the skill's game time, logs the skill and
    // its user and settles the use itself.
    engine::Promise<void> WaitUntilDone();

    // The spawned status attack effects of the user, under `object`.
    virtual void PlayStatusAttackEffectHit(engine::GameObject& object);
    // The clip at `path` once on the object's audio source (none: nothing, "": nothing).
    static void PlaySound(engine::GameObject* object, const std::string& path);

protected:
    // The hit and critical rolls, then `action` with (user, target, critical, ratio).
    using DamageAction = std::function<SkillResult(ICharacter&, ICharacter&, bool, float)>;
    SkillResult CalculateDmg(engine::GameObject& obj, const DamageAction& action);
    virtual SkillResult CalculatePhyDmg(engine::GameObject& obj);
    virtual SkillResult CalculateMagDmg(engine::GameObject& obj);

    // The last failure of a cast chain goes to the debug log, and the use still ends.
    engine::Promise<void> CatchCastFailure(const engine::Promise<void>& chain);

    std::vector<engine::Handle<engine::GameObject>> targets;
    bool skipAnimation = false;

    // A damage figure, physical or magical, with its spread drawn from the rules stream.
    SkillResult Damage(ICharacter& user, ICharacter& target, bool crit, float ratio, int atk,
                       int factor, int def, int penetrationPct, int penetration, int increasePct,
                       bool physical);

private:
    std::shared_ptr<SkillData> data_;
    engine::Handle<engine::GameObject> source_;
    engine::Handle<PathNode> pathNode_;
    engine::PromiseTimer promiseTimer_;
    int channeling_ = 0;
    bool done_ = false;
    bool readyToAction_ = false;
    // Cleared when the skill object goes, so a hit that settles later touches nothing.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace vm
