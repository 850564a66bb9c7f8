/*
 * Pairs a shared status row with the saved record that holds its changing state, so turns counted
 * down here land in the record itself.
 */
#include "data/StatusData.h"

#include "data/DataManager.h"

#include <stdexcept>

namespace vm {

StatusData::StatusData(std::shared_ptr<const StatusConfigData> row,
                       std::shared_ptr<StatusDynamicData> saved, int level)
    : configData(std::move(row)), dynamicData(std::move(saved)) {
    if (!configData) {
        throw std::invalid_argument("A status needs its database row");
    }
    // A record that is given keeps its own turns and level; the `level` argument counts only for a
    // new one.
    if (!dynamicData) {
        dynamicData = std::make_shared<StatusDynamicData>();
        dynamicData->StatusId = configData->ID;
        dynamicData->Turns = configData->Turns;
        dynamicData->Level = level;
    }
    Icon = configData->IconPath;
}

std::shared_ptr<StatusData> StatusData::BuildFromDynamic(const DataManager& database,
                                                         std::shared_ptr<StatusDynamicData> saved) {
    if (!saved) {
        return nullptr;
    }
    auto row = database.FindStatusConfigData(saved->StatusId);
    // The level 0 has no effect, since the saved record exists here.
    return std::make_shared<StatusData>(std::move(row), std::move(saved), 0);
}

void StatusData::EndTurn() {
    // Turns may fall below 0, which IsExpired also takes as expired.
    if (!dynamicData->Persistent) {
        dynamicData->Turns -= 1;
    }
}

} // namespace vm
