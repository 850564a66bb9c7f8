/*
 * Runs the close-combat skills that chain swings, push, dash or sweep over several nodes. Casts
 * are promise chains on the skill's timer, and CatchCastFailure takes what goes wrong in them.
 * Directions come from the caster's grid position minus the target's, turned into a PathNode step
 * that can be taken again from node to node. Hits show their effect and sound apart from the cast,
 * and the chained skills share EndHitEffect for the closing wait. SweepAway gathers its targets
 * during the cast and its Hit works through that list later, so the cast has to come first.
 */
#include "skills/MeleeSkills.h"

#include "actors/CombatSeams.h"
#include "actors/RoguelikeAbilityController.h"
#include "actors/RoguelikeAnimationController.h"
#include "actors/RoguelikeMovementController.h"
#include "actors/RoguelikeResponseController.h"
#include "actors/RoguelikeWeaponController.h"
#include "data/ICharacter.h"
#include "dungeon/MapObject.h"
#include "dungeon/PathNode.h"
#include "engine/AudioSource.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "foundation/AudioManager.h"
#include "foundation/ListExtensions.h"
#include "skills/EffectSpawn.h"
#include "skills/SkillClasses.h"

#include <cstdlib>
#include <functional>

namespace vm {

namespace {

// Asks for the animation interface, which is enough for a plain swing and the weapon in hand;
// numbered swings, speed and hand objects need the full controller from MovesOf.
ICharacterAnimation* LooksOf(engine::GameObject* object) {
    return object != nullptr ? object->GetComponent<ICharacterAnimation>() : nullptr;
}

RoguelikeAnimationController* MovesOf(engine::GameObject* object) {
    return object != nullptr ? object->GetComponent<RoguelikeAnimationController>() : nullptr;
}

// A numbered skill swing; a character whose moves know no numbers swings plainly.
engine::Promise<void> SkillSwing(engine::GameObject* user, int number) {
    if (RoguelikeAnimationController* moves = MovesOf(user)) {
        return moves->SkillAttack(number);
    }
    if (ICharacterAnimation* looks = LooksOf(user)) {
        return looks->Attack();
    }
    // A user without any animation counts as having swung at once, so the chain goes on instead of
    // stalling.
    return engine::Promise<void>::Resolved();
}

engine::Promise<void> PlainSwing(engine::GameObject* user) {
    ICharacterAnimation* looks = LooksOf(user);
    return looks != nullptr ? looks->Attack() : engine::Promise<void>::Resolved();
}

// Does nothing for a null user or one without the full controller, so it can be called with a
// handle that has run empty.
void SetAnimationSpeed(engine::GameObject* user, float speed) {
    if (RoguelikeAnimationController* moves = MovesOf(user)) {
        moves->SetSpeed(speed);
    }
}

// The hit sound of the weapon in the right hand of `holder`: blades cut, a bow twangs,
// anything else (bare hands, no hands to speak of) punches.
engine::AudioClip WeaponHitClip(engine::GameObject* holder) {
    // A holder without animation, or no holder at all, is looked up as weapon 0.
    ICharacterAnimation* looks = LooksOf(holder);
    return RoguelikeWeaponController::HitFXFor(looks != nullptr ? looks->RightWeapon() : 0);
}

// The two objects have different parts: `on` plays the sound through its own AudioSource, `holder`
// only decides which clip it is. Without `on` or its AudioSource there is no sound.
void PlayWeaponHit(engine::GameObject* on, engine::GameObject* holder) {
    if (on == nullptr) {
        return;
    }
    if (auto* audio = on->GetComponent<engine::AudioSource>()) {
        audio->PlayOneShot(WeaponHitClip(holder));
    }
}

// The hit effect under `under` at `at` + (0, 1, 0).
void SpawnHitAt(const std::string& path, engine::GameObject& under, engine::Vector3 at) {
    if (path.empty()) {
        return;
    }
    // SpawnEffect adds the parent's position again, so it is taken off here. With `under` at (2,
    // 0, 3) and `at` at (5, 0, 3) the offset is (3, 1, 0) and the effect lands at (5, 1, 3).
    SpawnEffect(path, under, at + engine::Vector3(0, 1, 0) - under.transform().position());
}

// Null stands for three cases alike: no object, an object without a MapObject, and one that has no
// node at present.
PathNode* NodeOf(engine::GameObject* object) {
    auto* map = object != nullptr ? object->GetComponent<MapObject>() : nullptr;
    return map != nullptr ? map->pathNode.Get() : nullptr;
}

// The swings of a chain, each after its pause; the chain's result is the last swing's.
engine::Promise<void> SwingChain(BasicSkill& skill, int swings, float pause,
                                 const std::function<engine::Promise<void>(int)>& swing) {
    // The first swing starts right away, before the loop, so at least one swing is made whatever
    // `swings` says. Each pause begins only when the swing before it has ended: three swings run
    // as swing 0, pause, swing 1, pause, swing 2.
    engine::Promise<void> chain = swing(0);
    for (int n = 1; n < swings; ++n) {
        chain = chain.Then([&skill, pause]() { return skill.promiseTimer().WaitFor(pause); })
                    .Then([swing, n]() { return swing(n); });
    }
    return chain;
}

// The cast of a chain of swings: the lead-in, `beforeDelay`, the swing delay, then `swings`
// swings `pause` apart; it ends with the last swing.
engine::Promise<void> SwingCast(BasicSkill& skill, int swings, float pause,
                                const std::function<engine::Promise<void>(int)>& swing,
                                const std::function<void()>& beforeDelay = {}) {
    return skill.promiseTimer()
        .WaitFor(NormalAttack::LeadInSeconds)
        .Then([&skill, beforeDelay]() {
            // The default is an empty std::function, and calling one throws, hence the test.
            if (beforeDelay) {
                beforeDelay();
            }
            return skill.promiseTimer().WaitFor(NormalAttack::SwingDelaySeconds);
        })
        .Then([&skill, swings, pause, swing]() { return SwingChain(skill, swings, pause, swing); });
}

// What every hit of the chains shows after its own effect and sound.
engine::Promise<void> EndHitEffect(BasicSkill& skill, engine::GameObject& target) {
    skill.PlayStatusAttackEffectHit(target);
    return skill.promiseTimer().WaitFor(NormalAttack::HitEffectSeconds);
}

} // namespace

// Both differences are the caster's coordinate minus the target's, so a positive dx means the
// target has the smaller x and picks Left, and a positive dy picks Down. From (5, 3) to (4, 3)
// they are (1, 0), which gives Left. Only (0, 0) has no direction and returns nullopt.
std::optional<NodeStep> SignDirection(int dx, int dy) {
    if (dy == 0) {
        if (dx >= 1) {
            return &PathNode::Left;
        }
        if (dx <= -1) {
            return &PathNode::Right;
        }
        return std::nullopt;
    }
    if (dx == 0) {
        return dy >= 1 ? &PathNode::Down : &PathNode::Up;
    }
    // Once both differences are non-zero only their signs count: (3, -1) is UpLeft here, while
    // DominantAxisDirection makes it Left.
    if (dy <= -1) {
        return dx >= 1 ? &PathNode::UpLeft : &PathNode::UpRight;
    }
    return dx >= 1 ? &PathNode::DownLeft : &PathNode::DownRight;
}

// Takes the same caster-minus-target differences as SignDirection, but the longer axis wins and a
// diagonal comes out only when both are equally long: (3, -1) gives Left, (2, -2) gives UpLeft.
NodeStep DominantAxisDirection(int dx, int dy) {
    const int ax = std::abs(dx);
    const int ay = std::abs(dy);
    if (ax > ay) {
        return dx >= 1 ? &PathNode::Left : &PathNode::Right;
    }
    if (ay > ax) {
        return dy >= 1 ? &PathNode::Down : &PathNode::Up;
    }
    if (dx >= 1 && dy <= -1) {
        return &PathNode::UpLeft;
    }
    if (dx <= -1 && dy <= -1) {
        return &PathNode::UpRight;
    }
    if (dx >= 1 && dy >= 1) {
        return &PathNode::DownLeft;
    }
    // Reached with dx negative and dy positive, and also with (0, 0), since there is no empty
    // result here as in SignDirection.
    return &PathNode::DownRight;
}

// PushBack

void PushBack::Hit() {
    // The normal attack's own hit runs first; the push is an addition that any of the checks below
    // can drop without touching that hit.
    NormalAttack::Hit();
    if (!readyToAction()) {
        return;
    }
    PathNode* from = NodeOf(source());
    PathNode* aim = pathNode();
    if (from == nullptr || aim == nullptr) {
        return;
    }
    // The push goes along the line from the caster to the aimed node. When both are the same node
    // there is no line and nobody is pushed.
    auto step = SignDirection(from->x() - aim->x(), from->y() - aim->y());
    if (!step) {
        return;
    }
    PathNode* landing = FindValidPathNode(*from, *step);
    engine::GameObject* pushed = target();
    auto* movement =
        pushed != nullptr ? pushed->GetComponent<RoguelikeMovementController>() : nullptr;
    if (landing == nullptr || movement == nullptr) {
        return;
    }
    // A refused knock-back (a wall, someone in the way) leaves the target where it stands.
    movement->SetIndex(landing->Index(), true, KnockSpeed, KnockSeconds)
        .Catch([](const std::exception_ptr&) {});
}

// Looks at most two nodes from the caster. With the target on the next node, that node is the
// candidate, and the one behind it is returned if it is available; otherwise the candidate itself
// comes back, which is where the target already stands. Null means that the first step leads off
// the grid.
PathNode* PushBack::FindValidPathNode(PathNode& source, NodeStep step) const {
    PathNode* candidate = (source.*step)();
    if (candidate == nullptr) {
        return nullptr;
    }
    MapObject* occupant = candidate->occupiedMapObject();
    if (!candidate->IsAvailableSpace() && occupant != nullptr && occupant->isMoveable) {
        PathNode* beyond = (candidate->*step)();
        if (beyond != nullptr && beyond->IsAvailableSpace()) {
            return beyond;
        }
    }
    return candidate;
}

engine::Promise<void> PushBack::HitEffect(engine::GameObject& target) {
    SpawnHitAt(data()->configData->HitAnimation, target, target.transform().position());
    return promiseTimer().WaitFor(HitEffectSeconds);
}

// ContinuousSmash

engine::Promise<void> ContinuousSmash::Cast() {
    // Only the framework's part of the cast is wanted here, as the swings below replace the normal
    // attack's own script. Its promise is not waited for.
    BaseCast();
    engine::GameObject* user = source();
    return CatchCastFailure(
        SwingCast(*this, Swings, BetweenSwingsSeconds, [user](int) { return PlainSwing(user); }));
}

engine::Promise<void> ContinuousSmash::HitEffect(engine::GameObject& target) {
    PlayHit(target);
    return EndHitEffect(*this, target);
}

void ContinuousSmash::PlayHit(engine::GameObject& target) {
    engine::GameObject* user = source();
    if (user != nullptr) {
        // The smash shows where the caster stands, not on what it hits.
        SpawnHitAt(data()->configData->HitAnimation, target, user->transform().position());
    }
    // The parameter hides the method of the same name: this->target() is what the skill aims at,
    // which need not be the character that was struck. The sound comes from there, with the clip
    // of the caster's weapon.
    PlayWeaponHit(this->target(), user);
}

// ContinuousStab

engine::Promise<void> ContinuousStab::Cast() {
    BaseCast();
    engine::GameObject* user = source();
    // The faster pace is set after the lead-in and before the swing delay, so it is in force when
    // the first stab begins.
    auto chain = SwingCast(
        *this, Stabs, BetweenStabsSeconds, [user](int) { return SkillSwing(user, StabAttack); },
        [user]() { SetAnimationSpeed(user, StabSpeed); });
    // The caster's moves go back to their own pace however the stabs ended.
    engine::Handle<engine::GameObject> caster = user;
    // Finally sits inside CatchCastFailure, so a failed stab passes through the reset too. The
    // caster is held by a handle because it may be gone by then, and SetAnimationSpeed accepts the
    // null that results.
    return CatchCastFailure(chain.Finally([caster]() { SetAnimationSpeed(caster.Get(), 1.0f); }));
}

engine::Promise<void> ContinuousStab::HitEffect(engine::GameObject& target) {
    PlayHit(target);
    return EndHitEffect(*this, target);
}

void ContinuousStab::PlayHit(engine::GameObject& target) {
    engine::GameObject* aim = this->target();
    // The effect is a child of the struck character but is placed at the skill's aim; only without
    // an aim does it fall back to the struck one's position.
    SpawnHitAt(data()->configData->HitAnimation, target,
               (aim != nullptr ? *aim : target).transform().position());
    PlayWeaponHit(aim, source());
}

// Dash

engine::Promise<void> Dash::Cast() {
    BasicSkill::Cast();
    auto chain = promiseTimer().WaitFor(0.01f).Then([this]() {
        engine::GameObject* user = source();
        PathNode* from = NodeOf(user);
        PathNode* aim = pathNode();
        if (user == nullptr || from == nullptr || aim == nullptr) {
            // Thrown inside Then, this becomes a rejected promise, and CatchCastFailure below
            // deals with it instead of the caller of Cast.
            throw std::logic_error("a dash needs its caster on the grid and a target node");
        }
        NodeStep step = DominantAxisDirection(from->x() - aim->x(), from->y() - aim->y());
        // The search does more than look: it shoves blockers aside and applies the skill to them,
        // all before the effect, the sound and the caster's own move. It starts from the caster's
        // node, so the result is never null, and a dash blocked at once ends where it began.
        PathNode* end = FindValidPathNode(*from, Steps, step);
        const std::string& effect = data()->configData->EffectAnimation;
        if (RoguelikeAnimationController* moves = MovesOf(user);
            moves != nullptr && !effect.empty()) {
            // The effect runs beside the dash. Its promise is not waited for, and a failure is
            // only logged.
            moves
                ->AnimateParticleResource(effect, *this, ParticlePositionType::FRONT, EffectTag, 0,
                                          EffectSeconds)
                .Catch([effect](const std::exception_ptr& error) {
                    engine::Debug::LogWarning("No dash effect " + effect + ": " +
                                              engine::ExceptionMessage(error));
                });
        }
        PlaySound(user, data()->configData->CastSound);
        auto* movement = user->GetComponent<RoguelikeMovementController>();
        if (movement == nullptr) {
            return engine::Promise<void>::Resolved();
        }
        // The cast lasts as long as this move does.
        return movement->SetIndex(end->Index(), true, MoveSpeed, MoveSeconds);
    });
    return CatchCastFailure(chain);
}

// Walks node by node and returns the last one the dash can reach. With three steps, a free node,
// then a moveable blocker that gives way, then a fixed obstacle, the result is the second node.
PathNode* Dash::FindValidPathNode(PathNode& from, int steps, NodeStep step) {
    PathNode* current = &from;
    for (int n = 0; n < steps; ++n) {
        PathNode* next = ((*current).*step)();
        if (next == nullptr) {
            break;
        }
        if (next->IsAvailableSpace()) {
            current = next;
            continue;
        }
        MapObject* occupant = next->occupiedMapObject();
        engine::GameObject* blocker = next->occupiedObject();
        // Something that cannot be moved, or an unavailable node with no occupant to shove, ends
        // the dash on the node before it.
        if (occupant == nullptr || blocker == nullptr || !occupant->isMoveable) {
            break;
        }
        std::vector<PathNode*> sides = next->PerpendicularNodesFrom(from);
        // Shuffled so that the blocker does not go to the same side each time when more than one
        // is free.
        ListExtensions::Shuffle(sides);
        PathNode* aside = nullptr;
        for (PathNode* side : sides) {
            if (side->IsAvailableSpace()) {
                aside = side;
                break;
            }
        }
        auto* movement = blocker->GetComponent<RoguelikeMovementController>();
        if (aside == nullptr || movement == nullptr) {
            break;
        }
        // A refused move is swallowed here because the grid gives the answer: the test below reads
        // the node right after the call, not the promise. It therefore counts on SetIndex freeing
        // the node during the call; if that came later, each shove would look like a failure.
        movement->SetIndex(aside->Index(), false, MoveSpeed, 0)
            .Catch([](const std::exception_ptr&) {});
        if (next->IsOccupied()) {
            // It did not budge after all: the dash stops short of it.
            break;
        }
        // Only a blocker that really gave way is hit by the dash. The hit is not waited for, and
        // the path search carries on in the same call.
        if (auto* response = blocker->GetComponent<RoguelikeResponseController>()) {
            response->ApplySkill(*this, source()).Catch([](const std::exception_ptr& error) {
                engine::Debug::LogWarning("A dash's shove ended in failure: " +
                                          engine::ExceptionMessage(error));
            });
        }
        current = next;
    }
    return current;
}

engine::Promise<void> Dash::HitEffect(engine::GameObject& target) {
    SpawnHitAt(data()->configData->HitAnimation, target, target.transform().position());
    return promiseTimer().WaitFor(NormalAttack::HitEffectSeconds);
}

SkillResult Dash::Apply(engine::GameObject& target) {
    return CalculatePhyDmg(target);
}

// DualHit

int DualHit::PhyLifeStealPct() const {
    // Life steal comes from the skill's data, so a change to Factor3 alters the healing and not
    // the damage of the cuts.
    return data()->Factor3();
}

engine::Promise<void> DualHit::Cast() {
    BaseCast();
    engine::GameObject* user = source();
    // SwingCast numbers its swings from 0, so 0 is the first cut and 1 the second; the cast ends
    // with the second.
    return CatchCastFailure(SwingCast(*this, 2, BetweenCutsSeconds, [user](int n) {
        return SkillSwing(user, n == 0 ? FirstCut : SecondCut);
    }));
}

engine::Promise<void> DualHit::HitEffect(engine::GameObject& target) {
    PlayHit(target);
    return EndHitEffect(*this, target);
}

void DualHit::PlayHit(engine::GameObject& target) {
    engine::GameObject* aim = this->target();
    SpawnHitAt(data()->configData->HitAnimation, target,
               (aim != nullptr ? *aim : target).transform().position());
    // The sound is the struck one's own weapon; one with none to speak of sounds a punch.
    PlayWeaponHit(aim, aim);
}

// SweepAway

engine::Promise<void> SweepAway::Cast() {
    BaseCast();
    engine::GameObject* user = source();
    auto chain =
        promiseTimer()
            .WaitFor(LeadInSeconds)
            .Then([this, user]() {
                PathNode* from = NodeOf(user);
                // The node the target stands on now is preferred to the one aimed at, because it
                // may have moved during the lead-in. The aimed node serves when the target has no
                // node of its own.
                PathNode* aim = NodeOf(target());
                if (aim == nullptr) {
                    aim = pathNode();
                }
                if (from == nullptr || aim == nullptr) {
                    throw std::logic_error("a sweep needs its caster and its target on the grid");
                }
                const NodeStep main =
                    DominantAxisDirection(from->x() - aim->x(), from->y() - aim->y());
                // The node faced first, then its two flanks.
                struct Sweep {
                    NodeStep main, first, second;
                };
                // Each row holds the main direction and the neighbours on either side of it. A
                // caster at (5, 5) with its target at (5, 7) has differences of (0, -2), so the
                // main step is Up and the sweep also covers UpLeft and UpRight.
                const Sweep sweeps[] = {
                    {&PathNode::Left, &PathNode::UpLeft, &PathNode::DownLeft},
                    {&PathNode::Right, &PathNode::UpRight, &PathNode::DownRight},
                    {&PathNode::Down, &PathNode::DownLeft, &PathNode::DownRight},
                    {&PathNode::Up, &PathNode::UpLeft, &PathNode::UpRight},
                    {&PathNode::UpLeft, &PathNode::Up, &PathNode::Left},
                    {&PathNode::UpRight, &PathNode::Up, &PathNode::Right},
                    {&PathNode::DownRight, &PathNode::Down, &PathNode::Right},
                    {&PathNode::DownLeft, &PathNode::Down, &PathNode::Left},
                };
                for (const Sweep& sweep : sweeps) {
                    if (sweep.main != main) {
                        continue;
                    }
                    for (NodeStep step : {sweep.main, sweep.first, sweep.second}) {
                        // A step can lead off the grid, and a node can be empty; both add nothing
                        // to the targets.
                        PathNode* node = ((*from).*step)();
                        if (engine::GameObject* occupant =
                                node != nullptr ? node->occupiedObject() : nullptr) {
                            targets.emplace_back(occupant);
                        }
                    }
                }
                return promiseTimer().WaitFor(SwingDelaySeconds);
            })
            .Then([this, user]() {
                // The swing's promise is dropped on purpose: the cast ends when the skill is
                // marked done, which Hit takes care of, and not when the clip is over.
                SkillSwing(user, SweepAttack);
                if (user != nullptr) {
                    SpawnHitAt(data()->configData->EffectAnimation, *user,
                               user->transform().position());
                }
                return WaitUntilDone();
            });
    return CatchCastFailure(chain);
}

void SweepAway::Hit() {
    if (!readyToAction()) {
        return;
    }
    // A sweep through empty nodes has nobody to report back, so it is marked done here; otherwise
    // the cast would be left waiting.
    if (targets.empty()) {
        SetDone(true);
        return;
    }
    // The skill may be destroyed before a hit has played out. The callback holds only a weak
    // reference to the token and tests it before it touches `this`.
    auto alive = std::weak_ptr<bool>(alive_);
    auto finish = [this, alive]() {
        if (!alive.expired()) {
            SetDone(true);
        }
    };
    // A copy, so that the loop is not disturbed if applying the skill or marking it done changes
    // the member list.
    const auto swept = targets;
    for (const engine::Handle<engine::GameObject>& entry : swept) {
        engine::GameObject* object = entry.Get();
        auto* response =
            object != nullptr ? object->GetComponent<RoguelikeResponseController>() : nullptr;
        if (response == nullptr) {
            // An entry that is gone, or has no response controller, will never call `finish`, so
            // it marks the skill done itself and the loop goes on to the others.
            SetDone(true);
            continue;
        }
        // Success and failure both lead to `finish`, so a failed hit cannot hold the cast open.
        // With several targets, done is set as soon as the first of them settles.
        response->ApplySkill(*this, source()).Then(finish, [finish](const std::exception_ptr& e) {
            engine::Debug::LogWarning("A sweep's hit ended in failure: " +
                                      engine::ExceptionMessage(e));
            finish();
        });
    }
}

SkillResult SweepAway::Apply(engine::GameObject& target) {
    return CalculatePhyDmg(target);
}

engine::Promise<void> SweepAway::HitEffect(engine::GameObject& target) {
    PlayHit(target);
    return EndHitEffect(*this, target);
}

void SweepAway::PlayHit(engine::GameObject& target) {
    // The effect shows on each struck character, while the sound comes from the skill's aim, so
    // flanking hits sound from there too.
    SpawnHitAt(data()->configData->HitAnimation, target, target.transform().position());
    PlayWeaponHit(this->target(), source());
}

// OneBlow

engine::Promise<void> OneBlow::Cast() {
    engine::GameObject* user = source();
    RoguelikeAnimationController* moves = MovesOf(user);
    // The wind-up effect belongs at the right hand; a user without the controller or the hand
    // object shows it at its own position.
    engine::Handle<engine::GameObject> hand =
        moves != nullptr && moves->rightHand.Get() != nullptr ? moves->rightHand.Get() : user;
    engine::Handle<RoguelikeAbilityController> ability =
        user != nullptr ? user->GetComponent<RoguelikeAbilityController>() : nullptr;
    BaseCast();
    auto chain = promiseTimer()
                     .WaitFor(LeadInSeconds)
                     .Then([this]() { return promiseTimer().WaitFor(SwingDelaySeconds); })
                     .Then([this, user, hand]() {
                         engine::GameObject* at = hand.Get();
                         const std::string& effect = data()->configData->EffectAnimation;
                         if (user != nullptr && at != nullptr && !effect.empty()) {
                             // SpawnEffect wants an offset from the user, not a world position.
                             // With the user at (2, 0, 2) and the hand at (2.5, 1, 2) it is (0.5,
                             // 1, 0).
                             SpawnEffect(effect, *user,
                                         at->transform().position() - user->transform().position());
                         }
                         return promiseTimer().WaitFor(WindUpSeconds);
                     })
                     .Then([this, user]() {
                         PlainSwing(user);
                         return WaitUntilDone();
                     })
                     .Then([ability]() {
                         RoguelikeAbilityController* own = ability.Get();
                         if (own == nullptr || own->ability() == nullptr) {
                             return engine::Promise<void>::Resolved();
                         }
                         // The price of the blow is all HP but one: at 40 HP it asks for 39
                         // damage, at 1 HP for 0. It has to follow the wait until done, because
                         // CalculatePhyDmg reads the caster's HP and an earlier payment would lose
                         // the bonus for full health.
                         return own->TakeDamage(own->HP() - 1, false, MagicElement::None);
                     });
    return CatchCastFailure(chain);
}

// Hands CalculateDmg its own formula, which differs by the attack value: it is doubled while the
// caster is at full health.
SkillResult OneBlow::CalculatePhyDmg(engine::GameObject& obj) {
    return CalculateDmg(obj, [this](ICharacter& user, ICharacter& target, bool crit, float ratio) {
        const ExtraStats& mine = user.GetExtraStats();
        // The division drops the fraction: 100 of 100 HP gives 1 + 1 = 2, 99 of 100 gives 0 + 1 =
        // 1. An attack of 50 therefore counts as 100 or as 50, with nothing in between. A maximum
        // of 0 skips the division and counts as 1.
        const int maxHP = user.GetMaxHP();
        // Whole at full health, plain below it.
        const int fullness = (maxHP > 0 ? user.GetHP() / maxHP : 0) + 1;
        return Damage(user, target, crit, ratio, user.GetPhyAtk() * fullness, data()->Factor1(),
                      target.GetPhyDef(), mine.PhyPenetrationPct, mine.PhyPenetration,
                      target.GetExtraStats().PhyDmgIncreasePct, true);
    });
}

// The melee combinations.
void RegisterMeleeSkills(ClassRegistry<ISkill>& registry) {
    registry.Register<PushBack>("PushBack");
    registry.Register<ContinuousSmash>("ContinuousSmash");
    registry.Register<ContinuousStab>("ContinuousStab");
    registry.Register<Dash>("Dash");
    registry.Register<DualHit>("DualHit");
    registry.Register<SweepAway>("SweepAway");
    registry.Register<OneBlow>("OneBlow");
}

} // namespace vm
