/*
 * Joins a shared skill row with the saved record of one skill and runs its level, cool-down and
 * channelling. The constructor copies the display fields and builds the status lists from the
 * database; after that the row is only read. Level, cool-down and channelling changes go into the
 * saved record, so whoever shares that pointer sees them at once. A use calls StartCooldown(), and
 * each StartTurn() then counts one turn down.
 */
#include "data/SkillData.h"

#include "data/DataManager.h"
#include "engine/Log.h"
#include "engine/Math.h"
#include "foundation/ListExtensions.h"
#include "foundation/Utils.h"

#include <algorithm>
#include <stdexcept>

namespace vm {

int SkillStatus::ChanceAtLevel() const {
    return ListExtensions::IndexOrLast(Chance, Level);
}

bool SkillStatus::CheckHit() const {
    return Utils::TakeChance(ChanceAtLevel(), 100);
}

SkillStatus SkillStatus::FromRow(std::shared_ptr<const StatusConfigData> row) {
    SkillStatus status;
    status.Chance = row->Chance;
    status.Level = row->Level;
    // The move comes last because it empties `row`, which the lines above still read.
    status.configData = std::move(row);
    return status;
}

namespace {

std::vector<SkillStatus> WithChances(const DataManager& database,
                                     const std::vector<StatusChance>& list, int level) {
    std::vector<SkillStatus> statuses;
    statuses.reserve(list.size());
    for (const StatusChance& entry : list) {
        // The chances come from the skill's own entry, not from the status row.
        statuses.push_back({database.FindStatusConfigData(entry.StatusId), entry.Chance, level});
    }
    return statuses;
}

// Lists that name statuses without chances keep the row's own chance array.
std::vector<SkillStatus> WithoutChances(const DataManager& database, const std::vector<int>& ids,
                                        int level) {
    std::vector<SkillStatus> statuses;
    statuses.reserve(ids.size());
    for (int id : ids) {
        auto row = database.FindStatusConfigData(id);
        // Copied before the row is moved: the braces below are evaluated left to right, so
        // row->Chance would be read through an empty pointer there.
        std::vector<int> chance = row->Chance;
        statuses.push_back({std::move(row), std::move(chance), level});
    }
    return statuses;
}

} // namespace

SkillData::SkillData(const DataManager& database, std::shared_ptr<const SkillConfigData> row,
                     std::shared_ptr<SkillDynamicData> saved)
    : configData(std::move(row)), dynamicData(std::move(saved)) {
    if (!configData) {
        throw std::invalid_argument("A skill needs its database row");
    }
    // A given record is shared, not copied. Its level is read further down, so a record has to
    // exist by then.
    if (!dynamicData) {
        dynamicData = std::make_shared<SkillDynamicData>();
        dynamicData->SkillId = configData->ID;
    }
    const SkillConfigData& r = *configData;
    Icon = r.IconPath;
    Target = static_cast<SkillTarget>(r.TargetValue);
    Type = static_cast<SkillType>(r.TypeValue);
    ID = r.ID;
    Name = r.Name();
    Description = r.Description();
    Range = static_cast<float>(r.Range);

    int level = dynamicData->Level;
    activeStatuses = WithChances(database, r.ActiveStatus, level);
    commonPhyStatus = WithChances(database, r.CommonPhyStatus, level);
    commonMagStatus = WithChances(database, r.CommonMagStatus, level);
    commonStatus = WithChances(database, r.CommonStatus, level);
    counterStatus = WithoutChances(database, r.CounterStatus, level);
    passiveStatuses = WithoutChances(database, r.PassiveStatus, level);
}

void SkillData::SetLevel(int level) {
    dynamicData->Level = level;
    PropagateLevel();
}

void SkillData::Levelup() {
    SetLevel(dynamicData->Level + 1);
}

// SetLevel() calls this itself; code that writes dynamicData->Level directly has to call it, or
// CheckHit() on the active statuses keeps rolling at the old level.
void SkillData::PropagateLevel() {
    for (SkillStatus& status : activeStatuses) {
        status.Level = dynamicData->Level;
    }
}

// With values 10, 12, 15, level 1 gives 12 and level 5 gives the last one, 15, so Levelup() needs
// no upper limit.
int SkillData::AtLevel(const std::vector<int>& values) const {
    return ListExtensions::IndexOrLast(values, Level());
}

int SkillData::Cost() const {
    return AtLevel(configData->Cost);
}
int SkillData::Factor1() const {
    return AtLevel(configData->Factor1);
}
int SkillData::Factor2() const {
    return AtLevel(configData->Factor2);
}
int SkillData::Factor3() const {
    return AtLevel(configData->Factor3);
}
int SkillData::Factor4() const {
    return AtLevel(configData->Factor4);
}
int SkillData::Factor5() const {
    return AtLevel(configData->Factor5);
}
int SkillData::BreakValue() const {
    return AtLevel(configData->BreakValue);
}

// A row cool-down of 4 with 50 per cent and 1 turn off gives 5, then 2.5 floored to 2, then 1. The
// percentage has to come first: taking the turn off first would give 2.
int SkillData::CooldownAfterUse(int cooldown, int reducePct, int reduce) {
    // One more than the row says: the turn start right after the use already counts one down.
    int n = cooldown + 1;
    if (reducePct != 0) {
        float x = (1.0f - static_cast<float>(reducePct) / 100.0f) * static_cast<float>(n);
        // Small cool-downs round up, so that a reduction never removes a cool-down of one turn.
        n = n >= 2 && reducePct >= 1 ? engine::Mathf::FloorToInt(x) : engine::Mathf::CeilToInt(x);
    }
    if (reduce != 0) {
        n = std::max(n - reduce, 0);
    }
    return n;
}

void SkillData::StartCooldown(const ExtraStats& ownerStats) {
    // With nothing to shorten it, even a row cool-down of 0 stores 1, so IsOnCooldown() is true
    // until the next StartTurn().
    dynamicData->Cooldown = CooldownAfterUse(configData->Cooldown, ownerStats.CooldownReducePct,
                                             ownerStats.CooldownReduce);
}

void SkillData::StartTurn() {
    // The test stops the count at 0.
    if (dynamicData->Cooldown > 0) {
        engine::Debug::Log("=> " + configData->NameCn + " Cooldown.");
        dynamicData->Cooldown -= 1;
    }
}

void SkillData::StartChanneling() {
    // A row value of 0 leaves IsChanneling() false.
    dynamicData->Channeling = configData->Channeling;
}

void SkillData::Channeling() {
    dynamicData->Channeling -= 1;
}

} // namespace vm
