/*
 * Runs the boss skills that affect an area of the dungeon grid. Each Cast returns a chain of timed
 * steps on the skill's promise timer, with failures passed through CatchCastFailure. Earthquake,
 * Gluttony, DrainMana and Fear measure from the boss's own tile through UserNode and
 * OccupantsAround, while JumpStrike centres on its target and strikes from Shoot, outside the cast
 * chain. Earthquake also splits its work: Cast picks the targets, and Hit delivers the blow and
 * lets the cast finish. The steps capture the skill by pointer, so it has to outlive the chains it
 * starts.
 */
#include "skills/BossAreaSkills.h"

#include "actors/RoguelikeAbilityController.h"
#include "actors/RoguelikeAnimationController.h"
#include "actors/RoguelikeCharacterController.h"
#include "actors/RoguelikeMovementController.h"
#include "actors/RoguelikeResponseController.h"
#include "actors/RoguelikeSummonController.h"
#include "dungeon/MapObject.h"
#include "dungeon/PathNode.h"
#include "dungeon/RoguelikeMapController.h"
#include "engine/Engine.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "foundation/ListExtensions.h"
#include "foundation/Utils.h"
#include "skills/BossStrikeSkills.h"
#include "skills/EffectSpawn.h"
#include "skills/RoguelikeStatusController.h"
#include "skills/SkillClasses.h"

#include <cmath>
#include <memory>
#include <stdexcept>

namespace vm {

namespace {

// Looks the grid up by object name on each call and gives null when the object or its controller
// is absent.
RoguelikeMapController* TheMap() {
    engine::GameObject* grid = engine::Find(RoguelikeMapController::ObjectName);
    return grid != nullptr ? grid->GetComponent<RoguelikeMapController>() : nullptr;
}

// The tile the user stands on, and the grid it belongs to; a user off the grid has no area.
PathNode& UserNode(const BasicSkill& skill) {
    engine::GameObject* user = skill.source();
    PathNode* node = user != nullptr ? CurrentNodeOf(*user) : nullptr;
    if (node == nullptr || TheMap() == nullptr) {
        throw std::logic_error("the user of skill " + std::to_string(skill.data()->ID) +
                               " stands on no tile of the grid");
    }
    return *node;
}

// The live characters within `range` of `centre`, farthest first.
std::vector<engine::GameObject*> OccupantsAround(const PathNode& centre, int range) {
    // Relies on the callers' UserNode(*this) argument, which throws when there is no map. The list
    // is complete before it is returned, so a caller may kill or move characters without
    // disturbing the walk over the tiles.
    std::vector<engine::GameObject*> found;
    for (PathNode* node : TheMap()->FindObjectInRange(centre, range)) {
        if (engine::GameObject* who = node->occupiedObject()) {
            found.push_back(who);
        }
    }
    return found;
}

// An application nobody waits for still reports how it failed.
void ApplyUnawaited(engine::GameObject& to, ISkill& skill, engine::GameObject* user) {
    auto* response = to.GetComponent<RoguelikeResponseController>();
    // A character without a response controller is passed over silently, so one such occupant does
    // not stop the rest of the area from being hit.
    if (response == nullptr) {
        return;
    }
    response->ApplySkill(skill, user).Catch([](const std::exception_ptr& error) {
        engine::Debug::LogWarning("An area hit ended in failure: " +
                                  engine::ExceptionMessage(error));
    });
}

} // namespace

// JumpStrike

engine::Promise<void> JumpStrike::Channeling() {
    BasicSkill::Channeling();
    engine::GameObject* user = source();
    animationController =
        user != nullptr ? user->GetComponent<RoguelikeAnimationController>() : nullptr;
    auto chain = promiseTimer().WaitFor(BossAttack::LeadInSeconds).Then([this]() {
        // A marker that is still alive is kept, so a channel does not stack a second one on it.
        // The target is read after the lead-in, not when the channel starts; with no target there
        // is no marker, but the channel animation still plays.
        if (targetEffect.Get() == nullptr) {
            if (engine::GameObject* aim = target()) {
                targetEffect =
                    &Utils::Instantiate(MarkerPath, &aim->transform(), aim->transform().position());
            }
        }
        return ChannelingAnimation();
    });
    return chain;
}

engine::Promise<void> JumpStrike::ChannelingAnimation() {
    return PlayBossMove(*this, BossMove::Skill3);
}

engine::Promise<void> JumpStrike::Cast() {
    BasicSkill::Cast();
    auto chain = promiseTimer().WaitFor(BossAttack::LeadInSeconds).Then([this]() {
        return PlayBossMove(*this, BossMove::Skill3);
    });
    // The boss rises a little, step by step, and stays up until it is next put on a tile.
    for (int step = 0; step < RiseSteps; ++step) {
        // Ten steps of 0.02 lift the boss by 0.2 in all. Each step is appended to the chain so
        // that it waits for the one before; started side by side, they would turn the slow rise
        // into a single jump.
        chain = chain.Then([this]() {
            if (engine::GameObject* user = source()) {
                engine::Transform& t = user->transform();
                t.SetLocalPosition(t.localPosition() + engine::Vector3(0, RiseStep, 0));
            }
            return promiseTimer().WaitFor(BossAttack::LeadInSeconds);
        });
    }
    chain = chain.Then([this]() { return promiseTimer().WaitFor(BossAttack::LeadInSeconds); });
    return CatchCastFailure(chain);
}

void JumpStrike::Shoot() {
    BasicSkill::Shoot();
    // Strike runs 0.1 s later, so the map is kept in a handle, which Strike tests again before
    // using it.
    mapController = TheMap();
    if (!readyToAction()) {
        return;
    }
    // Copied so that the failure handler can name the skill without reaching through this.
    const int id = data()->ID;
    promiseTimer()
        .WaitFor(StrikeDelaySeconds)
        .Then([this]() {
            Strike();
            return promiseTimer().WaitFor(MarkerLingerSeconds);
        })
        .Then([this]() {
            if (engine::GameObject* marker = targetEffect.Get()) {
                engine::Destroy(*marker);
            }
            targetEffect = nullptr;
        })
        .Catch([id](const std::exception_ptr& error) {
            // The marker stays and serves the next channel of this skill.
            engine::Debug::Log(engine::Format("Skill {0} struck nothing: {1}", id,
                                              engine::ExceptionMessage(error)));
        });
}

// Centres on the tile the target stands on at this moment, which may differ from the one it had
// during the channel. An error thrown here goes to the handler in Shoot and skips both the linger
// and the removal of the marker.
void JumpStrike::Strike() {
    engine::GameObject* aim = target();
    PathNode* centre = aim != nullptr ? CurrentNodeOf(*aim) : nullptr;
    RoguelikeMapController* map = mapController.Get();
    if (centre == nullptr || map == nullptr) {
        throw std::runtime_error("nobody stands on the aimed tile");
    }
    engine::GameObject& user = SkillUser(*this);
    auto* movement = user.GetComponent<RoguelikeMovementController>();
    const int radius = data()->Factor2();
    // A move that is refused or fails costs the boss only its change of place; the blows do not
    // depend on it.
    auto swallow = [](const std::exception_ptr&) {
    };
    for (PathNode* node : map->FindObjectInRange(*centre, radius)) {
        engine::GameObject* struck = node->occupiedObject();
        if (struck == nullptr || !struck->CompareTag("Player")) {
            continue;
        }
        // The blow goes out before movement is considered, so a boss without a movement controller
        // still strikes.
        ApplyUnawaited(*struck, *this, &user);
        if (movement == nullptr) {
            continue;
        }
        if (node == centre) {
            std::vector<PathNode*> free = map->FindAvailableNodeInRange(*centre, radius);
            ListExtensions::Shuffle(free);
            // The landing tile is the second entry of the shuffled list, hence the need for two.
            // Three free tiles give a random one of the three; a single one counts as no room and
            // ends the strike here, after the blow on the centre has gone out.
            if (free.size() < 2) {
                throw std::runtime_error("no room to land around " + centre->Name());
            }
            movement->SetIndex(free[1]->Index(), false, 6, 0).Catch(swallow);
        } else {
            // Refused while the centre is taken, as it is until its occupant falls.
            movement->SetIndex(centre->Index(), false, 6, 0).Catch(swallow);
        }
    }
}

// The lambda runs again after a short delay when the boss has two weapons, so the skill must still
// exist by then.
engine::Promise<void> JumpStrike::HitEffect(engine::GameObject& object) {
    return StrikeHitEffect(*this, object, [this](engine::GameObject& o) { PlayHit(o); });
}

void JumpStrike::PlayHit(engine::GameObject& object) {
    StrikeHit(*this, object);
}

// Earthquake

engine::Promise<void> Earthquake::Cast() {
    NormalAttack::Cast();
    auto chain = promiseTimer()
                     .WaitFor(LeadInSeconds)
                     .Then([this]() { return promiseTimer().WaitFor(SwingDelaySeconds); })
                     .Then([this]() {
                         // Targets are fixed before the swing: a character who leaves the range
                         // during it is still hit, and one who enters is not. Clearing first drops
                         // the targets of an earlier cast. Membership comes from MapObject, not
                         // from the Player tag that JumpStrike and Fear test.
                         targets.clear();
                         for (engine::GameObject* who : OccupantsAround(UserNode(*this), range())) {
                             auto* m = who->GetComponent<MapObject>();
                             if (m != nullptr && m->IsPlayerGroup()) {
                                 targets.emplace_back(who);
                             }
                         }
                         // The move's own promise is dropped. ShakeSeconds sets the pace instead,
                         // so the effect appears 1.4 s after the move starts, whatever the length
                         // of the clip.
                         PlayBossMove(*this, BossMove::Skill2);
                         return promiseTimer().WaitFor(ShakeSeconds);
                     })
                     .Then([this]() {
                         SpawnEffect(data()->configData->EffectAnimation, SkillUser(*this),
                                     engine::Vector3(0, 0, 0));
                         return WaitUntilDone();
                     });
    return CatchCastFailure(chain);
}

// Applies the skill to the characters Cast gathered, then marks it done, which is what the last
// step of Cast waits for. A call while the skill is not ready changes nothing, so it cannot end
// the cast early.
void Earthquake::Hit() {
    if (!readyToAction()) {
        return;
    }
    // Handles are resolved only now, so a character destroyed since Cast chose it is skipped.
    for (const auto& handle : targets) {
        if (engine::GameObject* who = handle.Get()) {
            ApplyUnawaited(*who, *this, source());
        }
    }
    SetDone(true);
}

// Gluttony

engine::Promise<void> Gluttony::Cast() {
    BasicSkill::Cast();
    // One step adds to this total and a later one reads it, both after Cast has returned, so they
    // share a heap integer instead of a local. Summons with 30 and 45 HP make it 75.
    auto heal = std::make_shared<int>(0);
    auto chain =
        promiseTimer()
            .WaitFor(BossAttack::LeadInSeconds)
            .Then([this]() {
                SpawnEffect(data()->configData->EffectAnimation, SkillUser(*this),
                            engine::Vector3(0, 1, 0));
                return PlayBossMove(*this, BossMove::Skill);
            })
            .Then([this]() { return promiseTimer().WaitFor(ChewSeconds); })
            .Then([this, heal]() {
                for (engine::GameObject* who : OccupantsAround(UserNode(*this), range())) {
                    // Only the summon controller decides who is eaten; neither tag nor group is
                    // tested, so the side a summon fights on makes no difference.
                    if (who->GetComponent<RoguelikeSummonController>() == nullptr) {
                        continue;
                    }
                    // The HP has to be read before Dead(false) below, while the summon is still
                    // alive. A summon without an ability controller adds 0 but is eaten all the
                    // same.
                    auto* ability = who->GetComponent<RoguelikeAbilityController>();
                    *heal += ability != nullptr ? ability->HP() : 0;
                    engine::Transform& t = who->transform();
                    t.SetPosition(t.position() + engine::Vector3(0, -SinkDepth, 0));
                    SpawnEffect(data()->configData->HitAnimation, *who,
                                engine::Vector3(0, 2.5f, 0));
                    if (auto* character = who->GetComponent<RoguelikeCharacterController>()) {
                        character->Dead(false);
                    }
                }
                return promiseTimer().WaitFor(DigestSeconds);
            })
            .Then([this, heal]() {
                auto* ability = SkillUser(*this).GetComponent<RoguelikeAbilityController>();
                if (ability != nullptr) {
                    ability->Heal(*heal);
                }
            });
    return CatchCastFailure(chain);
}

// DrainMana

engine::Promise<void> DrainMana::Cast() {
    BasicSkill::Cast();
    auto chain =
        promiseTimer()
            .WaitFor(BossAttack::LeadInSeconds)
            .Then([this]() { return promiseTimer().WaitFor(BossAttack::SwingDelaySeconds); })
            .Then([this]() {
                // Factor1 is a whole percentage. Dividing as float keeps the fraction; integer
                // division would give 0 for values from 0 to 99.
                const float share = static_cast<float>(data()->Factor1()) / 100.0f;
                for (engine::GameObject* who : OccupantsAround(UserNode(*this), range())) {
                    auto* ability = who->GetComponent<RoguelikeAbilityController>();
                    if (ability == nullptr) {
                        continue;
                    }
                    // Rounded down to whole points: 50 per cent of 25 MP is 12.5, so 12 are burnt,
                    // and a character with 1 MP loses nothing.
                    const int burnt =
                        static_cast<int>(std::floor(share * static_cast<float>(ability->MP())));
                    ability->TakeMPDamage(burnt, false);
                    SpawnEffect(data()->configData->HitAnimation, *who, engine::Vector3(0, 0, 0));
                }
                // The mana is already gone when the move starts. DrainSeconds then sets the gap
                // before the effect on the boss, and the cast ends only once the skill is marked
                // done.
                PlayBossMove(*this, BossMove::Skill2);
                return promiseTimer().WaitFor(DrainSeconds);
            })
            .Then([this]() {
                SpawnEffect(data()->configData->EffectAnimation, SkillUser(*this),
                            engine::Vector3(0, 0, 0));
                return WaitUntilDone();
            });
    return CatchCastFailure(chain);
}

// Fear

engine::Promise<void> Fear::Cast() {
    BasicSkill::Cast();
    auto chain = promiseTimer()
                     .WaitFor(BossAttack::LeadInSeconds)
                     .Then([this]() {
                         SpawnEffect(data()->configData->EffectAnimation, SkillUser(*this),
                                     engine::Vector3(0, 1, 0));
                         // Returning the move's promise holds the statuses back until the move has
                         // finished; the steps that drop it go on while the clip still plays.
                         return PlayBossMove(*this, BossMove::Skill);
                     })
                     .Then([this]() {
                         for (engine::GameObject* who : OccupantsAround(UserNode(*this), range())) {
                             auto* status = who->GetComponent<RoguelikeStatusController>();
                             if (status != nullptr && who->CompareTag("Player")) {
                                 // The whole skill is handed over, and the status controller
                                 // applies its active statuses. This is the skill's only effect on
                                 // the character, as Apply returns an empty result.
                                 status->ApplyActiveStatus(*this);
                             }
                         }
                         return promiseTimer().WaitFor(SettleSeconds);
                     });
    return CatchCastFailure(chain);
}

void RegisterBossAreaSkills(ClassRegistry<ISkill>& registry) {
    // The strings are keys separate from the C++ class names, so renaming a class leaves its key
    // unchanged, and a changed key must be changed wherever it is looked up.
    registry.Register<JumpStrike>("JumpStrike");
    registry.Register<Earthquake>("Earthquake");
    registry.Register<Gluttony>("Gluttony");
    registry.Register<DrainMana>("DrainMana");
    registry.Register<Fear>("Fear");
}

} // namespace vm
