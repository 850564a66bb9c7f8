/*
 * Runs the boss strike skills: their timed casts, their hit effects and the wave one of them
 * launches. A cast starts with the BasicSkill part, then chains waits on the skill's own promise
 * timer with an animation move, and ends either when the skill reports itself done or after a set
 * time. Shoot and HitEffect are separate entry points that read the same source, target and config
 * data. Once launched, the wave moves by itself each frame and leads back to its skill through the
 * SkillCarrier filled in at launch. The register functions at the end tie names to these classes
 * and to the wave's template.
 */
#include "skills/BossStrikeSkills.h"

#include "actors/CombatSeams.h"
#include "actors/RoguelikeAnimationController.h"
#include "actors/RoguelikeMovementController.h"
#include "actors/RoguelikeResponseController.h"
#include "dungeon/MapObject.h"
#include "dungeon/PathNode.h"
#include "dungeon/RoguelikeMapController.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Templates.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "foundation/ListExtensions.h"
#include "foundation/Looks.h"
#include "foundation/PoolManager.h"
#include "foundation/Utils.h"
#include "skills/EffectSpawn.h"
#include "skills/SkillCarrier.h"
#include "skills/SkillClasses.h"

#include <cmath>
#include <stdexcept>

namespace vm {

namespace {

// What PlayBossMove needs for a user without the full animation component: the trigger to fire and
// the seconds to wait.
struct MoveInfo {
    const char* trigger;
    float seconds;
};

// Covers the same moves as PlayOn, so a new BossMove needs a case in both switches; otherwise it
// drops to the return after them.
MoveInfo InfoOf(BossMove move) {
    using A = RoguelikeAnimationController;
    switch (move) {
    case BossMove::Attack:
        return {"AttackTrigger", A::BossAttackSeconds};
    case BossMove::Skill:
        return {"Summon", A::BossSkillSeconds};
    case BossMove::Skill2:
        return {"AttackCastTrigger", A::BossSkillSeconds};
    case BossMove::Skill3:
        return {"Jump", A::BossSkill3Seconds};
    case BossMove::Skill4:
        return {"Skill4Trigger", A::BossSkill4Seconds};
    case BossMove::Skill5P2:
        return {"Skill5Run", A::BossSkill5P2Seconds};
    case BossMove::Skill5P3:
        return {"Skill5Hit", A::BossSkill5P3Seconds};
    }
    return {"", 0};
}

engine::Promise<void> PlayOn(RoguelikeAnimationController& a, BossMove move) {
    switch (move) {
    case BossMove::Attack:
        return a.BossAttack();
    case BossMove::Skill:
        return a.BossSkill();
    case BossMove::Skill2:
        return a.BossSkill2();
    case BossMove::Skill3:
        return a.BossSkill3();
    case BossMove::Skill4:
        return a.BossSkill4();
    case BossMove::Skill5P2:
        return a.BossSkill5P2();
    case BossMove::Skill5P3:
        return a.BossSkill5P3();
    }
    // Reached by a value without a case: the caller carries on at once instead of waiting for a
    // clip.
    return engine::Promise<void>::Resolved();
}

// Throws instead of returning null, so callers can use the reference unchecked. Each call reads
// the target afresh, so a later step of a cast sees the target of that moment.
engine::GameObject& TargetOf(const BasicSkill& skill) {
    engine::GameObject* aim = skill.target();
    if (aim == nullptr) {
        throw std::logic_error("skill " + std::to_string(skill.data()->ID) +
                               " has nothing on its tile to aim at");
    }
    return *aim;
}

// The lead-in every boss strike shares: the framework's part, then two short waits.
engine::Promise<void> LeadIn(BasicSkill& skill) {
    // The callback holds the skill by reference, so the skill has to outlive both waits.
    return skill.promiseTimer().WaitFor(BossAttack::LeadInSeconds).Then([&skill]() {
        return skill.promiseTimer().WaitFor(BossAttack::SwingDelaySeconds);
    });
}

// The cast of the strikes that play one boss move and wait for its hit.
engine::Promise<void> SwingAndWait(BasicSkill& skill, BossMove move) {
    // The qualified name bypasses virtual dispatch. A plain skill.Cast() would enter the derived
    // Cast that called this function and recurse without end.
    skill.BasicSkill::Cast();
    auto chain = LeadIn(skill).Then([&skill, move]() {
        // The move's own promise is not waited on: the cast lasts until WaitUntilDone resolves,
        // whatever the length of the clip.
        PlayBossMove(skill, move);
        return skill.WaitUntilDone();
    });
    return chain;
}

} // namespace

// For steps that cannot go on without a user. PlayBossMove and StrikeHitEffect read source()
// themselves because they have a way to continue when it is null.
engine::GameObject& SkillUser(const BasicSkill& skill) {
    engine::GameObject* user = skill.source();
    if (user == nullptr) {
        throw std::logic_error("skill " + std::to_string(skill.data()->ID) + " has no user");
    }
    return *user;
}

// The strike hit effect, twice 0.2 s apart for a boss with two weapons.
engine::Promise<void> StrikeHitEffect(BasicSkill& skill, engine::GameObject& object,
                                      const std::function<void(engine::GameObject&)>& playHit) {
    playHit(object);
    engine::GameObject* user = skill.source();
    auto* looks = user != nullptr ? user->GetComponent<ICharacterAnimation>() : nullptr;
    if (looks != nullptr && looks->IsDualWeapon()) {
        // The object may be destroyed before the second hit, so the callback keeps a handle and
        // looks it up again. playHit is captured by value, since the reference passed in may refer
        // to a temporary that is gone by then.
        engine::Handle<engine::GameObject> aim = &object;
        skill.promiseTimer().WaitFor(BossAttack::SecondHandSeconds).Then([aim, playHit]() {
            if (engine::GameObject* still = aim.Get()) {
                playHit(*still);
            }
        });
    }
    // Counted from the first hit. The second hit runs on a wait of its own and does not lengthen
    // this one.
    return skill.promiseTimer().WaitFor(BossAttack::HitEffectSeconds);
}

void StrikeHit(const BasicSkill& skill, engine::GameObject& object) {
    SpawnEffect(skill.data()->configData->HitAnimation, object, engine::Vector3(0, 1, 0));
}

// Three ways to play a move: no user resolves at once, the full animation component runs its own
// method, and any other user gets the bare trigger and a timed wait.
engine::Promise<void> PlayBossMove(BasicSkill& skill, BossMove move) {
    engine::GameObject* user = skill.source();
    if (user == nullptr) {
        return engine::Promise<void>::Resolved();
    }
    if (auto* full = user->GetComponent<RoguelikeAnimationController>()) {
        return PlayOn(*full, move);
    }
    const MoveInfo info = InfoOf(move);
    if (auto* looks = user->GetComponent<ICharacterAnimation>()) {
        looks->Play(info.trigger);
    }
    // This wait applies even when the user has no animation component at all, so a chain built on
    // the move keeps its timing.
    return skill.promiseTimer().WaitFor(info.seconds);
}

engine::GameObject* SpawnEffectAt(const std::string& path, engine::GameObject& parent,
                                  engine::Vector3 position) {
    try {
        engine::GameObject& effect = PoolManager::SpawnObject(path, &parent);
        // Set after the effect has its parent, so the position given is the final one wherever the
        // parent stands.
        effect.transform().SetPosition(position);
        return &effect;
    } catch (const std::exception& error) {
        engine::Debug::LogWarning("No effect " + path + ": " + error.what());
        // Callers have to accept null here; ChainThump ignores the result.
        return nullptr;
    }
}

// Null both for a character without a movement component and for one whose movement has no node.
// ExecutionSlash then falls back on the skill's own tile.
PathNode* CurrentNodeOf(engine::GameObject& character) {
    auto* movement = character.GetComponent<RoguelikeMovementController>();
    return movement != nullptr ? movement->GetCurrentNode() : nullptr;
}

// BossAttack

engine::Promise<void> BossAttack::Cast() {
    return CatchCastFailure(SwingAndWait(*this, BossMove::Attack));
}

engine::Promise<void> BossAttack::HitEffect(engine::GameObject& object) {
    return StrikeHitEffect(*this, object, [this](engine::GameObject& o) { PlayHit(o); });
}

void BossAttack::PlayHit(engine::GameObject& object) {
    StrikeHit(*this, object);
}

// BossAttackKnight

engine::Promise<void> BossAttackKnight::Cast() {
    BasicSkill::Cast();
    auto chain =
        LeadIn(*this)
            .Then([this]() {
                PlayBossMove(*this, BossMove::Attack);
                // Waits a fixed 0.17 s from the start of the swing where BossAttack would wait for
                // WaitUntilDone, so the flash and the end of the cast do not depend on the hit.
                return promiseTimer().WaitFor(SwingSeconds);
            })
            .Then([this]() {
                engine::GameObject& user = SkillUser(*this);
                SpawnEffect(data()->configData->EffectAnimation, user, engine::Vector3(0, 1, 0));
            });
    return CatchCastFailure(chain);
}

engine::Promise<void> BossAttackKnight::HitEffect(engine::GameObject& object) {
    return StrikeHitEffect(*this, object, [this](engine::GameObject& o) { PlayHit(o); });
}

void BossAttackKnight::PlayHit(engine::GameObject& object) {
    StrikeHit(*this, object);
}

// ChainThump

engine::Promise<void> ChainThump::Cast() {
    // Starts the full boss swing, including the BasicSkill part, and leaves its promise aside. The
    // effect chain below runs beside it with a lead-in of its own, and only that chain's promise
    // is returned.
    BossAttack::Cast();
    // One link: an effect parented to the boss but placed a unit above the target, then a 0.5 s
    // wait. The target is read again for each link, so the effects follow it if it moves.
    auto link = [this](const std::string& path) {
        engine::GameObject& aim = TargetOf(*this);
        SpawnEffectAt(path, SkillUser(*this),
                      aim.transform().position() + engine::Vector3(0, 1, 0));
        return promiseTimer().WaitFor(LinkSeconds);
    };
    // A reference to the skill's config data, not to a local, so the callbacks can use it after
    // Cast has returned. The link lambda is a local and is copied into each callback for the same
    // reason.
    const auto& config = *data()->configData;
    auto chain = LeadIn(*this)
                     .Then([this]() {
                         PlayBossMove(*this, BossMove::Skill3);
                         return promiseTimer().WaitFor(JumpSeconds);
                     })
                     .Then([link, &config]() { return link(config.ChannlingAnimation); })
                     .Then([link, &config]() { return link(config.EffectAnimation); })
                     .Then([link, &config]() { return link(config.ChannlingAnimation); })
                     .Then([this]() {
                         // Comes 0.53 + 3 x 0.5 = 2.03 s after the Skill3 move starts, once the
                         // three links have run.
                         engine::GameObject& aim = TargetOf(*this);
                         SpawnEffect(FinalEffect, aim, engine::Vector3(0, 1, 0));
                         return WaitUntilDone();
                     });
    return CatchCastFailure(chain);
}

engine::Promise<void> ChainThump::HitEffect(engine::GameObject& object) {
    PlayHit(object);
    // ChainThump's own HitEffectSeconds of 0.2 hides the one inherited from BossAttack. There is
    // no second hit here, even for a boss with two weapons.
    return promiseTimer().WaitFor(HitEffectSeconds);
}

void ChainThump::PlayHit(engine::GameObject& object) {
    StrikeHit(*this, object);
}

// CassockCut

engine::Promise<void> CassockCut::Cast() {
    BasicSkill::Cast();
    // No lead-in: the cast lasts as long as the move itself, and the wave leaves separately in
    // Shoot.
    return CatchCastFailure(PlayBossMove(*this, BossMove::Skill4));
}

// Works out the start point and the target's tile before it creates anything, so a missing user,
// target or tile ends in the log below and leaves no wave behind.
void CassockCut::Shoot() {
    BasicSkill::Shoot();
    try {
        engine::GameObject& user = SkillUser(*this);
        engine::GameObject& aim = TargetOf(*this);
        auto* looks = user.GetComponent<ICharacterAnimation>();
        engine::GameObject* point = looks != nullptr ? looks->EffectAnchor() : nullptr;
        // Without an animation component or an effect anchor the wave starts from the user's own
        // position.
        const engine::Vector3 p = (point != nullptr ? *point : user).transform().position();
        auto* aimed = aim.GetComponent<MapObject>();
        PathNode* tile = aimed != nullptr ? aimed->pathNode.Get() : nullptr;
        if (tile == nullptr) {
            throw std::logic_error("the target of skill " + std::to_string(data()->ID) +
                                   " stands on no tile");
        }
        const engine::Vector3 t = tile->TilePosition();
        engine::GameObject& wave = Utils::Instantiate(data()->configData->EffectAnimation);
        // Each carrier has to know the skill, because a struck character is handed only the wave
        // object and finds the skill through it.
        for (SkillCarrier* carrier : wave.GetComponentsInChildren<SkillCarrier>(true)) {
            carrier->skill = this;
        }
        wave.transform().SetPosition(engine::Vector3(p.x, 0, p.z));
        // Height is left out on both ends, so the wave runs level. For p.x = 2 and t.x = 5 on the
        // same row the heading is 3 long and the reach becomes 3.5.
        const engine::Vector3 heading(t.x - p.x, 0, t.z - p.z);
        // With the boss on the target's spot the heading is zero and gives no direction to look
        // in, so the wave keeps the rotation it was created with.
        if (heading.sqrMagnitude() > 0) {
            wave.transform().SetRotation(engine::Quaternion::LookRotation(heading));
        }
        wave.tag = "Skill";
        if (auto* run = wave.GetComponent<SkillWave>()) {
            // On to the far edge of the target's tile, no farther.
            run->reach = heading.magnitude() + 0.5f;
        }
    } catch (const std::exception& error) {
        engine::Debug::Log("Skill " + std::to_string(data()->ID) +
                           " launched nothing: " + error.what());
    }
}

engine::Promise<void> CassockCut::HitEffect(engine::GameObject& object) {
    // Sits half a unit up instead of the full unit of StrikeHit, and plays once whatever weapons
    // the boss holds.
    SpawnEffect(data()->configData->HitAnimation, object, engine::Vector3(0, 0.5f, 0));
    return promiseTimer().WaitFor(HitEffectSeconds);
}

// RageRoar

engine::Promise<void> RageRoar::Cast() {
    BasicSkill::Cast();
    auto chain = LeadIn(*this).Then([this]() {
        // The roar clip and the effect at the boss's feet start together. The cast ends 0.5 s
        // later without waiting for the clip or for a hit.
        PlayBossMove(*this, BossMove::Skill);
        SpawnEffect(data()->configData->EffectAnimation, SkillUser(*this),
                    engine::Vector3(0, 0, 0));
        return promiseTimer().WaitFor(RoarSeconds);
    });
    return CatchCastFailure(chain);
}

// DeathTouch

engine::Promise<void> DeathTouch::Cast() {
    return CatchCastFailure(SwingAndWait(*this, BossMove::Skill3));
}

engine::Promise<void> DeathTouch::HitEffect(engine::GameObject& object) {
    return StrikeHitEffect(*this, object, [this](engine::GameObject& o) { PlayHit(o); });
}

void DeathTouch::PlayHit(engine::GameObject& object) {
    StrikeHit(*this, object);
}

// SilkWrap

engine::Promise<void> SilkWrap::Cast() {
    BasicSkill::Cast();
    engine::GameObject* user = source();
    // Kept for Shoot, which runs later. It is null when there is no user or no full animation
    // component, and Shoot then skips the silk.
    animationController =
        user != nullptr ? user->GetComponent<RoguelikeAnimationController>() : nullptr;
    // A single 0.1 s wait takes the place of the shared lead-in.
    auto chain = promiseTimer().WaitFor(ThrowDelaySeconds).Then([this]() {
        PlayBossMove(*this, BossMove::Skill);
        return WaitUntilDone();
    });
    return CatchCastFailure(chain);
}

void SilkWrap::Shoot() {
    BasicSkill::Shoot();
    if (RoguelikeAnimationController* looks = animationController.Get()) {
        looks->AnimateParticleResource(data()->configData->EffectAnimation, *this,
                                       ParticlePositionType::LEFT_HAND, "Skill", 0, SilkSeconds);
    }
    // The hit follows at once and does not wait for the silk, which is only a visual; it also
    // happens when no silk was drawn.
    Hit();
}

// ExecutionSlash

engine::Promise<void> ExecutionSlash::Cast() {
    BasicSkill::Cast();
    auto chain =
        promiseTimer()
            .WaitFor(BossAttack::LeadInSeconds)
            .Then([this]() { return PlayBossMove(*this, BossMove::Skill5P2); })
            .Then([this]() {
                engine::GameObject& user = SkillUser(*this);
                engine::GameObject& aim = TargetOf(*this);
                SpawnEffect(data()->configData->EffectAnimation, user, engine::Vector3(0, 0, 0));
                PathNode* centre = CurrentNodeOf(aim);
                if (centre == nullptr) {
                    centre = pathNode();
                }
                // Without a map the list of free tiles stays empty and ends in the same error as a
                // target that is hemmed in.
                RoguelikeMapController* map = RoguelikeMapController::Of(*centre);
                std::vector<PathNode*> free = map != nullptr
                                                  ? map->FindAvailableNodeInRange(*centre, 1)
                                                  : std::vector<PathNode*>{};
                if (free.empty()) {
                    throw std::runtime_error("no free tile around " + centre->Name());
                }
                // Shuffling and then taking the front picks one of the free tiles next to the
                // target at random.
                ListExtensions::Shuffle(free);
                auto* movement = user.GetComponent<RoguelikeMovementController>();
                if (movement == nullptr) {
                    throw std::logic_error(user.name + " cannot move");
                }
                // Returning the movement's promise holds back the slash move until the run is
                // over.
                return movement->SetIndex(free.front()->Index(), true, RunSpeed, RunSeconds);
            })
            .Then([this]() {
                PlayBossMove(*this, BossMove::Skill5P3);
                return WaitUntilDone();
            });
    return CatchCastFailure(chain);
}

engine::Promise<void> ExecutionSlash::HitEffect(engine::GameObject& object) {
    return StrikeHitEffect(*this, object, [this](engine::GameObject& o) { PlayHit(o); });
}

void ExecutionSlash::PlayHit(engine::GameObject& object) {
    StrikeHit(*this, object);
}

// Retreat

engine::Promise<void> Retreat::Cast() {
    // Plays the same clip as DeathTouch; no step of the cast moves the boss.
    return CatchCastFailure(SwingAndWait(*this, BossMove::Skill3));
}

PathNode* Retreat::CountStep(PathNode* sourceNode,
                             const std::function<PathNode*(PathNode*)>& func) {
    PathNode* reached = sourceNode;
    for (int step = 0; step < data()->Factor2() && reached != nullptr; ++step) {
        reached = func(reached);
    }
    return sourceNode;
}

// SkillWave

void SkillWave::Update() {
    // Scaled by frame time, so the speed does not depend on the frame rate: at speed 6 and 0.05 s
    // a frame the wave moves 0.3 units.
    const float step = speed * engine::Time::deltaTime();
    transform().Translate(transform().forward() * step);
    travelled_ += step;
    // Looked up every frame. Without a map the wave strikes nobody but still runs its distance and
    // is removed.
    engine::GameObject* grid = engine::Find(RoguelikeMapController::ObjectName);
    auto* map = grid != nullptr ? grid->GetComponent<RoguelikeMapController>() : nullptr;
    if (map != nullptr) {
        const engine::Vector3 local =
            map->transform().InverseTransformPoint(transform().position());
        // Turns the position in the map's space into the nearest grid cell: local.x 2.4 with
        // offset.x 3 gives 5.4, which is cell 5. The offset is two-dimensional, so its y goes with
        // the world's z.
        const GridIndex at(static_cast<int>(std::lround(local.x + map->offset.x)),
                           static_cast<int>(std::lround(local.z + map->offset.y)));
        PathNode* node = map->PathNodeIndex(at);
        engine::GameObject* struck = node != nullptr ? node->GetLiveCharacter() : nullptr;
        if (struck != nullptr) {
            if (auto* response = struck->GetComponent<RoguelikeResponseController>()) {
                // Passes the wave itself, whose SkillCarrier leads the response to the skill.
                response->OnSkillHit(gameObject());
            }
        }
    }
    // Checked after the strike, so the tile reached in the last frame still counts. The queue
    // check keeps the wave from being destroyed twice if it is already on its way out.
    if (travelled_ >= reach && !gameObject().IsDestroyQueued()) {
        engine::Destroy(gameObject());
    }
}

void RegisterBossSkillTemplates(engine::Templates& templates) {
    // Replaces the plain template of the wave's look, whichever was registered first.
    templates.Register(SkillWave::TemplatePath, [](engine::GameObject& object) {
        if (Looks::Find(SkillWave::TemplatePath) != nullptr) {
            Looks::Apply(object, SkillWave::TemplatePath);
        }
        // CassockCut::Shoot looks for both components: the carrier to attach the skill, the wave
        // to set its reach. Without SkillWave the object would stay where it was placed.
        object.AddComponent<SkillCarrier>();
        object.AddComponent<SkillWave>();
    });
}

// The keys are plain strings, independent of the class names, so renaming a class does not change
// the name it is created by.
void RegisterBossStrikeSkills(ClassRegistry<ISkill>& registry) {
    registry.Register<BossAttack>("BossAttack");
    registry.Register<BossAttackKnight>("BossAttackKnight");
    registry.Register<ChainThump>("ChainThump");
    registry.Register<CassockCut>("CassockCut");
    registry.Register<RageRoar>("RageRoar");
    registry.Register<DeathTouch>("DeathTouch");
    registry.Register<SilkWrap>("SilkWrap");
    registry.Register<ExecutionSlash>("ExecutionSlash");
    registry.Register<Retreat>("Retreat");
}

} // namespace vm
