#pragma once

#include "actors/CombatSeams.h"
#include "data/ICharacter.h"
#include "data/SkillConfigData.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Promise.h"
#include "foundation/ClassRegistry.h"
#include "foundation/WeightedRandomizer.h"

#include <memory>
#include <vector>

namespace vm {

class DataManager;
class ISkill;
class SkillData;
class IChannelingAttack;
class ICharacterState;
class ICharacterStatuses;
struct SkillDynamicData;
struct SkillResult;

// The character's data as the scene reaches it: its skills, its turn-start bookkeeping, and
// everything skills do to it (healing, MP, damage through shields and the MP share, elements,
// the break gauge, the survival of a fatal blow). It also rolls its hits and criticals.
class RoguelikeAbilityController : public engine::Component, public ICharacterDataHolder {
public:
    // The item that saves its carrier from a fatal blow.
    static constexpr int AvoidDeadItemId = 54007;

    RoguelikeAbilityController();

    // The database the character's skills and statuses are read from; set before the data.
    const DataManager* database = nullptr;
    // Where skill objects are made by class name.
    const ClassRegistry<ISkill>* skillClasses;
    engine::Handle<ICharacterState> characterController;
    engine::Handle<ICharacterStatuses> statusController;
    engine::Handle<IChannelingAttack> attackController;
    std::vector<RandomWeight<std::shared_ptr<ISkill>>> skills;
    std::vector<std::shared_ptr<SkillData>> userSkills;

    void Awake() override;

    ICharacter* ability() const { return ability_.get(); }
    const std::shared_ptr<ICharacter>& sharedAbility() const { return ability_; }
    // Stores the data and builds the character on it.
    void SetAbility(std::shared_ptr<ICharacter> data);
    void SetCharacterData(std::shared_ptr<ICharacter> data) override {
        SetAbility(std::move(data));
    }

    int HP() const { return ability_->GetHP(); }
    void SetHP(int hp) { ability_->SetHP(hp); }
    int MP() const { return ability_->GetMP(); }
    // Every setting that leaves the MP at 0 fires the empty-MP phase, also when they were 0.
    void SetMP(int mp);
    int MaxHP() const { return ability_->GetMaxHP(); }
    int MaxMP() const { return ability_->GetMaxMP(); }
    bool IsHPFull() const { return MaxHP() == HP(); }
    bool IsMPFull() const { return MaxMP() == MP(); }
    float HPPct() const { return static_cast<float>(HP()) / static_cast<float>(MaxHP()); }

    void Build();
    void BuildStatus();
    void BuildSkills();
    std::shared_ptr<SkillData>
    PrepareSkillData(std::shared_ptr<const SkillConfigData> configData,
                     const std::shared_ptr<SkillDynamicData>& dynamicData, int index, int level);
    // Levels up a known skill, replaces one of the same group, or learns a new one while fewer
    // than five are shown; false when there is no room.
    bool LearnSkill(int weight, const std::shared_ptr<const SkillConfigData>& data);
    void UnlearnSkill(const std::shared_ptr<SkillData>& skillData);
    bool AbleToLearNewSkill() const;
    const std::vector<std::shared_ptr<SkillData>>& GetUserSkills() const { return userSkills; }
    std::shared_ptr<ISkill> GetSkill(int id) const;

    engine::Promise<void> StartTurn();
    engine::Promise<void> Heal(int hp);
    engine::Promise<void> Concentration(int mp);
    engine::Promise<void> TakeDamage(int dmg, bool isCrit, MagicElement element);
    engine::Promise<void> TakeMPDamage(int dmg, bool isCrit);
    engine::Promise<void> TakeBreakValue(int breakValue);
    engine::Promise<void> ProcessSkill(const ISkill& skill, const SkillResult& result,
                                       engine::GameObject* source);

    bool CalculateHit(const ISkill& skill, const RoguelikeAbilityController* enemyController) const;
    float CalculateCritRatio(const RoguelikeAbilityController* enemyController) const;
    bool AvoidDead() const;
    bool ConsumeAvoidDeadItem();

    void Reset();
    void ReloadData();

private:
    bool IsDead() const;
    void ReloadBars();
    // The running skill of the attack controller stops when it may be interrupted.
    void InterruptRunning();
    void RebuildUserSkills();

    std::shared_ptr<ICharacter> ability_;
};

} // namespace vm
