/*
 * Keeps a character's live statuses, the character's own record of them and the reloaded stats in
 * step. Skills come in through the Apply methods, which settle level, turns and stacks and pass
 * them to AddFromSkill; turn phases come in through StatusTrigger, which fires statuses, drops
 * expired ones and gathers the control flags. Additions end in AddStatus and single removals in
 * RemoveStatus, where a persistent status yields only to force. Neither of the two reloads stats;
 * StatusTrigger, CancelStatus and the Apply methods call ReloadData after their changes.
 */
#include "skills/RoguelikeStatusController.h"

#include "actors/CharacterSeams.h"
#include "actors/CombatSeams.h"
#include "actors/RoguelikeAbilityController.h"
#include "data/DataManager.h"
#include "data/ICharacter.h"
#include "data/PercentMath.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "foundation/PoolManager.h"
#include "skills/EffectSpawn.h"
#include "skills/ISkill.h"
#include "skills/SkillClasses.h"

#include <algorithm>

namespace vm {

namespace {

// A status may list several phases. This decides only whether Trigger runs; expiry and the control
// flags are handled in StatusTrigger whether or not the status fires.
bool Fires(const StatusConfigData& config, StatusConfigData::TurnPhase phase) {
    return std::find(config.TriggerPhase.begin(), config.TriggerPhase.end(), phase) !=
           config.TriggerPhase.end();
}

} // namespace

// Starts on the shared registry. The pointer is public and AddStatus dereferences it, so it must
// not be null by then.
RoguelikeStatusController::RoguelikeStatusController() : statusClasses(&StatusClassRegistry()) {}

void RoguelikeStatusController::Awake() {
    characterController = GetComponent<ICharacterState>();
    abilityController = GetComponent<RoguelikeAbilityController>();
}

void RoguelikeStatusController::Update() {
    const float delta = engine::Time::deltaTime();
    // By index: a wait that ends may change the list, and nothing then points into it.
    for (std::size_t i = 0; i < status.size(); ++i) {
        status[i]->Update(delta);
    }
}

// Null without an ability controller; callers then still change the live list and leave out the
// character's record.
ICharacter* RoguelikeStatusController::Character() const {
    RoguelikeAbilityController* ability = abilityController.Get();
    return ability != nullptr ? ability->ability() : nullptr;
}

// Searches in list order, and AddStatus appends, so the longest-held status wins if several share
// an id.
IStatus* RoguelikeStatusController::FindFirst(int statusId) const {
    for (const auto& held : status) {
        if (held->data()->ID() == statusId) {
            return held.get();
        }
    }
    return nullptr;
}

void RoguelikeStatusController::AddStatus(std::shared_ptr<const StatusConfigData> configData,
                                          std::shared_ptr<StatusDynamicData> dynamicData,
                                          bool addToAbility) {
    AddStatus(std::make_shared<StatusData>(std::move(configData), std::move(dynamicData), 0),
              addToAbility);
}

void RoguelikeStatusController::AddStatus(const std::shared_ptr<StatusData>& statusData,
                                          bool addToAbility) {
    std::unique_ptr<IStatus> created = statusClasses->Create(statusData->configData->Class);
    created->SetData(statusData);
    // Data and target are set before the status is listed or applied, since Apply takes no
    // arguments and has only these to work from.
    created->SetTarget(&gameObject());
    // Refers to the object itself, not to the pointer or its slot, so it stays valid after the
    // move and when the vector grows.
    IStatus& added = *created;
    status.push_back(std::move(created));
    if (addToAbility) {
        // Rebuilding passes false for addToAbility, because those statuses come from the
        // character's saved list and would be recorded a second time.
        if (ICharacter* character = Character()) {
            character->AddStatus(*statusData);
        }
    }
    added.Apply();
}

// Does nothing for a persistent status without force, or for one no longer in the list. After a
// removal the object is destroyed, so the caller must not touch held again.
void RoguelikeStatusController::RemoveStatus(IStatus& held, bool force) {
    // Keep the record alive past the object's removal.
    std::shared_ptr<StatusData> record = held.data();
    if (record->Persistent() && !force) {
        return;
    }
    auto it = std::find_if(status.begin(), status.end(),
                           [&held](const auto& s) { return s.get() == &held; });
    if (it == status.end()) {
        return;
    }
    // Must come before the erase, which destroys the object.
    held.Remove();
    status.erase(it);
    if (ICharacter* character = Character()) {
        character->RemoveStatus(*record);
    }
}

void RoguelikeStatusController::CancelStatus(const StatusConfigData& configData, bool force) {
    if (IStatus* held = FindFirst(configData.ID)) {
        RemoveStatus(*held, force);
    }
    ReloadData();
}

bool RoguelikeStatusController::StatusExists(const StatusConfigData& configData) const {
    return ContainStatus(configData.ID);
}

bool RoguelikeStatusController::ContainStatus(int statusId) const {
    return FindFirst(statusId) != nullptr;
}

// The flags are only ever raised here, so the phases that set them clear them first through
// ResetCharacterController. END_TURN and EMPTY_MP do neither, and the flags keep their values from
// the phase before.
void RoguelikeStatusController::StatusTrigger(TurnPhase phase) {
    bool changed = false;
    std::vector<IStatus*> expired;
    const bool setsFlags = phase == TurnPhase::START_TURN ||
                           phase == TurnPhase::NON_END_TURN_SKILL || phase == TurnPhase::ATTACK ||
                           phase == TurnPhase::HIT;
    for (const auto& held : status) {
        const StatusConfigData& config = *held->data()->configData;
        if (Fires(config, phase)) {
            // Trigger stands on the left so that it runs for every firing status; with the
            // operands swapped, the first true result would short-circuit the rest.
            changed = held->Trigger() || changed;
        }
        if (phase == TurnPhase::END_TURN) {
            held->EndTurn();
        }
        // Tested after EndTurn, so a status whose last turn ends now goes in this same pass.
        // Skipping ahead also keeps an expired status from raising a flag.
        if (held->IsExpired()) {
            changed = true;
            expired.push_back(held.get());
            continue;
        }
        if (setsFlags) {
            skipMove = skipMove || config.SkipMove;
            skipAttack = skipAttack || config.SkipAttack;
            invisible = invisible || config.Invisible;
        }
    }
    // Removal waits until the walk is over, because erasing inside it would invalidate the loop's
    // iterators. The collected pointers stay good, as erasing one entry does not move the other
    // status objects.
    for (IStatus* held : expired) {
        RemoveStatus(*held, false);
    }
    if (changed) {
        ReloadData();
    }
}

engine::Promise<void> RoguelikeStatusController::StartTurn() {
    ResetCharacterController();
    StatusTrigger(TurnPhase::START_TURN);
    return engine::Promise<void>::Resolved();
}

void RoguelikeStatusController::EndTurn() {
    StatusTrigger(TurnPhase::END_TURN);
}

void RoguelikeStatusController::EmptyMPTrigger() {
    StatusTrigger(TurnPhase::EMPTY_MP);
}

void RoguelikeStatusController::AttackTriger() {
    ResetCharacterController();
    StatusTrigger(TurnPhase::ATTACK);
}

void RoguelikeStatusController::HitTriger() {
    ResetCharacterController();
    StatusTrigger(TurnPhase::HIT);
}

void RoguelikeStatusController::NonEndTrunSkillTriger() {
    ResetCharacterController();
    StatusTrigger(TurnPhase::NON_END_TURN_SKILL);
}

void RoguelikeStatusController::ResetCharacterController() {
    skipMove = false;
    skipAttack = false;
    invisible = false;
}

void RoguelikeStatusController::AddFromSkill(const SkillStatus& entry, int level, int turns,
                                             int stacks, bool persistent) {
    auto saved = std::make_shared<StatusDynamicData>();
    saved->StatusId = entry.configData->ID;
    saved->Level = level;
    saved->Stacks = stacks;
    saved->Turns = turns;
    saved->Persistent = persistent;
    AddStatus(entry.configData, saved, true);
    // Runs after the addition and by force, so the new status drives out even persistent ones that
    // it counters.
    HandleCounterStatus(entry.configData->CounterStatus);
}

// Raw pointers without ownership: each is good until its own status is removed, whatever shifts in
// the list.
std::vector<IStatus*> RoguelikeStatusController::Snapshot() const {
    std::vector<IStatus*> copy;
    for (const auto& held : status) {
        copy.push_back(held.get());
    }
    return copy;
}

void RoguelikeStatusController::ApplyActiveStatus(const ISkill& skill) {
    ICharacter* character = Character();
    // Stands in for the holder's stats when there is no character, and must outlive the reference
    // below.
    const ExtraStats none;
    const ExtraStats& mine = character != nullptr ? character->GetExtraStats() : none;
    const int skillLevel = skill.data()->Level();
    for (const SkillStatus& entry : skill.GetActiveStatuses()) {
        if (!entry.CheckHit()) {
            continue;
        }
        const StatusConfigData& config = *entry.configData;
        int stacks = 1;
        if (IStatus* held = FindFirst(config.ID)) {
            // A persistent holding blocks the new one entirely: no extra stack and no fresh turns.
            if (held->data()->Persistent()) {
                continue;
            }
            if (config.Stackable()) {
                // The old status is replaced by one with a higher count. With a MaxStack of 3, a
                // held 2 becomes 3 and a held 3 stays 3, but its turns start afresh. One that does
                // not stack restarts at 1.
                stacks = std::min(held->data()->Stacks() + 1, config.MaxStack);
            }
            RemoveStatus(*held, false);
        }
        int turns = 0;
        if (config.IsBuff) {
            // The flat bonus goes in first and the percentage is taken of the sum: 3 turns with a
            // bonus of 1 are extended by a share of 4, rounded up.
            turns = config.Turns + mine.BuffDuration;
            turns += Percent::Ceil(Percent::Product(mine.BuffDurationPct, turns));
        } else {
            // The same order for shortening: 5 turns with a flat reduction of 2 lose a rounded-up
            // share of the remaining 3. The stats are those of this holder, not of the skill's
            // user.
            turns = config.Turns - mine.ControlReduce;
            turns -= Percent::Ceil(Percent::Product(mine.ControlReducePct, turns));
        }
        AddFromSkill(entry, skillLevel, turns, stacks, config.Persistent);
    }
    // Happens even when no entry passed CheckHit, so the skill's own counters work regardless of
    // its statuses.
    HandleCounterStatus(skill.counterStatus());
    ReloadData();
}

// Unlike active statuses, these take no hit check, use the configured turns unchanged and are
// always stored as persistent.
void RoguelikeStatusController::ApplyPassiveStatus(const ISkill& skill) {
    const int skillLevel = skill.data()->Level();
    for (const SkillStatus& entry : skill.GetPassiveStatuses()) {
        const StatusConfigData& config = *entry.configData;
        if (IStatus* held = FindFirst(config.ID)) {
            // Only a higher level replaces: with level 3 held, a skill of level 2 or 3 changes
            // nothing and level 4 takes over.
            if (held->Level() >= skillLevel) {
                continue;
            }
            // Force is needed because passives are persistent and would otherwise stay beside
            // their replacement.
            RemoveStatus(*held, true);
        }
        AddFromSkill(entry, skillLevel, config.Turns, 1, true);
    }
    HandleCounterStatus(skill.counterStatus());
    ReloadData();
}

void RoguelikeStatusController::RemovePassiveStatus(const ISkill& skill) {
    for (IStatus* held : Snapshot()) {
        const int id = held->data()->ID();
        const auto& passives = skill.GetPassiveStatuses();
        if (std::any_of(passives.begin(), passives.end(),
                        [id](const SkillStatus& p) { return p.configData->ID == id; })) {
            RemoveStatus(*held, true);
        }
    }
}

// Removes at most one status per listed id, the first found, persistent or not. Ids that are not
// held are passed over.
void RoguelikeStatusController::HandleCounterStatus(const std::vector<int>& counter) {
    for (int id : counter) {
        if (IStatus* held = FindFirst(id)) {
            RemoveStatus(*held, true);
        }
    }
}

void RoguelikeStatusController::BudilAllStatus() {
    // Drops the live objects without calling Remove and without touching the character's record,
    // which is the source for the rebuild. If the character or database is missing, the list stays
    // empty.
    status.clear();
    ICharacter* character = Character();
    RoguelikeAbilityController* ability = abilityController.Get();
    if (character == nullptr || ability == nullptr || ability->database == nullptr) {
        return;
    }
    // Walk a copy: adding without recording leaves the saved list as it is, but be safe.
    const auto saved = character->GetStatusDynamicDatas();
    for (const auto& part : saved) {
        if (auto data = StatusData::BuildFromDynamic(*ability->database, part)) {
            AddStatus(data, false);
        }
    }
}

// Spends the shields in list order. Damage 8 against shields of 5 and 10 empties the first,
// carries 3 over and leaves the second at 7. Damage beyond all shields is simply dropped here.
void RoguelikeStatusController::ReduceDmgShield(int dmg) {
    int remaining = dmg;
    for (const auto& held : status) {
        if (remaining <= 0) {
            break;
        }
        ExtraStats& applied = held->data()->appliedExtraStats();
        if (applied.DmgShield <= 0) {
            continue;
        }
        const int old = applied.DmgShield;
        const int diff = old - remaining;
        // A shield exactly equal to the damage counts as broken: the difference is 0, so it falls
        // through to be emptied and validated.
        if (diff > 0) {
            applied.DmgShield = diff;
            break;
        }
        applied.DmgShield = 0;
        // Called once the shield reads 0, so that the status can judge itself by its new state. A
        // shield that is merely dented is not validated.
        held->Validate();
        remaining -= old;
    }
}

engine::Promise<void> RoguelikeStatusController::BreakAction() {
    ICharacter* character = Character();
    RoguelikeAbilityController* ability = abilityController.Get();
    if (character != nullptr && ability != nullptr && ability->database != nullptr) {
        if (auto config = ability->database->FindStatusConfigData(character->GetBreakStatus())) {
            // No saved part is passed, unlike the statuses that skills give. A missing
            // configuration is logged and the visible part of the break still plays.
            AddStatus(config, nullptr, true);
        } else {
            engine::Debug::LogError("No break status " +
                                    std::to_string(character->GetBreakStatus()));
        }
    }
    SpawnEffect("FX/BreakSparks", gameObject(), engine::Vector3(0, 1, 0));
    if (engine::GameObject* manager = engine::Find("DungeonManager")) {
        if (auto* slow = manager->GetComponent<ISlowMotion>()) {
            slow->SlowMotionOn(0.1f, 1.5f);
        }
    }
    if (auto* ui = GetComponent<ICharacterUI>()) {
        ui->CreateBreak();
    }
    return engine::Promise<void>::Resolved();
}

void RoguelikeStatusController::Dead() {
    for (IStatus* held : Snapshot()) {
        // Without force, so persistent statuses remain held after death.
        RemoveStatus(*held, false);
    }
}

std::vector<std::string> RoguelikeStatusController::AttackEffect() const {
    std::vector<std::string> effects;
    for (const auto& held : status) {
        const std::string& path = held->data()->configData->AttackEffect;
        // A path of a single character counts as no effect, just as an empty one does.
        if (path.size() > 1) {
            effects.push_back(path);
        }
    }
    return effects;
}

std::vector<int> RoguelikeStatusController::AttackEnhancementStatus() const {
    std::vector<int> ids;
    for (const auto& held : status) {
        const auto& more = held->data()->configData->AttackEnhancementStatus;
        // Ids are gathered in list order and duplicates are kept, so two statuses naming the same
        // id yield it twice.
        ids.insert(ids.end(), more.begin(), more.end());
    }
    return ids;
}

void RoguelikeStatusController::ReloadData() {
    if (ICharacter* character = Character()) {
        // The character reloads first, so that the displays refreshed below come after the new
        // stats. Only an object tagged Player also refreshes the battle HUD.
        character->ReloadData();
    }
    if (auto* ui = GetComponent<ICharacterUI>()) {
        ui->ReloadUIStatus();
    }
    if (gameObject().CompareTag("Player")) {
        if (engine::GameObject* gui = engine::Find("GUI")) {
            if (auto* hud = gui->GetComponent<IBattleHUD>()) {
                hud->RefreshStatus();
            }
        }
    }
}

} // namespace vm
