/*
 * Keeps a character's HP, MP, break gauge and skill list in step with its data, statuses and
 * on-screen bars. SetAbility installs the data and rebuilds the skill entries from its saved
 * records; LearnSkill and UnlearnSkill then change the list. In a fight the attacker's controller
 * rolls hit and critical, and the struck character's ProcessSkill spreads the result over Heal,
 * Concentration, TakeDamage and TakeBreakValue. Values change at once, while the returned promises
 * stand for the reactions that follow. The database has to be set before SetAbility, or the skill
 * list stays empty.
 */
#include "actors/RoguelikeAbilityController.h"

#include "actors/CharacterSeams.h"
#include "data/DataManager.h"
#include "data/PlayerData.h"
#include "data/SkillData.h"
#include "dungeon/MapObject.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "foundation/Utils.h"
#include "skills/CombatRules.h"
#include "skills/ISkill.h"
#include "skills/SkillClasses.h"
#include "skills/SkillResult.h"
#include "skills/StatusSeams.h"

#include <algorithm>

namespace vm {

RoguelikeAbilityController::RoguelikeAbilityController() : skillClasses(&SkillClassRegistry()) {
    SkipFrameHooks();
}

// Each of the three may be absent; the methods below test them before use.
void RoguelikeAbilityController::Awake() {
    characterController = GetComponent<ICharacterState>();
    statusController = GetComponent<ICharacterStatuses>();
    attackController = GetComponent<IChannelingAttack>();
}

void RoguelikeAbilityController::SetAbility(std::shared_ptr<ICharacter> data) {
    ability_ = std::move(data);
    Build();
}

void RoguelikeAbilityController::SetMP(int mp) {
    ability_->SetMP(mp);
    // The value is read back after the write, so what the data really stored decides; the trigger
    // fires on each write that leaves zero, even if it was zero before.
    if (ability_->GetMP() == 0 && statusController) {
        statusController->EmptyMPTrigger();
    }
}

bool RoguelikeAbilityController::IsDead() const {
    return characterController && characterController->IsDead();
}

void RoguelikeAbilityController::ReloadBars() {
    if (auto* ui = GetComponent<ICharacterUI>()) {
        ui->ReloadUIStatus();
    }
}

// Statuses come before skills because preparing a skill applies its passive status on top, and the
// bars come last so that they show the outcome.
void RoguelikeAbilityController::Build() {
    BuildStatus();
    BuildSkills();
    ReloadBars();
}

void RoguelikeAbilityController::BuildStatus() {
    if (statusController) {
        statusController->BudilAllStatus();
    }
}

// Fresh SkillData is made for each record, so pointers taken from GetSkill before a rebuild no
// longer belong to the list. Null records and ids without a configuration are left out.
void RoguelikeAbilityController::BuildSkills() {
    skills.clear();
    userSkills.clear();
    if (database == nullptr) {
        return;
    }
    // PrepareSkillData applies passive statuses, which never touch the skill list; walk a copy
    // all the same.
    const auto saved = ability_->GetSkillDynamicDatas();
    for (const auto& record : saved) {
        if (!record) {
            continue;
        }
        if (auto config = database->FindSkillConfigData(record->SkillId)) {
            PrepareSkillData(config, record, -1, -1);
        }
    }
}

// Wraps one configuration in a skill object and enters it in the list. A negative index appends,
// and an index past the end is cut to the size, so 5 in a list of 3 appends too. Level -1 leaves
// the level SkillData starts with; a skill without a record gets weight and condition 0. Needs a
// database.
std::shared_ptr<SkillData>
RoguelikeAbilityController::PrepareSkillData(std::shared_ptr<const SkillConfigData> configData,
                                             const std::shared_ptr<SkillDynamicData>& dynamicData,
                                             int index, int level) {
    auto data = std::make_shared<SkillData>(*database, std::move(configData), dynamicData);
    if (level != -1) {
        data->SetLevel(level);
    }
    std::shared_ptr<ISkill> skill = skillClasses->Create(data->configData->Class);
    skill->SetData(data);
    const int weight = dynamicData ? dynamicData->Weight : 0;
    const int condition = dynamicData ? dynamicData->Condition : 0;
    RandomWeight<std::shared_ptr<ISkill>> entry(weight, condition, skill);
    if (index < 0) {
        skills.push_back(std::move(entry));
    } else {
        skills.insert(skills.begin() +
                          std::min<std::size_t>(static_cast<std::size_t>(index), skills.size()),
                      std::move(entry));
    }
    if (statusController) {
        statusController->ApplyPassiveStatus(*skill);
    }
    RebuildUserSkills();
    return data;
}

// Hidden skills stay in the full list, but as they are missing here they take up no slot.
void RoguelikeAbilityController::RebuildUserSkills() {
    userSkills.clear();
    for (const auto& entry : skills) {
        if (!entry.obj->data()->configData->HideFromMenu) {
            userSkills.push_back(entry.obj->data());
        }
    }
}

// Three outcomes: a known ID gains a level in place; a skill of the same group is replaced at its
// position, one level higher (level 2 becomes 3); otherwise the skill is appended at level 0 if a
// slot is free. Returns false only when no slot is left.
bool RoguelikeAbilityController::LearnSkill(int /*weight*/,
                                            const std::shared_ptr<const SkillConfigData>& data) {
    // Find first, change afterwards: the list is never changed while it is walked.
    std::shared_ptr<SkillData> sameGroup;
    int position = -1;
    for (std::size_t i = 0; i < skills.size(); ++i) {
        const std::shared_ptr<SkillData>& known = skills[i].obj->data();
        if (known->ID == data->ID) {
            known->Levelup();
            engine::Debug::Log("Skill levelup: " + known->configData->NameCn);
            return true;
        }
        // The search goes on after a group match, because the same ID further down takes
        // precedence and must not lead to a replacement.
        if (!sameGroup && known->SkillGroup() == data->SkillGroup) {
            sameGroup = known;
            position = static_cast<int>(i);
        }
    }
    int level = 0;
    if (sameGroup) {
        level = sameGroup->Level() + 1;
        // sameGroup holds its own reference, so the data outlives its removal here; the new skill
        // then goes in at the position the old one left.
        UnlearnSkill(sameGroup);
    } else if (!AbleToLearNewSkill()) {
        return false;
    }
    std::shared_ptr<SkillData> learnt = PrepareSkillData(data, nullptr, position, level);
    ability_->LearnSkill(position, *learnt);
    return true;
}

void RoguelikeAbilityController::UnlearnSkill(const std::shared_ptr<SkillData>& skillData) {
    ability_->UnlearnSkill(*skillData);
    std::erase_if(userSkills, [&](const auto& s) { return s->ID == skillData->ID; });
    auto it = std::find_if(skills.begin(), skills.end(),
                           [&](const auto& e) { return e.obj->data()->ID == skillData->ID; });
    if (it == skills.end()) {
        return;
    }
    engine::Debug::Log("Skill Unlearnt: " + it->obj->data()->Name);
    if (statusController) {
        statusController->RemovePassiveStatus(*it->obj);
    }
    skills.erase(it);
}

bool RoguelikeAbilityController::AbleToLearNewSkill() const {
    return static_cast<int>(userSkills.size()) < PlayerData::MAX_SKILL_SLOT;
}

std::shared_ptr<ISkill> RoguelikeAbilityController::GetSkill(int id) const {
    for (const auto& entry : skills) {
        if (entry.obj->data()->ID == id) {
            return entry.obj;
        }
    }
    return nullptr;
}

// Regeneration comes before the damage over time and can save the character: at 3 HP, a gain of 5
// and a loss of 6 leave 2, while the other order would reach 0 first.
engine::Promise<void> RoguelikeAbilityController::StartTurn() {
    for (const auto& entry : skills) {
        entry.obj->data()->StartTurn();
    }
    ICharacter& me = *ability_;
    const int hp = CombatRules::PerTurn(me.GetHPRecover(), me.GetHPRecoverPct(), me.GetMaxHP());
    if (hp >= 1 && !IsHPFull()) {
        engine::Debug::Log(engine::Format("HPRegen => {0}", hp));
        Heal(hp);
    }
    const int mp = CombatRules::PerTurn(me.GetMPRecover(), me.GetMPRecoverPct(), me.GetMaxMP());
    if (mp >= 1 && !IsMPFull()) {
        engine::Debug::Log(engine::Format("MPRegen => {0}", mp));
        Concentration(mp);
    }
    // These stats count as damage when negative, hence the sign: -6 becomes a hit of 6. It goes in
    // without an element, so shield and MP can soak it up.
    const int dmg = -CombatRules::PerTurn(me.GetHPDamage(), me.GetHPDamagePct(), me.GetMaxHP());
    if (dmg >= 1) {
        engine::Debug::Log(engine::Format("HPDmg => {0}", dmg));
        return TakeDamage(dmg, false, MagicElement::None);
    }
    return engine::Promise<void>::Resolved();
}

engine::Promise<void> RoguelikeAbilityController::Heal(int hp) {
    if (IsDead()) {
        return engine::Promise<void>::Resolved();
    }
    // The floating number shows the heal after efficiency, even if less HP was missing.
    const int healed = CombatRules::HealAmount(hp, ability_->GetExtraStats().HealEfficiencyPct);
    SetHP(HP() + healed);
    if (auto* ui = GetComponent<ICharacterUI>()) {
        ui->CreateHeal(healed);
    }
    ReloadBars();
    return engine::Promise<void>::Resolved();
}

engine::Promise<void> RoguelikeAbilityController::Concentration(int mp) {
    if (IsDead()) {
        return engine::Promise<void>::Resolved();
    }
    SetMP(MP() + mp);
    if (auto* ui = GetComponent<ICharacterUI>()) {
        ui->CreateMPDamage(mp, false);
    }
    ReloadBars();
    return engine::Promise<void>::Resolved();
}

// Damage without an element meets the shield first, then is split between MP and HP; elemental
// damage goes straight to HP. If the shield takes 4 of 10, the remaining 6 are split.
engine::Promise<void> RoguelikeAbilityController::TakeDamage(int dmg, bool isCrit,
                                                             MagicElement element) {
    auto* map = GetComponent<MapObject>();
    if (IsDead() || (map != nullptr && !map->isDamageable)) {
        return engine::Promise<void>::Resolved();
    }
    ICharacterUI* ui = GetComponent<ICharacterUI>();
    if (element == MagicElement::None) {
        const int shield = ability_->GetDmgShield();
        int rest = dmg;
        if (shield >= 1) {
            const int absorbed = CombatRules::ShieldAbsorbs(dmg, shield);
            ability_->GetExtraStats().DmgShield -= absorbed;
            if (statusController) {
                statusController->ReduceDmgShield(absorbed);
            }
            if (ui != nullptr) {
                ui->CreateShieldDamage(absorbed);
            }
            rest = dmg - absorbed;
        }
        const CombatRules::PoolSplit split = CombatRules::SplitBetweenMPAndHP(
            rest, MP(), ability_->GetDmgAbsMPPct(), ability_->GetDmgAbsMPFactor());
        if (split.mp >= 1) {
            SetMP(MP() - split.mp);
            if (ui != nullptr) {
                ui->CreateMPDamage(split.mp, isCrit);
            }
        }
        if (split.hp >= 1) {
            SetHP(HP() - split.hp);
            if (ui != nullptr) {
                ui->CreateHPDamage(split.hp, isCrit);
            }
        }
    } else if (dmg >= 1) {
        SetHP(HP() - dmg);
        if (ui != nullptr) {
            ui->CreateElementDamage(dmg, element);
        }
    }
    // The chance is rolled first, and the item is used up only if that fails. At 1 HP the
    // character then takes the ordinary hit reaction instead of dying.
    if (HP() <= 0 && (AvoidDead() || ConsumeAvoidDeadItem())) {
        SetHP(1);
    }
    ReloadBars();
    engine::Promise<void> reaction;
    if (HP() > 0) {
        auto* looks = GetComponent<ICharacterAnimation>();
        reaction = looks != nullptr ? looks->GetHit() : engine::Promise<void>::Resolved();
    } else {
        reaction = characterController ? characterController->Dead(false)
                                       : engine::Promise<void>::Resolved();
    }
    // The reaction may outlast the character, so the callback holds a handle and does nothing once
    // the controller is gone.
    engine::Handle<RoguelikeAbilityController> self = this;
    return reaction.Then([self]() {
        if (RoguelikeAbilityController* me = self.Get()) {
            me->InterruptRunning();
        }
    });
}

// MP stops at 0 but the text shows the full amount: 8 damage against 5 MP leaves 0 and shows 8.
engine::Promise<void> RoguelikeAbilityController::TakeMPDamage(int dmg, bool isCrit) {
    SetMP(std::max(0, MP() - dmg));
    if (auto* ui = GetComponent<ICharacterUI>()) {
        ui->CreateMPDamage(dmg, isCrit);
    }
    return engine::Promise<void>::Resolved();
}

engine::Promise<void> RoguelikeAbilityController::TakeBreakValue(int breakValue) {
    if (IsDead() || !ability_->IsBreakable()) {
        return engine::Promise<void>::Resolved();
    }
    // A break happens when the gauge reaches its point; a broken character is not broken
    // again by every later hit.
    const bool wasBroken = ability_->GetBreak() >= ability_->GetBreakPoint();
    ability_->SetBreak(ability_->GetBreak() + breakValue);
    ReloadBars();
    engine::Promise<void> chain = engine::Promise<void>::Resolved();
    // At a point of 100, a hit of 20 on a gauge of 90 breaks; the next finds wasBroken set and
    // does not. A player's gauge fills as well but starts no break action.
    if (!wasBroken && ability_->GetBreak() >= ability_->GetBreakPoint() &&
        !gameObject().CompareTag("Player") && statusController) {
        chain = statusController->BreakAction();
    }
    engine::Handle<RoguelikeAbilityController> self = this;
    // Runs with or without a break, so a hit on the gauge alone also interrupts channelling.
    return chain.Then([self]() {
        if (RoguelikeAbilityController* me = self.Get()) {
            me->InterruptRunning();
        }
    });
}

// Runs on the struck character; source is the one who used the skill. A dead target ignores the
// result and a miss only shows its text, so neither leads to statuses, recovery or reflection.
engine::Promise<void> RoguelikeAbilityController::ProcessSkill(const ISkill& skill,
                                                               const SkillResult& result,
                                                               engine::GameObject* source) {
    if (IsDead()) {
        return engine::Promise<void>::Resolved();
    }
    if (result.IsMiss) {
        if (auto* ui = GetComponent<ICharacterUI>()) {
            ui->CreateMiss();
        }
        return engine::Promise<void>::Resolved();
    }
    if (statusController) {
        statusController->ApplyActiveStatus(skill);
    }
    std::vector<engine::Promise<void>> waits;
    RoguelikeAbilityController* user =
        source != nullptr ? source->GetComponent<RoguelikeAbilityController>() : nullptr;
    if (user != nullptr && user->ability() != nullptr) {
        if (result.HPRecover > 0) {
            waits.push_back(user->Heal(result.HPRecover));
        }
        if (result.MPRecover > 0) {
            waits.push_back(user->Concentration(result.MPRecover));
        }
    }
    if (result.MPDmg > 0) {
        if (auto* ui = GetComponent<ICharacterUI>()) {
            ui->CreateMPDamage(result.MPDmg, result.IsCrit);
        }
    }
    // Each part is a separate hit with its own number, so the magic part meets whatever shield the
    // physical one left.
    if (result.PhyDmg > 0) {
        waits.push_back(TakeDamage(result.PhyDmg, result.IsCrit, MagicElement::None));
    }
    if (result.MagDmg > 0) {
        waits.push_back(TakeDamage(result.MagDmg, result.IsCrit, MagicElement::None));
    }
    const std::pair<int, MagicElement> elements[] = {{result.FireDmg, MagicElement::Fire},
                                                     {result.WaterDmg, MagicElement::Water},
                                                     {result.ThunderDmg, MagicElement::Thunder},
                                                     {result.ChaosDmg, MagicElement::Chaos},
                                                     {result.VoidDmg, MagicElement::Void}};
    for (const auto& [value, element] : elements) {
        if (value > 0) {
            waits.push_back(TakeDamage(value, false, element));
        }
    }
    if (result.BreakValue > 0) {
        waits.push_back(TakeBreakValue(result.BreakValue));
    }
    if (user != nullptr && user->ability() != nullptr) {
        for (int reflected : {result.PhyDmgReflection, result.MagDmgReflection}) {
            if (reflected > 0) {
                // Reflected damage calls TakeDamage directly, so it cannot be reflected back. It
                // is not among the waits and its failure is swallowed, so the attack neither waits
                // for it nor fails with it.
                user->TakeDamage(reflected, false, MagicElement::None)
                    .Catch([](const std::exception_ptr&) {});
            }
        }
    }
    return engine::Promise<void>::All(waits);
}

bool RoguelikeAbilityController::CalculateHit(
    const ISkill& skill, const RoguelikeAbilityController* enemyController) const {
    // A missing target, or one without data, counts as dodge 0.
    const int dodge = enemyController != nullptr && enemyController->ability() != nullptr
                          ? enemyController->ability()->GetDodge()
                          : 0;
    return CombatRules::RollHit(ability_->GetHit(), dodge, skill.ExtraHitPct(),
                                engine::Random::Source());
}

float RoguelikeAbilityController::CalculateCritRatio(
    const RoguelikeAbilityController* enemyController) const {
    const int avoid = enemyController != nullptr && enemyController->ability() != nullptr
                          ? enemyController->ability()->GetAvoidCrit()
                          : 0;
    return CombatRules::RollCritRatio(ability_->GetCrit(), avoid, ability_->GetCritDmg(),
                                      engine::Random::Source());
}

bool RoguelikeAbilityController::AvoidDead() const {
    return Utils::TakeChance(ability_->GetExtraStats().DeadResistancePct, 100);
}

bool RoguelikeAbilityController::ConsumeAvoidDeadItem() {
    // Characters without carried items get false here, so only the chance can save them.
    auto* items = GetComponent<ICarriedItems>();
    return items != nullptr && items->ConsumeFromPages(AvoidDeadItemId);
}

void RoguelikeAbilityController::Reset() {
    SetHP(MaxHP());
    SetMP(MaxMP());
    Build();
}

void RoguelikeAbilityController::ReloadData() {
    ability_->ReloadData();
    ReloadBars();
}

// Damage and break call this once their reaction has finished, not when the hit lands.
void RoguelikeAbilityController::InterruptRunning() {
    if (attackController) {
        attackController->InterruptChanneling();
    }
}

} // namespace vm
