/*
 * Variations on the common enemy turn: bosses tie their skills to remaining health, a passive
 * monster holds back until it has been hit often enough, and a chest monster does nothing while it
 * can still be interacted with. They replace single steps of EnemyAI and leave target checks,
 * range tests and the running of plans to it.
 */
#include "actors/MonsterAIs.h"

#include "actors/AISeams.h"
#include "actors/RoguelikeAbilityController.h"
#include "actors/RoguelikeAttackController.h"
#include "actors/RoguelikeCharacterController.h"
#include "dungeon/ChestMonsterInteraction.h"
#include "dungeon/MapObject.h"
#include "dungeon/MapSeams.h"
#include "engine/GameObject.h"
#include "foundation/WeightedRandomizer.h"
#include "skills/ISkill.h"

#include <vector>

namespace vm {

// A missing ability or a maximum of zero counts as a met condition, so the skill isn't held back.
// With a condition of 30 and a maximum of 100, 30 HP passes (3000 <= 3000) and 31 doesn't; the
// wide type keeps the products from overflowing.
bool BossAI::HPAtMost(int condition) const {
    RoguelikeAbilityController* ability = abilityController.Get();
    if (ability == nullptr || ability->ability() == nullptr || ability->MaxHP() <= 0) {
        return true;
    }
    // In whole numbers: a float quotient puts 30 of 100 HP a hair above 30 %.
    return static_cast<long long>(ability->HP()) * 100 <=
           static_cast<long long>(condition) * ability->MaxHP();
}

std::shared_ptr<ISkill> BossAI::PickSkill() {
    return PickSkillWhere([this](const RandomWeight<std::shared_ptr<ISkill>>& entry) {
        return HPAtMost(entry.condition);
    });
}

engine::Promise<void> BossAI::RamdomWalk() {
    return TakeReset();
}

// Unlike PickSkill this asks for neither range nor target, just cooldown and health.
std::shared_ptr<ISkill> SlayerAI::PickBossSkill() {
    RoguelikeAbilityController* ability = abilityController.Get();
    if (ability == nullptr) {
        return nullptr;
    }
    std::vector<RandomWeight<std::shared_ptr<ISkill>>> candidates;
    for (const auto& entry : ability->skills) {
        if (entry.obj != nullptr && !entry.obj->cooldown() && HPAtMost(entry.condition)) {
            candidates.push_back(entry);
        }
    }
    if (candidates.empty()) {
        return nullptr;
    }
    return WeightedRandomizer<std::shared_ptr<ISkill>>::From(candidates).TakeOne();
}

void PassiveMonsterAI::Think() {
    if (OwnDead()) {
        return;
    }
    if (!HasValidTarget()) {
        SetAttackTarget(nullptr);
    }
    // With nothing opposing nearby the monster resets, even if it still holds a valid target.
    if (!IsAlert()) {
        plannedAction = Bind(&EnemyAI::TakeReset);
        return;
    }
    if (attackTarget() != nullptr) {
        PlanAttackOrTrace();
        return;
    }
    plannedAction = Bind(&EnemyAI::RamdomWalk);
}

void PassiveMonsterAI::GetHit(const ISkill& /*skill*/, engine::GameObject* source) {
    ++hitCount;
    // Every hit counts, whoever dealt it, but only a valid source becomes the target. With an
    // AttackCount of 3 the first two hits are ignored, and from the third on each valid source
    // takes over as target.
    if (hitCount < AttackCount || !IsValidTarget(source)) {
        return;
    }
    if (auto* bar = GetComponent<IEnemyColorBar>()) {
        bar->SetEnemyColor();
    }
    SetAttackTarget(source);
}

void ChestMonsterAI::Start() {
    EnemyAI::Start();
    if (auto* bars = GetComponent<ICharacterBars>()) {
        for (engine::GameObject* bar : {bars->HPBarContainer(), bars->BreakBarContainer()}) {
            if (bar != nullptr) {
                bar->SetActive(false);
            }
        }
    }
}

void ChestMonsterAI::Think() {
    // Returning here leaves plannedAction untouched.
    if (mapObject && mapObject->isInteractable) {
        return;
    }
    EnemyAI::Think();
}

void ChestMonsterAI::GetHit(const ISkill& skill, engine::GameObject* source) {
    EnemyAI::GetHit(skill, source);
    if (auto* interaction = GetComponent<ChestMonsterInteraction>()) {
        interaction->Activate();
    }
}

} // namespace vm
