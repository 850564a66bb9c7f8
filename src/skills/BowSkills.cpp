/*
 * Carries the bow skills from cast to damage. A cast runs the base cast, waits out the lead-in and
 * the draw on the skill's timer and starts a pose; the single-target skills then send their arrow
 * or kiss from Shoot, while the rain drops its nine arrows from its own cast chain. An arrow
 * leaves with a pointer to its skill in its SkillCarrier, and Apply and HitEffect supply the
 * damage and the effect for whoever is struck. Later stages check source, target or a handle for
 * null again, because waits lie between them.
 */
#include "skills/BowSkills.h"

#include "actors/CombatSeams.h"
#include "actors/RoguelikeAbilityController.h"
#include "actors/RoguelikeAnimationController.h"
#include "actors/RoguelikeResponseController.h"
#include "engine/Engine.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Rigidbody.h"
#include "engine/Transform.h"
#include "foundation/Utils.h"
#include "skills/EffectSpawn.h"
#include "skills/RoguelikeStatusController.h"
#include "skills/SkillCarrier.h"
#include "skills/SkillClasses.h"
#include "skills/SpellSkills.h"

#include <vector>

namespace vm {

namespace {

// An arrow under the named scene object (the scene root without one), at `from`, facing `to`,
// carrying the skill and pushed toward `to`.
void Loose(ISkill& skill, const std::string& path, const char* container, engine::Vector3 from,
           engine::Vector3 to, float impulse) {
    engine::GameObject* under = engine::Find(container);
    engine::GameObject& arrow =
        Utils::Instantiate(path, under != nullptr ? &under->transform() : nullptr);
    arrow.transform().SetPosition(from);
    const engine::Vector3 toward = to - from;
    // A zero vector gives no direction to look along, so an arrow that starts exactly on its aim
    // keeps the rotation it came with.
    if (toward.sqrMagnitude() > 0) {
        arrow.transform().SetRotation(engine::Quaternion::LookRotation(toward));
    }
    arrow.tag = "Skill";
    if (auto* carrier = arrow.GetComponent<SkillCarrier>()) {
        carrier->skill = &skill;
        // Entries already on the carrier would not belong to this shot, so each flight begins with
        // an empty list.
        carrier->appliedTo.clear();
    }
    if (auto* body = arrow.GetComponent<engine::Rigidbody>()) {
        // The direction is normalised before it is scaled, so distance does not change the push: a
        // target 3 or 8 units away gets the same impulse of 15 from a bow shot.
        body->AddForce(toward.normalized() * impulse, engine::ForceMode::Impulse);
    }
}

} // namespace

// The promise of the base cast is dropped; the caller waits for the draw chain instead, and a
// failure in that chain goes through CatchCastFailure.
engine::Promise<void> BowAttack::Cast() {
    BasicSkill::Cast();
    return CatchCastFailure(DrawAndRelease());
}

// The pose starts 0.01 + 0.1 = 0.11 s after the call, and the promise ends with the pose's own.
// The arrow is not part of this chain, it leaves from Shoot. A user that is gone by then, or has
// no animation, ends the chain at once.
engine::Promise<void> BowAttack::DrawAndRelease() {
    return promiseTimer()
        .WaitFor(LeadInSeconds)
        .Then([this]() { return promiseTimer().WaitFor(DrawSeconds); })
        .Then([this]() {
            engine::GameObject* user = source();
            auto* looks = user != nullptr ? user->GetComponent<ICharacterAnimation>() : nullptr;
            return looks != nullptr ? looks->Attack() : engine::Promise<void>::Resolved();
        });
}

// Fills both points or, without a user or a target, neither, so callers must test the result
// before they use them. The body and the left hand are preferred; without them a target at (3, 0,
// 2) is aimed at in (3, 0.5, 2) and the arrow starts at the user's own position.
bool BowAttack::AimAndHand(engine::Vector3& aim, engine::Vector3& hand) const {
    engine::GameObject* user = source();
    engine::GameObject* aimed = target();
    if (user == nullptr || aimed == nullptr) {
        return false;
    }
    aim = aimed->transform().position() + engine::Vector3(0, 0.5f, 0);
    if (auto* looks = aimed->GetComponent<RoguelikeAnimationController>()) {
        if (engine::GameObject* body = looks->body.Get()) {
            aim = body->transform().position();
        }
    }
    hand = user->transform().position();
    if (auto* looks = user->GetComponent<RoguelikeAnimationController>()) {
        if (engine::GameObject* left = looks->leftHand.Get()) {
            hand = left->transform().position();
        }
    }
    return true;
}

// Arrow() is virtual, so each bow sends its own template through this one path. An exception while
// the arrow is made ends here as a warning, and the rest of the event still runs, such as the
// second arrow of DualShoot.
void BowAttack::FireArrow(engine::Vector3 from, engine::Vector3 to) {
    try {
        Loose(*this, Arrow(), "CharacterContainer", from, to, ArrowImpulse);
    } catch (const std::exception& error) {
        engine::Debug::LogWarning(
            engine::Format("Skill {0} fired no arrow: {1}", data()->ID, error.what()));
    }
}

void BowAttack::Shoot() {
    // An early event still looses its arrow; only a ready cast ends the use with it.
    BasicSkill::Shoot();
    engine::Vector3 aim, hand;
    if (AimAndHand(aim, hand)) {
        FireArrow(hand, aim);
    }
}

SkillResult BowAttack::Apply(engine::GameObject& target) {
    return CalculatePhyDmg(target);
}

// The wait runs even when no effect is named, so the hit takes 1.11 s whatever the data holds.
engine::Promise<void> BowAttack::HitEffect(engine::GameObject& target) {
    const std::string& path = data()->configData->HitAnimation;
    if (path.empty()) {
        engine::Debug::LogWarning(engine::Format("Bow skill {0} names no hit effect", data()->ID));
    } else {
        SpawnEffect(path, target, HitEffectOffset());
    }
    return promiseTimer().WaitFor(HitEffectSeconds);
}

// Only the first arrow goes through BowAttack::Shoot. The second calls FireArrow directly, so the
// base class handles the event once and not twice.
void DualShoot::Shoot() {
    BowAttack::Shoot();
    engine::Vector3 aim, hand;
    if (AimAndHand(aim, hand)) {
        FireArrow(hand, aim);
    }
}

engine::Promise<void> Kiss::Cast() {
    BaseCast();
    // The bow's own draw starts too (its pose plays), but the kiss ends with the summoning.
    CatchCastFailure(DrawAndRelease());
    // The handle is asked again after the waits, so a controller destroyed in the meantime simply
    // ends the chain.
    engine::Handle<RoguelikeAnimationController> animation = CastSteps::AnimationOf(source());
    auto chain = promiseTimer()
                     .WaitFor(LeadInSeconds)
                     .Then([this]() { return promiseTimer().WaitFor(DrawSeconds); })
                     .Then([animation]() {
                         RoguelikeAnimationController* a = animation.Get();
                         return a != nullptr ? a->BossSkill() : engine::Promise<void>::Resolved();
                     });
    return CatchCastFailure(chain);
}

void Kiss::Shoot() {
    // No arrow: the kiss lands as the base hit does, straight on what stands on the tile.
    BasicSkill::Hit();
}

engine::Promise<void> Kiss::HitEffect(engine::GameObject& target) {
    const std::string& path = data()->configData->HitAnimation;
    if (!path.empty()) {
        SpawnEffect(path, target, HitEffectOffset());
    }
    return promiseTimer().WaitFor(HitEffectSeconds);
}

// The physical damage is worked out first and its result is returned unchanged; the mark is a side
// effect, and a miss rules it out.
SkillResult Kiss::Apply(engine::GameObject& target) {
    SkillResult result = CalculatePhyDmg(target);
    if (result.IsMiss) {
        return result;
    }
    auto* held = target.GetComponent<RoguelikeStatusController>();
    const auto& statuses = GetActiveStatuses();
    // The order of these tests matters: front() may be called only on a list that is not empty,
    // and configData is dereferenced only after its null test. The first active status alone
    // decides which mark counts.
    if (held == nullptr || statuses.empty() || statuses.front().configData == nullptr ||
        !held->StatusExists(*statuses.front().configData)) {
        return result;
    }
    const int markId = statuses.front().configData->ID;
    // A handle, because the target may be gone when the 1.5 s are over.
    engine::Handle<engine::GameObject> marked = &target;
    for (const auto& status : held->status) {
        // A mark with 4 stacks is passed over, one with 5 or more triggers.
        if (status->data()->ID() != markId || status->data()->Stacks() < MarkStacks) {
            continue;
        }
        SpawnEffect(DeathMark, target, {0, 0, 0});
        // The mark takes the life, not the body: the target lives on at 0 HP until its next
        // damage.
        promiseTimer().WaitFor(MarkSeconds).Then([marked]() {
            engine::GameObject* still = marked.Get();
            auto* ability =
                still != nullptr ? still->GetComponent<RoguelikeAbilityController>() : nullptr;
            if (ability != nullptr && ability->ability() != nullptr) {
                ability->SetHP(0);
            }
        });
    }
    return result;
}

engine::Promise<void> RainingArrows::Cast() {
    BasicSkill::Cast();
    engine::Handle<RoguelikeAnimationController> animation = CastSteps::AnimationOf(source());
    auto chain = promiseTimer()
                     .WaitFor(BowAttack::LeadInSeconds)
                     .Then([animation]() { return CastSteps::Pose(animation, 4, "AOE", 1); })
                     .Then([this, animation]() {
                         // The pose is undone on a timer of its own, 1 s after this step begins,
                         // while the arrows are already being released; the cast does not wait for
                         // it.
                         promiseTimer().WaitFor(PoseHoldSeconds).Then([animation]() {
                             CastSteps::Pose(animation, 0, "AOE", -1);
                         });
                         return FireArrows();
                     });
    return CatchCastFailure(chain);
}

engine::Promise<void> RainingArrows::FireArrows() {
    engine::GameObject* aimed = target();
    if (aimed == nullptr) {
        return engine::Promise<void>::Resolved();
    }
    // The centre is read once, so the nine cells stay where they are even if the target moves
    // before the arrows fall.
    const engine::Vector3 centre = aimed->transform().position();
    std::vector<engine::Promise<void>> arrows;
    for (int i = 0; i < 9; ++i) {
        // The quotient picks the offset across and the remainder the one along, both from -1 to 1.
        // For i = 5 they are 0 and 1, so a centre of (4, 0, 4) gives the cell (4, 0, 5).
        const int across = i / 3 - 1;
        const int along = i % 3 - 1;
        const engine::Vector3 cell(static_cast<float>(across), 0, static_cast<float>(along));
        arrows.push_back(GenerateArrow(centre + cell));
    }
    // The cast ends when the last arrow has been let go, not when it lands.
    return engine::Promise<void>::All(arrows);
}

// Each arrow draws its own wait between 0.5 and 1 s, so the volley is spread out. It starts 5
// units above where the target stands at that moment and flies to its fixed cell: the start
// follows a moving target, the cell does not.
engine::Promise<void> RainingArrows::GenerateArrow(engine::Vector3 toPos) {
    const float wait = engine::Random::Range(0.5f, 1.0f);
    return promiseTimer().WaitFor(wait).Then([this, toPos]() {
        engine::GameObject* aimed = target();
        // A target lost during the wait costs the arrow, but the promise still resolves and the
        // others are not held up.
        if (aimed == nullptr) {
            return;
        }
        const engine::Vector3 from =
            aimed->transform().position() + engine::Vector3(0, DropHeight, 0);
        try {
            Loose(*this, "Arrow/NormalArrow", "Effect", from, toPos, ArrowImpulse);
        } catch (const std::exception& error) {
            engine::Debug::LogWarning(
                engine::Format("Skill {0} dropped no arrow: {1}", data()->ID, error.what()));
        }
    });
}

engine::Promise<void> RainingArrows::HitEffect(engine::GameObject& target) {
    const std::string& path = data()->configData->HitAnimation;
    if (!path.empty()) {
        SpawnEffect(path, target, {0, 1, 0});
    }
    return promiseTimer().WaitFor(BowAttack::HitEffectSeconds);
}

SkillResult RainingArrows::Apply(engine::GameObject& target) {
    return CalculatePhyDmg(target);
}

void RegisterBowSkills(ClassRegistry<ISkill>& registry) {
    // The three status bows behave like BowAttack: their overrides change only the arrow's path
    // and, for ParalysisBow and SleepBow, the height of the hit effect.
    registry.Register<BowAttack>("BowAttack");
    registry.Register<ParalysisBow>("ParalysisBow");
    registry.Register<PoisonBow>("PoisonBow");
    registry.Register<SleepBow>("SleepBow");
    registry.Register<DualShoot>("DualShoot");
    registry.Register<Kiss>("Kiss");
    registry.Register<RainingArrows>("RainingArrows");
}

} // namespace vm
