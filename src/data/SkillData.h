#pragma once

#include "data/ExtraStats.h"
#include "data/SavedRecords.h"
#include "data/SkillConfigData.h"
#include "data/StatusConfigData.h"

#include <memory>
#include <string>
#include <vector>

namespace vm {

class DataManager;

// What the UI kit's spell slots and tooltips show of a skill.
struct UISpellData {
    int Cooldown = 0;
    bool IsOnCooldown() const { return Cooldown > 0; }
};

class UISpellInfo {
public:
    enum Flag { Passive = 1, InstantCast = 2, PowerCostInPct = 4 };

    UISpellInfo() = default;
    UISpellInfo(const UISpellInfo&) = default;
    UISpellInfo& operator=(const UISpellInfo&) = default;
    virtual ~UISpellInfo() = default;

    int ID = 0;
    std::string Name;
    std::string Description;
    // The icon's sprite path; the UI kit draws it.
    std::string Icon;
    // Reach in tiles.
    float Range = 0;
    // Kit fields the game does not read.
    int Cooldown = 0;
    float CastTime = 0;
    float PowerCost = 0;
    int Flags = 0;
    UISpellData data;
    // Set by each refresh of a battle spell slot: false while the skill cannot be used.
    bool valid = true;

    virtual bool IsOnCooldown() const { return data.IsOnCooldown(); }
};

// One status a skill applies, holds or removes, with the chance and level this skill gives it.
// The status row stays shared and unchanged: two skills that list the same status each keep
// their own chance array and level here.
//
// A status roll reads these and nothing of the row: CheckHit() rolls the chance at this entry's
// level (a chance of v per cent succeeds when v is not 0 and a uniform integer in [0, 100) is
// at most v), and the status host then builds the runtime status with
// StatusData(entry.configData, none, entry.Level).
struct SkillStatus {
    std::shared_ptr<const StatusConfigData> configData;
    // Per level, in per cent.
    std::vector<int> Chance;
    int Level = 0;

    // The chance at Level (the last one above the end, 0 for an empty array).
    int ChanceAtLevel() const;
    bool CheckHit() const;

    // A status used as its row stands (the row's own chances and level), for statuses that come
    // from no skill.
    static SkillStatus FromRow(std::shared_ptr<const StatusConfigData> row);
};

// A skill at run time: the shared skill row and the saved skill record, which it changes in
// place. Name and description are taken in the language current when it is made.
class SkillData : public UISpellInfo {
public:
    enum class SkillTarget { CHARACTER = 1, AREA = 2, SELF = 3 };
    enum class SkillType { ATTACK = 1, BUFF = 2, MAGIC = 3 };

    // Without a saved record a new one is made (the row's id, everything else 0). A missing row
    // is std::invalid_argument; an unknown status id in its lists is a MissingRecordError.
    SkillData(const DataManager& database, std::shared_ptr<const SkillConfigData> row,
              std::shared_ptr<SkillDynamicData> saved = nullptr);

    std::shared_ptr<const SkillConfigData> configData;
    std::shared_ptr<SkillDynamicData> dynamicData;
    SkillTarget Target = SkillTarget::CHARACTER;
    SkillType Type = SkillType::ATTACK;
    std::vector<SkillStatus> activeStatuses;
    std::vector<SkillStatus> passiveStatuses;
    std::vector<SkillStatus> commonPhyStatus;
    std::vector<SkillStatus> commonMagStatus;
    std::vector<SkillStatus> commonStatus;
    std::vector<SkillStatus> counterStatus;
    // Cast from a scroll or magic stone: it costs no MP.
    bool fromScroll = false;

    int Level() const { return dynamicData->Level; }
    // Stores the level, then passes it on to the applied statuses.
    void SetLevel(int level);
    void Levelup();
    // The saved level into every entry of activeStatuses (the other lists keep the level they
    // were set up with).
    void PropagateLevel();

    // The row's per-level values at the current level.
    int Cost() const;
    int Factor1() const;
    int Factor2() const;
    int Factor3() const;
    int Factor4() const;
    int Factor5() const;
    int BreakValue() const;
    int SkillGroup() const { return configData->SkillGroup; }

    bool IsOnCooldown() const override { return dynamicData->Cooldown > 0; }
    // Starts the cool-down after a use, shortened by the owner's summed CooldownReducePct and
    // CooldownReduce (single-precision arithmetic).
    void StartCooldown(const ExtraStats& ownerStats);
    // At each turn start of the owner: one turn less of cool-down.
    void StartTurn();

    void StartChanneling();
    void Channeling();
    bool IsChanneling() const { return dynamicData->Channeling > 0; }

    // The cool-down a use starts: (cooldown + 1), then shortened as StartCooldown does.
    static int CooldownAfterUse(int cooldown, int reducePct, int reduce);

private:
    int AtLevel(const std::vector<int>& values) const;
};

} // namespace vm
