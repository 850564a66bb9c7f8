#pragma once

#include "data/StatusConfigData.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Promise.h"
#include "foundation/ClassRegistry.h"
#include "skills/IStatus.h"
#include "skills/StatusSeams.h"

#include <memory>
#include <string>
#include <vector>

namespace vm {

class ICharacter;
class ISkill;
class IBattleHUD;
class ICharacterUI;
class RoguelikeAbilityController;
class ICharacterState;
struct SkillStatus;
struct StatusDynamicData;

// The statuses of one character: applied, stacked, fired by turn phase, expired, rebuilt from
// the saved record, and the three control flags they set.
class RoguelikeStatusController : public engine::Component, public ICharacterStatuses {
public:
    using TurnPhase = StatusConfigData::TurnPhase;

    RoguelikeStatusController();

    std::vector<std::unique_ptr<IStatus>> status;
    engine::Handle<ICharacterState> characterController;
    engine::Handle<RoguelikeAbilityController> abilityController;
    bool skipMove = false;
    bool skipAttack = false;
    bool invisible = false;
    // Where status objects are made by class name.
    const ClassRegistry<IStatus>* statusClasses;

    void Awake() override;
    // The statuses' own waits run on the holder's game time.
    void Update() override;

    void AddStatus(std::shared_ptr<const StatusConfigData> configData,
                   std::shared_ptr<StatusDynamicData> dynamicData, bool addToAbility);
    void AddStatus(const std::shared_ptr<StatusData>& statusData, bool addToAbility);
    void RemoveStatus(IStatus& held, bool force);
    void CancelStatus(const StatusConfigData& configData, bool force);
    bool StatusExists(const StatusConfigData& configData) const;
    bool ContainStatus(int statusId) const;
    bool ContainStatus(const StatusConfigData& configData) const {
        return StatusExists(configData);
    }

    void StatusTrigger(TurnPhase phase);
    engine::Promise<void> StartTurn();
    void EndTurn();
    void EmptyMPTrigger() override;
    void AttackTriger();
    void HitTriger();
    void NonEndTrunSkillTriger();
    void ResetCharacterController();

    void ApplyActiveStatus(const ISkill& skill) override;
    void ApplyPassiveStatus(const ISkill& skill) override;
    void RemovePassiveStatus(const ISkill& skill) override;
    void HandleCounterStatus(const std::vector<int>& counter);
    void BudilAllStatus() override;
    void ReduceDmgShield(int dmg) override;
    engine::Promise<void> BreakAction() override;
    void Dead();
    std::vector<std::string> AttackEffect() const;
    std::vector<int> AttackEnhancementStatus() const;
    void ReloadData();

private:
    ICharacter* Character() const;
    IStatus* FindFirst(int statusId) const;
    // A new saved part for a status a skill gives, added and recorded, then its counters.
    void AddFromSkill(const SkillStatus& entry, int level, int turns, int stacks, bool persistent);
    // The held statuses as they are now, for walks that remove some.
    std::vector<IStatus*> Snapshot() const;
};

} // namespace vm
