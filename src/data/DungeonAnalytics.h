#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>

namespace vm {

// The figures of one level of a run, kept in the run's list.
struct DungeonAnalytics {
    int dungeonLevel = 0;
    int playerLevel = 0;
    int gold = 0;
    double playTime = 0; // seconds

    // "dungeonLevel: 3, playerLevel: 5, gold: 120, playTime: 2:5\n" (minutes and seconds).
    std::string Report() const;

    bool operator==(const DungeonAnalytics&) const = default;
};

void to_json(nlohmann::json& j, const DungeonAnalytics& v);
void from_json(const nlohmann::json& j, DungeonAnalytics& v);

} // namespace vm
