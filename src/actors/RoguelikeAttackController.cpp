/*
 * Turns an attack on a tile into one running skill: Attack picks the skill, UseSkill charges its
 * MP, turns the character and starts it, and the returned promise yields the skill once its use is
 * over. Animation events, turn starts, interruption and abort then act on runningSkill, which
 * UseSkill sets just as the skill starts. selectedSkill is a choice for one use, made by
 * SelectSkill and dropped when that use settles. Awake has to find the sibling components before
 * Start can look up the default skills.
 */
#include "actors/RoguelikeAttackController.h"

#include "actors/CombatSeams.h"
#include "actors/MapObjectInterpolateController.h"
#include "actors/RoguelikeAbilityController.h"
#include "data/PercentMath.h"
#include "data/SkillData.h"
#include "dungeon/PathNode.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Math.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "skills/ISkill.h"
#include "skills/RoguelikeStatusController.h"

#include <stdexcept>

namespace vm {

using SkillPromise = engine::Promise<std::shared_ptr<ISkill>>;

void RoguelikeAttackController::Awake() {
    characterController = GetComponent<ICharacterState>();
    abilityController = GetComponent<RoguelikeAbilityController>();
}

void RoguelikeAttackController::Start() {
    FindDefaultSkills();
}

// Without an ability controller the four pointers stay as they are; Attack rejects if the one it
// picks is null.
void RoguelikeAttackController::FindDefaultSkills() {
    RoguelikeAbilityController* ability = abilityController.Get();
    if (ability == nullptr) {
        return;
    }
    interactAction = ability->GetSkill(InteractActionId);
    normalAttack = ability->GetSkill(NormalAttackId);
    bowAttack = ability->GetSkill(BowAttackId);
    magicAttack = ability->GetSkill(MagicAttackId);
}

// A skill that has finished is still updated here, because the end of a use clears selectedSkill
// but leaves runningSkill set.
void RoguelikeAttackController::Update() {
    promiseTimer.Update(engine::Time::deltaTime());
    if (runningSkill) {
        runningSkill->Update();
    }
}

void RoguelikeAttackController::OnAnimationEvent(std::string_view name) {
    if (name == "Shoot") {
        Shoot();
    } else if (name == "Hit") {
        Hit();
    }
}

// The tile decides first: an interactable one takes interactAction even while a skill is selected.
SkillPromise RoguelikeAttackController::Attack(PathNode& pathNode) {
    std::shared_ptr<ISkill> skill;
    if (pathNode.IsInteractable()) {
        skill = interactAction;
    } else if (selectedSkill) {
        skill = selectedSkill;
    } else {
        auto* looks = GetComponent<ICharacterAnimation>();
        const int left = looks != nullptr ? looks->LeftWeapon() : 0;
        const int right = looks != nullptr ? looks->RightWeapon() : 0;
        // The left hand is tested before the right: 4 on the left gives the bow attack even with 6
        // on the right, 0 and 6 give the magic attack, 0 and 0 the normal one.
        skill = left == BowWeapon ? bowAttack : right == StaffWeapon ? magicAttack : normalAttack;
    }
    if (!skill) {
        return SkillPromise::Rejected(
            std::runtime_error(gameObject().name + " has no skill for this attack"));
    }
    return UseSkill(skill, pathNode);
}

SkillPromise RoguelikeAttackController::UseSkill(const std::shared_ptr<ISkill>& skill,
                                                 PathNode& pathNode) {
    RoguelikeAbilityController* ability = abilityController.Get();
    ICharacterState* root = characterController.Get();
    if (ability == nullptr || root == nullptr || ability->ability() == nullptr) {
        return SkillPromise::Rejected(
            std::logic_error(gameObject().name + " cannot use skills: it is not a character"));
    }
    const int distance = root->DistanceBetween(pathNode);
    // Worked out once, so the amount tested against MP is the amount taken.
    const int cost = CalculateCost(*skill);
    // Both limits are inclusive: range 3 reaches distance 3, and 5 MP pay a cost of 5.
    if (skill->range() < distance || ability->MP() < cost) {
        return SkillPromise::Rejected(std::runtime_error("Out of range or no MP"));
    }
    ability->SetMP(ability->MP() - cost);
    if (auto* ui = GetComponent<ICharacterUI>()) {
        ui->ReloadUIStatus();
    }
    if (!pathNode.IsValidFor(skill->data().get())) {
        return SkillPromise::Rejected(std::runtime_error("Not valid for skill"));
    }
    // May be null; the character then starts the skill without turning.
    engine::GameObject* aim = pathNode.GetSkillTarget();
    if (engine::GameObject* gui = engine::Find("GUI")) {
        if (auto* hud = gui->GetComponent<IBattleHUD>()) {
            hud->ShowSkill(*skill, gameObject());
        }
    }
    // A character that was at peace draws its weapons before the skill starts.
    engine::Promise<void> drawn = engine::Promise<void>::Resolved();
    if (auto* looks = GetComponent<ICharacterAnimation>()) {
        drawn = looks->ShowWeapon();
    }
    // The steps below can run after this call has returned, so they hold handles and test the
    // character again; the shared pointer keeps the skill alive meanwhile.
    engine::Handle<RoguelikeAttackController> self = this;
    engine::Handle<PathNode> node = &pathNode;
    auto start = [self, node, skill, drawn]() -> engine::Promise<void> {
        return drawn.Then([self, node, skill]() -> engine::Promise<void> {
            RoguelikeAttackController* me = self.Get();
            if (me == nullptr) {
                return engine::Promise<void>::Resolved();
            }
            // Set before Use, so that an animation event raised while the skill starts already
            // finds it.
            me->runningSkill = skill;
            return skill->Use(me->gameObject(), node.Get(), false);
        });
    };
    engine::Promise<void> use;
    // A skill on oneself needs no facing and does not call AttackTriger on the status controller.
    if (skill->GetTarget() == SkillData::SkillTarget::SELF) {
        use = start();
    } else {
        if (auto* status = GetComponent<RoguelikeStatusController>()) {
            status->AttackTriger();
        }
        auto* turn = GetComponent<MapObjectInterpolateController>();
        engine::Promise<void> facing = turn != nullptr && aim != nullptr
                                           ? turn->SetLookAt(aim->transform().position())
                                           : engine::Promise<void>::Resolved();
        use = facing.Then(start);
    }
    // Success and failure both drop the selection, so the next attack falls back to the weapon's
    // skill. The rejections further up return before this point and leave the selection in place.
    auto clear = [self]() {
        if (RoguelikeAttackController* me = self.Get()) {
            me->selectedSkill = nullptr;
        }
    };
    return use.Then(
        [clear, skill]() {
            clear();
            return skill;
        },
        [clear](const std::exception_ptr& error) -> std::shared_ptr<ISkill> {
            clear();
            // Rethrown so that the caller still sees the rejection; returning normally here would
            // turn it into a success.
            std::rethrow_exception(error);
        });
}

// The percentage comes off first, then the flat amount: cost 10 with CostReducePct 25 and
// CostReduce 2 gives 7.5, floored to 7, then 5. Scroll skills cost nothing, and without ability
// data the plain cost stands.
int RoguelikeAttackController::CalculateCost(const ISkill& skill) const {
    if (skill.fromScroll()) {
        return 0;
    }
    int c = skill.cost();
    const RoguelikeAbilityController* ability = abilityController.Get();
    if (ability == nullptr || ability->ability() == nullptr) {
        return c;
    }
    const ExtraStats& mine = ability->ability()->GetExtraStats();
    if (mine.CostReducePct != 0) {
        const float x =
            (1.0f - static_cast<float>(mine.CostReducePct) / 100.0f) * static_cast<float>(c);
        // Rounds down for a reduction that leaves more than 1, otherwise up. Cost 3 at 90 percent
        // leaves about 0.3 and becomes 1, so the percentage alone reaches 0 only from 100 up; a
        // negative percentage of -25 turns 10 into 12.5 and then 13.
        c = mine.CostReducePct >= 1 && x > 1.0f ? engine::Mathf::FloorToInt(x)
                                                : engine::Mathf::CeilToInt(x);
    }
    if (mine.CostReduce != 0) {
        c = c - mine.CostReduce;
    }
    // A reduction above the whole cost makes the skill free, never a gain of MP.
    return std::max(c, 0);
}

// Covers cooldown and MP only; range and the tile are tested in UseSkill, which does not look at
// the cooldown.
bool RoguelikeAttackController::AbleToUse(const ISkill& skill) const {
    if (skill.cooldown()) {
        return false;
    }
    const RoguelikeAbilityController* ability = abilityController.Get();
    return ability != nullptr && ability->MP() >= CalculateCost(skill);
}

// Null data cancels the current selection.
void RoguelikeAttackController::SelectSkill(const std::shared_ptr<SkillData>& skillData) {
    RoguelikeAbilityController* ability = abilityController.Get();
    if (!skillData || ability == nullptr) {
        selectedSkill = nullptr;
        return;
    }
    std::shared_ptr<ISkill> skill = ability->skillClasses->Create(skillData->configData->Class);
    // The data goes in before the skill is selected, since UseSkill reads range, cost and target
    // from it.
    skill->SetData(skillData);
    selectedSkill = std::move(skill);
}

engine::Promise<void> RoguelikeAttackController::StartTurn() {
    if (!runningSkill) {
        return engine::Promise<void>::Resolved();
    }
    engine::Handle<RoguelikeAttackController> self = this;
    std::shared_ptr<ISkill> skill = runningSkill;
    return skill->StartTurn().Then([self, skill]() {
        RoguelikeAttackController* me = self.Get();
        if (me != nullptr && skill->IsChanneling()) {
            // Not returned to the chain, so the turn start does not wait for the channelling
            // animation; the empty Catch absorbs its failure.
            me->ResumeChanneling().Catch([](const std::exception_ptr&) {});
        }
    });
}

// Death overrides the skill's own answer; a missing character state counts as alive.
bool RoguelikeAttackController::IsChanneling() const {
    const ICharacterState* root = characterController.Get();
    if ((root != nullptr && root->IsDead()) || !runningSkill) {
        return false;
    }
    return runningSkill->IsChanneling();
}

engine::Promise<void> RoguelikeAttackController::ResumeChanneling() {
    return runningSkill ? runningSkill->ChannelingAnimation() : engine::Promise<void>::Resolved();
}

void RoguelikeAttackController::InterruptChanneling() {
    if (runningSkill) {
        runningSkill->Interrupt();
    }
}

void RoguelikeAttackController::AbortRunningSkill() {
    if (runningSkill) {
        runningSkill->Abort();
    }
}

void RoguelikeAttackController::Shoot() {
    engine::Debug::Log("Shoot");
    if (runningSkill) {
        runningSkill->Shoot();
    }
}

void RoguelikeAttackController::Hit() {
    engine::Debug::Log("Hit");
    if (runningSkill) {
        runningSkill->Hit();
    }
}

} // namespace vm
