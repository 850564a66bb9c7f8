#pragma once

#include "data/SavedRecords.h"
#include "data/StatusConfigData.h"

#include <memory>
#include <string>

namespace vm {

class DataManager;

// A status at run time: the shared status row and the saved status record, which it changes in
// place.
class StatusData {
public:
    // Without a saved record a new one is made: the row's id and turns, the given level, one
    // stack. A missing row is std::invalid_argument.
    StatusData(std::shared_ptr<const StatusConfigData> row,
               std::shared_ptr<StatusDynamicData> saved, int level);

    // None for none; an unknown status id is a MissingRecordError.
    static std::shared_ptr<StatusData> BuildFromDynamic(const DataManager& database,
                                                        std::shared_ptr<StatusDynamicData> saved);

    std::shared_ptr<const StatusConfigData> configData;
    std::shared_ptr<StatusDynamicData> dynamicData;
    // The icon's sprite path; the UI kit draws it.
    std::string Icon;

    int ID() const { return configData->ID; }
    const std::string& Animation() const { return configData->Animation; }
    int Level() const { return dynamicData->Level; }
    void SetLevel(int level) { dynamicData->Level = level; }
    int Turns() const { return dynamicData->Turns; }
    void SetTurns(int turns) { dynamicData->Turns = turns; }
    bool Persistent() const { return dynamicData->Persistent; }
    void SetPersistent(bool persistent) { dynamicData->Persistent = persistent; }
    ExtraStats& appliedExtraStats() { return dynamicData->appliedExtraStats; }
    const ExtraStats& appliedExtraStats() const { return dynamicData->appliedExtraStats; }
    void SetAppliedExtraStats(const ExtraStats& stats) { dynamicData->appliedExtraStats = stats; }
    int Stacks() const { return dynamicData->Stacks; }
    bool Stackable() const { return configData->MaxStack > 0; }

    // One turn less, unless persistent.
    void EndTurn();
    bool IsExpired() const { return dynamicData->Turns <= 0; }
    void Expired() { dynamicData->Turns = 0; }
};

} // namespace vm
