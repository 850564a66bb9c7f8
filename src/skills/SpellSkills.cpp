/*
 * Runs the spells as chains of timed steps: a short lead-in, a pose on the caster, a hold, and the
 * end of the pose. Heals and buffs apply the skill to the target inside that chain. The other
 * spells reach it through a spawned object: Thunder makes its strike within the cast, while the
 * rest make theirs in Shoot, beside the running cast. Each Cast runs the BasicSkill one first.
 * Apply only works out the numbers for one target, and HitEffect only plays what is seen or heard
 * on it.
 */
#include "skills/SpellSkills.h"

#include "actors/RoguelikeAbilityController.h"
#include "actors/RoguelikeAnimationController.h"
#include "actors/RoguelikeResponseController.h"
#include "dungeon/PathNode.h"
#include "engine/Engine.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Rigidbody.h"
#include "engine/Transform.h"
#include "foundation/PoolManager.h"
#include "foundation/Utils.h"
#include "skills/EffectSpawn.h"
#include "skills/RoguelikeStatusController.h"
#include "skills/SkillCarrier.h"
#include "skills/SkillClasses.h"

#include <cmath>

namespace vm {

namespace CastSteps {

RoguelikeAnimationController* AnimationOf(engine::GameObject* who) {
    return who != nullptr ? who->GetComponent<RoguelikeAnimationController>() : nullptr;
}

engine::Promise<void> Pose(const engine::Handle<RoguelikeAnimationController>& animation, int side,
                           const std::string& type, int number) {
    // The handle is asked when the step runs, not when the chain is built. If it gives nothing,
    // the step resolves at once and the later steps still run.
    if (RoguelikeAnimationController* a = animation.Get()) {
        return a->Cast(side, type, number);
    }
    return engine::Promise<void>::Resolved();
}

engine::Promise<void> ApplyToTarget(BasicSkill& skill) {
    // The target is read when this step runs, after the pose, not at the start of the cast. A
    // missing target resolves too, so the step that ends the pose is still reached.
    engine::GameObject* aim = skill.target();
    auto* response = aim != nullptr ? aim->GetComponent<RoguelikeResponseController>() : nullptr;
    if (response == nullptr) {
        return engine::Promise<void>::Resolved();
    }
    return response->ApplySkill(skill, skill.source());
}

engine::Promise<void> PooledHitEffect(BasicSkill& skill, engine::GameObject& object,
                                      engine::Vector3 offset, float seconds) {
    const std::string& path = skill.data()->configData->HitAnimation;
    if (!path.empty()) {
        SpawnEffect(path, object, offset);
    }
    // The wait runs even when the row names no effect, so the timing is the same with or without
    // one.
    return skill.promiseTimer().WaitFor(seconds);
}

} // namespace CastSteps

namespace {

using CastSteps::Pose;

// 0.01 s, the buff pose, 0.1 s, the application, the end of the pose: the cast of the self and
// ally spells.
engine::Promise<void> BuffCast(BasicSkill& skill) {
    engine::Handle<RoguelikeAnimationController> animation = CastSteps::AnimationOf(skill.source());
    // Each step returns its promise, so the next one waits for it: the pose is ended only once the
    // application has finished. The steps hold the skill by reference, so it must outlive the
    // chain.
    return skill.promiseTimer()
        .WaitFor(Heal::LeadInSeconds)
        .Then([animation]() { return Pose(animation, 4, "buff", 4); })
        .Then([&skill]() { return skill.promiseTimer().WaitFor(Heal::PoseSeconds); })
        .Then([&skill]() { return CastSteps::ApplyToTarget(skill); })
        .Then([animation]() { return Pose(animation, 0, "buff", -1); });
}

RoguelikeAbilityController& CasterOf(const BasicSkill& skill) {
    engine::GameObject* user = skill.source();
    auto* ability = user != nullptr ? user->GetComponent<RoguelikeAbilityController>() : nullptr;
    // Throws instead of returning null, which lets the callers read the critical ratio and the
    // intelligence without checks of their own.
    if (ability == nullptr || ability->ability() == nullptr) {
        throw std::logic_error("the caster of skill " + std::to_string(skill.data()->ID) +
                               " has no ability component");
    }
    return *ability;
}

// The caster's critical ratio against nobody: a spell's roll is the caster's alone.
float SelfCritRatio(const BasicSkill& skill) {
    return CasterOf(skill).CalculateCritRatio(nullptr);
}

SkillResult Recovery(float ratio, float amount) {
    SkillResult result;
    // Rounds down after the ratio is applied: an amount of 25 at ratio 1.5 is 37.5 and recovers
    // 37. The ratio shows only in the amount, since IsCrit keeps its default.
    result.HPRecover = static_cast<int>(std::floor(ratio * amount));
    return result;
}

SkillResult HealRecovery(const BasicSkill& skill) {
    return Recovery(SelfCritRatio(skill), static_cast<float>(skill.data()->Factor3()));
}

engine::Promise<void> AtFeet(BasicSkill& skill, engine::GameObject& object) {
    return CastSteps::PooledHitEffect(skill, object, {0, 0, 0}, Heal::HitEffectSeconds);
}

} // namespace

// Heal and its kin.

engine::Promise<void> Heal::Cast() {
    BasicSkill::Cast();
    return CatchCastFailure(BuffCast(*this));
}

engine::Promise<void> Heal::HitEffect(engine::GameObject& object) {
    return AtFeet(*this, object);
}

SkillResult Heal::Apply(engine::GameObject& /*obj*/) {
    return HealRecovery(*this);
}

SkillResult Cure::Apply(engine::GameObject& /*obj*/) {
    const float ratio = SelfCritRatio(*this);
    const float intelligence = static_cast<float>(CasterOf(*this).ability()->GetInt());
    // Factor3 is the fixed part and Factor2 a percentage of intelligence, and the ratio multiplies
    // both. With Factor3 20, Factor2 50 and intelligence 30 the amount is 20 + 15 = 35, and a
    // ratio of 1.5 makes it 52.
    return Recovery(ratio, static_cast<float>(data()->Factor3()) +
                               static_cast<float>(data()->Factor2()) / 100.0f * intelligence);
}

engine::Promise<void> SuperHeal::Cast() {
    BasicSkill::Cast();
    engine::Handle<RoguelikeAnimationController> animation = CastSteps::AnimationOf(source());
    auto chain = promiseTimer()
                     .WaitFor(Heal::LeadInSeconds)
                     .Then([animation]() {
                         RoguelikeAnimationController* a = animation.Get();
                         // Uses the boss pose in place of the buff pose. The chain ends with the
                         // application, with no step of its own to end this pose.
                         return a != nullptr ? a->BossSkill() : engine::Promise<void>::Resolved();
                     })
                     .Then([this]() { return promiseTimer().WaitFor(Heal::PoseSeconds); })
                     .Then([this]() { return CastSteps::ApplyToTarget(*this); });
    return CatchCastFailure(chain);
}

engine::Promise<void> SuperHeal::HitEffect(engine::GameObject& object) {
    return AtFeet(*this, object);
}

SkillResult SuperHeal::Apply(engine::GameObject& /*obj*/) {
    return HealRecovery(*this);
}

engine::Promise<void> GeneralBuff::Cast() {
    BasicSkill::Cast();
    return CatchCastFailure(BuffCast(*this));
}

engine::Promise<void> GeneralBuff::HitEffect(engine::GameObject& object) {
    return AtFeet(*this, object);
}

SkillResult GeneralBuff::Apply(engine::GameObject& /*obj*/) {
    // An empty result is a hit with zero amounts, not a miss, because IsMiss stays false.
    return SkillResult();
}

engine::Promise<void> MPShield::Cast() {
    BasicSkill::Cast();
    const auto& statuses = GetActiveStatuses();
    // Checked before front() is read, which is not allowed on an empty list. The cast then
    // resolves instead of failing, and the log names the row at fault.
    if (statuses.empty() || statuses.front().configData == nullptr) {
        engine::Debug::LogError(engine::Format(
            "Skill {0} (MPShield) lists no active status: it has no shield to raise", data()->ID));
        return engine::Promise<void>::Resolved();
    }
    engine::GameObject* aim = target();
    auto* held = aim != nullptr ? aim->GetComponent<RoguelikeStatusController>() : nullptr;
    // The first active status of the row stands for the shield; later ones play no part in the
    // on/off test.
    const StatusConfigData& shield = *statuses.front().configData;
    // The test looks at the target's statuses, not the caster's. A target without a status
    // controller counts as having no shield, so the use goes on to the normal cast.
    if (held != nullptr && held->StatusExists(shield)) {
        held->CancelStatus(shield, true);
        return engine::Promise<void>::Resolved();
    }
    return CatchCastFailure(BuffCast(*this));
}

engine::Promise<void> MPShield::HitEffect(engine::GameObject& object) {
    return AtFeet(*this, object);
}

SkillResult MPShield::Apply(engine::GameObject& /*obj*/) {
    return SkillResult();
}

// The projectile spells.

namespace {

// The sound, the attack pose on `side` for 0.3 s and its end; the projectile leaves on the
// clip's "Shoot" event, which the cast does not wait for.
engine::Promise<void> AttackPose(BasicSkill& skill,
                                 const engine::Handle<RoguelikeAnimationController>& animation,
                                 int side, bool withSound) {
    // There is no application step here, because the hit comes later from the projectile. The
    // waits add up to 0.31 s, plus whatever time the poses take to resolve.
    return skill.promiseTimer()
        .WaitFor(Heal::LeadInSeconds)
        .Then([&skill, animation, side, withSound]() {
            if (withSound) {
                BasicSkill::PlaySound(skill.source(), skill.data()->configData->CastSound);
            }
            return Pose(animation, side, "attack", -1);
        })
        .Then([&skill]() { return skill.promiseTimer().WaitFor(FireBall::PoseSeconds); })
        .Then([animation]() { return Pose(animation, 0, "attack", -1); });
}

void Launch(BasicSkill& skill, RoguelikeAnimationController* animation, ParticlePositionType from,
            float seconds) {
    const std::string& path = skill.data()->configData->EffectAnimation;
    // A row that names no effect, or a caster without an animation component, launches nothing and
    // reports nothing.
    if (animation == nullptr || path.empty()) {
        return;
    }
    // The id is copied so that the error handler, which may run much later, does not have to touch
    // the skill.
    const int id = skill.data()->ID;
    animation->AnimateParticleResource(path, skill, from, "Skill", 0, seconds)
        .Catch([id](const std::exception_ptr& error) {
            engine::Debug::LogWarning(engine::Format("Skill {0} could not launch its effect: {1}",
                                                     id, engine::ExceptionMessage(error)));
        });
}

} // namespace

engine::Promise<void> FireBall::Cast() {
    BasicSkill::Cast();
    // Kept in a member because Shoot runs later, from the clip's event, and needs the same
    // component to launch from. With the handle empty, Launch does nothing.
    animationController = CastSteps::AnimationOf(source());
    return CatchCastFailure(AttackPose(*this, animationController, attackSide, true));
}

void FireBall::Shoot() {
    BasicSkill::Shoot();
    Launch(*this, animationController.Get(), ParticlePositionType::LEFT_HAND, 0);
}

engine::Promise<void> FireBall::HitEffect(engine::GameObject& object) {
    // The impact is only a sound: no pooled effect is spawned, and the step resolves without a
    // wait.
    PlaySound(&object, data()->configData->HitSound);
    return engine::Promise<void>::Resolved();
}

SkillResult FireBall::Apply(engine::GameObject& obj) {
    return CalculateMagDmg(obj);
}

engine::Promise<void> ElectroShoot::Cast() {
    BasicSkill::Cast();
    animationController = CastSteps::AnimationOf(source());
    return CatchCastFailure(AttackPose(*this, animationController, attackSide, false));
}

void ElectroShoot::Shoot() {
    BasicSkill::Shoot();
    Launch(*this, animationController.Get(), ParticlePositionType::RIGHT_HAND, BoltSeconds);
}

engine::Promise<void> ElectroShoot::HitEffect(engine::GameObject& object) {
    // The effect sits one unit above the object's position, where the heals put theirs right at
    // it.
    return CastSteps::PooledHitEffect(*this, object, {0, 1, 0}, Heal::HitEffectSeconds);
}

SkillResult ElectroShoot::Apply(engine::GameObject& obj) {
    return CalculateMagDmg(obj);
}

// The area spells.

engine::Promise<void> Thunder::Cast() {
    BasicSkill::Cast();
    engine::Handle<RoguelikeAnimationController> animation = CastSteps::AnimationOf(source());
    auto chain =
        promiseTimer()
            .WaitFor(Heal::LeadInSeconds)
            .Then([animation]() { return Pose(animation, 4, "AOE", -1); })
            .Then([this, animation]() {
                // This timer is not returned, so it runs beside the strike: the pose ends 1 s
                // after it was taken, while the strike, with its 0.3 s delay and 4 s length,
                // carries on. It is started before the checks below, so the pose ends even when
                // there is no strike to show.
                promiseTimer().WaitFor(PoseEndSeconds).Then([animation]() {
                    Pose(animation, 0, "AOE", -1);
                });
                RoguelikeAnimationController* a = animation.Get();
                const std::string& path = data()->configData->EffectAnimation;
                if (a == nullptr || path.empty()) {
                    return engine::Promise<void>::Resolved();
                }
                // Returned, so the cast stays pending until the strike's promise resolves.
                return a->AnimateParticleResource(path, *this, ParticlePositionType::TARGET_TOP,
                                                  "Skill-Shake", StrikeDelaySeconds, StrikeSeconds);
            });
    return CatchCastFailure(chain);
}

engine::Promise<void> Thunder::HitEffect(engine::GameObject& object) {
    return AtFeet(*this, object);
}

SkillResult Thunder::Apply(engine::GameObject& obj) {
    return CalculateMagDmg(obj);
}

engine::Promise<void> SummonComet::Channeling() {
    data()->StartChanneling();
    if (!data()->IsChanneling()) {
        // A row without channel turns casts at once; the use does not wait for it.
        Cast();
    }
    animationController = CastSteps::AnimationOf(source());
    // Only the skill owns alive_, so this weak pointer expires when the skill is destroyed. The
    // delayed step tests it before it touches any member.
    auto alive = std::weak_ptr<bool>(alive_);
    auto chain = promiseTimer().WaitFor(Heal::LeadInSeconds).Then([this, alive]() {
        if (alive.expired()) {
            return engine::Promise<void>::Resolved();
        }
        engine::GameObject* user = source();
        const std::string& path = data()->configData->ChannlingAnimation;
        // Made only while the handle is empty, so a repeated channel call keeps the standing
        // effect instead of stacking a second one. The marker below follows the same rule.
        if (channelingEffect.Get() == nullptr && user != nullptr && !path.empty()) {
            engine::GameObject& effect = Utils::Instantiate(path, &user->transform());
            effect.transform().SetPosition(user->transform().position());
            channelingEffect = &effect;
        }
        engine::GameObject* aim = target();
        if (targetEffect.Get() == nullptr && aim != nullptr) {
            engine::GameObject& marker = Utils::Instantiate(TargetMarker, &aim->transform());
            marker.transform().SetPosition(aim->transform().position());
            targetEffect = &marker;
        }
        return ChannelingAnimation();
    });
    return CatchCastFailure(chain);
}

engine::Promise<void> SummonComet::ChannelingAnimation() {
    // This pose is held through the channel; Cast ends it with side 0 before it takes the attack
    // pose.
    return Pose(animationController, 4, "AOE", -1);
}

engine::Promise<void> SummonComet::Cast() {
    BasicSkill::Cast();
    engine::Handle<RoguelikeAnimationController> animation = animationController;
    // The channel pose must end before the attack pose begins. The last wait keeps the cast
    // pending for 2 s after the attack pose, so the waits add up to 2.31 s.
    auto chain = promiseTimer()
                     .WaitFor(Heal::LeadInSeconds)
                     .Then([animation]() { return Pose(animation, 0, "AOE", -1); })
                     .Then([animation]() { return Pose(animation, 2, "attack", -1); })
                     .Then([this]() { return promiseTimer().WaitFor(FireBall::PoseSeconds); })
                     .Then([animation]() { return Pose(animation, 0, "attack", -1); })
                     .Then([this]() { return promiseTimer().WaitFor(AfterCastSeconds); });
    return CatchCastFailure(chain);
}

void SummonComet::Shoot() {
    // Until the skill is ready, a shot is ignored completely, including the base class's part of
    // it.
    if (!readyToAction()) {
        return;
    }
    BasicSkill::Shoot();
    auto alive = std::weak_ptr<bool>(alive_);
    // This chain runs apart from the cast: the rain appears 0.1 s after the shot, and the channel
    // effect and marker go 1 s later, at 1.1 s. Both steps test alive first, since the skill may
    // be gone by then.
    promiseTimer()
        .WaitFor(ShotDelaySeconds)
        .Then([this, alive]() {
            if (alive.expired()) {
                return engine::Promise<void>::Resolved();
            }
            const std::string& path = data()->configData->EffectAnimation;
            if (!path.empty()) {
                engine::GameObject& rain = Utils::Instantiate(path);
                if (auto* carrier = rain.GetComponent<SkillCarrier>()) {
                    // The carrier shares ownership when the skill has a shared owner, so the rain
                    // can still hit after its user has let go of the skill.
                    carrier->skill = this;
                }
                // With no node or no tile, the rain stays where it was created.
                if (PathNode* node = pathNode()) {
                    if (engine::GameObject* tile = node->GetTile()) {
                        rain.transform().SetPosition(tile->transform().position());
                    }
                }
            }
            return promiseTimer().WaitFor(MarkerAfterShotSeconds);
        })
        .Then([this, alive]() {
            if (alive.expired()) {
                return;
            }
            // The loop goes over pointers to the two handles so that clearing them changes the
            // members themselves. They must end up empty, or the next channel would take the old
            // effects as still standing and make none.
            for (auto* held : {&channelingEffect, &targetEffect}) {
                if (engine::GameObject* effect = held->Get()) {
                    engine::Destroy(*effect);
                }
                *held = nullptr;
            }
        })
        .Catch([](const std::exception_ptr& error) {
            // Nobody receives this chain's promise, so a failure is logged here.
            engine::Debug::LogWarning("The comet rain failed: " + engine::ExceptionMessage(error));
        });
}

engine::Promise<void> SummonComet::HitEffect(engine::GameObject& /*object*/) {
    return engine::Promise<void>::Resolved();
}

SkillResult SummonComet::Apply(engine::GameObject& obj) {
    return CalculateMagDmg(obj);
}

engine::Promise<void> SummonStore::Cast() {
    BasicSkill::Cast();
    engine::Handle<RoguelikeAnimationController> animation = CastSteps::AnimationOf(source());
    auto chain = promiseTimer()
                     .WaitFor(Heal::LeadInSeconds)
                     .Then([animation]() { return Pose(animation, 2, "attack", -1); })
                     .Then([this]() { return promiseTimer().WaitFor(FireBall::PoseSeconds); })
                     .Then([animation]() { return Pose(animation, 0, "attack", -1); });
    return CatchCastFailure(chain);
}

void SummonStore::Shoot() {
    BasicSkill::Shoot();
    PathNode* node = pathNode();
    engine::GameObject* tile = node != nullptr ? node->GetTile() : nullptr;
    // Leaves before the pool is touched, so no rock is taken out without a place to drop it.
    if (tile == nullptr) {
        return;
    }
    // Shoot returns nothing that could carry a failure, so one raised while spawning or placing
    // the rock is logged and ends here.
    try {
        engine::GameObject& rock =
            PoolManager::SpawnObject(Rock, engine::Find("CharacterContainer"), true);
        // A rock from the pool may still have the speed and spin of its last fall, so both are
        // zeroed, and the rotation reset, before it is placed.
        if (auto* body = rock.GetComponent<engine::Rigidbody>()) {
            body->velocity = {};
            body->angularVelocity = {};
        }
        rock.transform().SetRotation(engine::Quaternion::identity());
        // The drop starts between 3 and 5 units above the tile, so the time until the rock lands
        // varies from use to use.
        const float height = engine::Random::Range(3.0f, 5.0f);
        rock.transform().SetPosition(tile->transform().position() + engine::Vector3(0, height, 0));
        if (auto* carrier = rock.GetComponent<SkillCarrier>()) {
            carrier->skill = this;
            // A reused rock still lists the characters it hit before, and they would be passed
            // over this time. The comet rain needs no such step because it is newly made for each
            // shot.
            carrier->appliedTo.clear();
        }
    } catch (const std::exception& error) {
        engine::Debug::LogWarning(
            engine::Format("Skill {0} dropped no rock: {1}", data()->ID, error.what()));
    }
}

engine::Promise<void> SummonStore::HitEffect(engine::GameObject& object) {
    return CastSteps::PooledHitEffect(*this, object, {0, 1, 0}, Heal::HitEffectSeconds);
}

SkillResult SummonStore::Apply(engine::GameObject& obj) {
    // The rock does physical damage, where the other damaging spells here use CalculateMagDmg.
    return CalculatePhyDmg(obj);
}

void RegisterSpellSkills(ClassRegistry<ISkill>& registry) {
    // The strings are the keys the database rows use, so renaming a class must leave its string
    // alone. A new spell needs its own line here to be found by name.
    registry.Register<Heal>("Heal");
    registry.Register<Cure>("Cure");
    registry.Register<SuperHeal>("SuperHeal");
    registry.Register<MPShield>("MPShield");
    registry.Register<GeneralBuff>("GeneralBuff");
    registry.Register<FireBall>("FireBall");
    registry.Register<ElectroShoot>("ElectroShoot");
    registry.Register<Thunder>("Thunder");
    registry.Register<SummonComet>("SummonComet");
    registry.Register<SummonStore>("SummonStore");
}

} // namespace vm
