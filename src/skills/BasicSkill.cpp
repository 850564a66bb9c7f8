/*
 * Carries one use of a skill from start to done and rolls its damage. Use records the user and the
 * tile, starts the cooldown and hands over to Channeling, which either leaves the rest to
 * StartTurn or goes straight to Cast. Cast arms readyToAction_, without which Shoot and Hit do
 * nothing, and done_ is the flag WaitUntilDone polls. The waits sit in the skill's own timer,
 * which Update advances, and a component placed on the user drops them when that user goes.
 */
#include "skills/BasicSkill.h"

#include "actors/RoguelikeAbilityController.h"
#include "actors/RoguelikeResponseController.h"
#include "dungeon/PathNode.h"
#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "foundation/PoolManager.h"
#include "foundation/Utils.h"
#include "skills/CombatRules.h"
#include "skills/RoguelikeStatusController.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace vm {

namespace {

// On a skill's user: the skills it has used, whose waits go with it. Done on destruction rather
// than OnDestroy, which a user that never woke would not see.
class SkillUserWaits : public engine::Component {
public:
    SkillUserWaits() { SkipFrameHooks(); }
    SkillUserWaits(const SkillUserWaits&) = delete;
    SkillUserWaits& operator=(const SkillUserWaits&) = delete;
    ~SkillUserWaits() override {
        // Moved out first, so nothing that runs during a release can alter the list being walked.
        auto used = std::move(skills_);
        for (auto& [alive, skill] : used) {
            // Locking keeps the flag alive, not the skill. The skill's destructor sets the flag to
            // false, so the value is tested as well as the lock before the pointer is used.
            if (auto token = alive.lock(); token != nullptr && *token) {
                skill->ReleaseWaitsOf(gameObject());
            }
        }
    }

    // Creates the component at the user's first skill and lists each skill once, however often it
    // is used.
    static void Keep(engine::GameObject& user, const std::shared_ptr<bool>& alive,
                     BasicSkill& skill) {
        auto* waits = user.GetComponent<SkillUserWaits>();
        if (waits == nullptr) {
            waits = &user.AddComponent<SkillUserWaits>();
        }
        auto& skills = waits->skills_;
        // Expired entries have to go before the address comparison below: a new skill allocated
        // where a dead one stood would otherwise pass for registered, and its waits would not be
        // released with the user.
        skills.erase(std::remove_if(skills.begin(), skills.end(),
                                    [](const auto& entry) { return entry.first.expired(); }),
                     skills.end());
        for (const auto& entry : skills) {
            if (entry.second == &skill) {
                return;
            }
        }
        skills.emplace_back(alive, &skill);
    }

private:
    // The skill is read only while its token lives.
    std::vector<std::pair<std::weak_ptr<bool>, BasicSkill*>> skills_;
};

} // namespace

BasicSkill::BasicSkill() = default;

BasicSkill::~BasicSkill() {
    *alive_ = false;
}

// Looked up on the tile at every call, not fixed when the use begins, so the answer can change
// between the cast and the hit. Null when there is no tile.
engine::GameObject* BasicSkill::target() const {
    PathNode* node = pathNode_.Get();
    return node != nullptr ? node->GetSkillTarget() : nullptr;
}

int BasicSkill::range() const {
    return data_->configData->Range;
}

const std::vector<int>& BasicSkill::counterStatus() const {
    return data_->configData->CounterStatus;
}

// The state of the previous use is reset before anything can fail. A user without an ability gets
// a rejected promise, and neither the cooldown nor a wait has started by then.
engine::Promise<void> BasicSkill::Use(engine::GameObject& inSource, PathNode* inPathNode,
                                      bool inSkipAnimation) {
    source_ = &inSource;
    pathNode_ = inPathNode;
    done_ = false;
    readyToAction_ = false;
    skipAnimation = inSkipAnimation;
    targets.clear();
    auto* ability = inSource.GetComponent<RoguelikeAbilityController>();
    if (ability == nullptr || ability->ability() == nullptr) {
        return engine::Promise<void>::Rejected(std::logic_error(
            "the user of skill " + std::to_string(data_->ID) + " has no ability component"));
    }
    data_->StartCooldown(ability->ability()->GetExtraStats());
    SkillUserWaits::Keep(inSource, alive_, *this);
    // No Cast runs on this path, so the skill is armed by hand and both animation events are fired
    // at once. The returned promise waits out UseEndSeconds and does not look at done_.
    if (skipAnimation) {
        readyToAction_ = true;
        Shoot();
        Hit();
        return promiseTimer_.WaitFor(UseEndSeconds);
    }
    auto alive = std::weak_ptr<bool>(alive_);
    return Channeling().Then([this, alive]() {
        // The cast may settle after the skill has been destroyed, and promiseTimer_ is a member,
        // so the token is checked before it is touched.
        if (alive.expired()) {
            return engine::Promise<void>::Resolved();
        }
        return promiseTimer_.WaitFor(UseEndSeconds);
    });
}

// A skill that is channelling after the start resolves here without casting; StartTurn calls Cast
// later. Otherwise the cast follows within the same use.
engine::Promise<void> BasicSkill::Channeling() {
    data_->StartChanneling();
    if (data_->IsChanneling()) {
        return engine::Promise<void>::Resolved();
    }
    return Cast();
}

engine::Promise<void> BasicSkill::Cast() {
    readyToAction_ = true;
    return engine::Promise<void>::Resolved();
}

void BasicSkill::Update() {
    promiseTimer_.Update(engine::Time::deltaTime());
}

void BasicSkill::Shoot() {
    if (readyToAction_) {
        done_ = true;
    }
}

// Does not look at done_, so a Hit that follows Shoot still reaches the target, as the skipped
// animation in Use needs. With nobody on the tile to respond, the use is done at once.
void BasicSkill::Hit() {
    if (!readyToAction_) {
        return;
    }
    engine::GameObject* aim = target();
    auto* response = aim != nullptr ? aim->GetComponent<RoguelikeResponseController>() : nullptr;
    if (response == nullptr) {
        done_ = true;
        return;
    }
    // The use is over once the target has taken the hit, however its processing ended.
    auto alive = std::weak_ptr<bool>(alive_);
    auto finish = [this, alive]() {
        if (!alive.expired()) {
            done_ = true;
        }
    };
    // The same closure serves success and failure. Without the failure branch done_ would stay
    // false and a waiting cast would hang until the watchdog.
    response->ApplySkill(*this, source_.Get())
        .Then(finish, [finish](const std::exception_ptr& error) {
            engine::Debug::LogWarning("A hit ended in failure: " + engine::ExceptionMessage(error));
            finish();
        });
}

// Moves a running channel on by one step and casts in the very call that ends it. A use already
// done, for example by Interrupt, takes no further step.
engine::Promise<void> BasicSkill::StartTurn() {
    if (data_->IsChanneling() && !done_) {
        data_->Channeling();
        if (!data_->IsChanneling()) {
            return Cast();
        }
    }
    return engine::Promise<void>::Resolved();
}

// Has no effect on a skill whose row forbids it. Otherwise done_ both keeps StartTurn from casting
// and lets a pending WaitUntilDone settle at its next check.
void BasicSkill::Interrupt() {
    if (!data_->configData->CanInterrupt) {
        return;
    }
    done_ = true;
    data_->dynamicData->Channeling = 0;
}

// Unlike Interrupt this asks no permission, and it also disarms the skill: an animation event
// arriving afterwards finds readyToAction_ false, so Shoot and Hit here do nothing.
void BasicSkill::Abort() {
    done_ = true;
    readyToAction_ = false;
    data_->dynamicData->Channeling = 0;
}

void BasicSkill::ReleaseWaitsOf(const engine::GameObject& user) {
    engine::GameObject* current = source_.Get();
    // A source that already reads null counts as a match, since no user is left to wait for. If
    // another user has taken up the skill since, its waits stay. Clear comes last because the
    // skill may not survive it.
    if (current == &user || current == nullptr) {
        promiseTimer_.Clear();
    }
}

engine::Promise<void> BasicSkill::WaitUntilDone() {
    return promiseTimer_.WaitUntil([this](const engine::TimeData& time) {
        // Tested before the time limit, so a use that finishes in the frame the limit is reached
        // settles without a warning.
        if (done_) {
            return true;
        }
        if (time.elapsedTime < DoneWatchdogSeconds) {
            return false;
        }
        engine::GameObject* user = source_.Get();
        engine::Debug::LogWarning(engine::Format(
            "Skill {0} of {1} did not finish within {2} s; settled by the watchdog", data_->ID,
            user != nullptr ? user->name : std::string("(gone)"), DoneWatchdogSeconds));
        done_ = true;
        return true;
    });
}

engine::Promise<void> BasicSkill::CatchCastFailure(const engine::Promise<void>& chain) {
    // Copied so that the handler does not need the skill, which may be gone when the chain fails.
    const int id = data_->ID;
    return chain.Catch([id](const std::exception_ptr& error) {
        engine::Debug::Log(
            engine::Format("Skill {0} cast failed: {1}", id, engine::ExceptionMessage(error)));
    });
}

void BasicSkill::PlayStatusAttackEffectHit(engine::GameObject& object) {
    engine::GameObject* user = source_.Get();
    auto* status = user != nullptr ? user->GetComponent<RoguelikeStatusController>() : nullptr;
    if (status == nullptr) {
        return;
    }
    for (const std::string& path : status->AttackEffect()) {
        engine::GameObject& effect = PoolManager::SpawnObject(path, &object);
        effect.transform().SetPosition(object.transform().position() + engine::Vector3(0, 1, 0));
    }
}

void BasicSkill::PlaySound(engine::GameObject* object, const std::string& path) {
    if (object == nullptr || path.empty()) {
        return;
    }
    if (auto* audio = object->GetComponent<engine::AudioSource>()) {
        audio->PlayOneShot(Utils::Instantiate<engine::AudioClip>(path));
    }
}

// Throws when either side lacks an ability. A miss returns before the critical roll and before the
// action is called.
SkillResult BasicSkill::CalculateDmg(engine::GameObject& obj, const DamageAction& action) {
    engine::GameObject* user = source_.Get();
    auto* mine = user != nullptr ? user->GetComponent<RoguelikeAbilityController>() : nullptr;
    auto* theirs = obj.GetComponent<RoguelikeAbilityController>();
    if (mine == nullptr || theirs == nullptr || mine->ability() == nullptr ||
        theirs->ability() == nullptr) {
        throw std::logic_error("skill " + std::to_string(data_->ID) +
                               " needs an ability component on its user and its target");
    }
    if (!mine->CalculateHit(*this, theirs)) {
        return SkillResult(true);
    }
    // The ratio never falls below 1, and only a value above 1 is a critical: 0.8 becomes 1.0 and
    // is a plain hit, while 1.5 stays 1.5 and is a critical.
    const float ratio = std::max(1.0f, mine->CalculateCritRatio(theirs));
    return action(*mine->ability(), *theirs->ability(), ratio > 1.0f, ratio);
}

SkillResult BasicSkill::Damage(ICharacter& user, ICharacter& target, bool crit, float ratio,
                               int atk, int factor, int def, int penetrationPct, int penetration,
                               int increasePct, bool physical) {
    const CombatRules::DamageInput input{.atk = atk,
                                         .factor = factor,
                                         .def = def,
                                         .penetrationPct = penetrationPct,
                                         .penetration = penetration,
                                         .increasePct = increasePct};
    const int dmg = CombatRules::RollDamage(input, ratio, engine::Random::Source());
    engine::Debug::Log(engine::Format(physical
                                          ? "<color=red>Phy dmg</color> : {0}, critRatio: {1}"
                                          : "<color=blue>Mag dmg</color> : {0}, critRatio: {1}",
                                      dmg, ratio));
    // The rolled figure fills one of the two damage slots and the other is zero: a roll of 12 is
    // passed as 12, 0 when physical and as 0, 12 when magical.
    return SkillResult(PhyLifeStealPct(), crit, physical ? dmg : 0, physical ? 0 : dmg,
                       data_->configData->Range, data_->BreakValue(), &user.GetExtraStats(),
                       &target.GetExtraStats(), &user, &target);
}

// Attack and penetration come from the user, defence and the increase percentage from the target.
// The skill's own share is Factor1 here and Factor2 in the magical twin.
SkillResult BasicSkill::CalculatePhyDmg(engine::GameObject& obj) {
    return CalculateDmg(obj, [this](ICharacter& user, ICharacter& target, bool crit, float ratio) {
        const ExtraStats& mine = user.GetExtraStats();
        return Damage(user, target, crit, ratio, user.GetPhyAtk(), data_->Factor1(),
                      target.GetPhyDef(), mine.PhyPenetrationPct, mine.PhyPenetration,
                      target.GetExtraStats().PhyDmgIncreasePct, true);
    });
}

SkillResult BasicSkill::CalculateMagDmg(engine::GameObject& obj) {
    return CalculateDmg(obj, [this](ICharacter& user, ICharacter& target, bool crit, float ratio) {
        const ExtraStats& mine = user.GetExtraStats();
        return Damage(user, target, crit, ratio, user.GetMagAtk(), data_->Factor2(),
                      target.GetMagDef(), mine.MagPenetrationPct, mine.MagPenetration,
                      target.GetExtraStats().MagDmgIncreasePct, false);
    });
}

} // namespace vm
