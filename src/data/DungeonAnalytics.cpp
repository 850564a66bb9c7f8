/*
 * Turns the figures of one dungeon level into a line of text and to and from JSON, using the same
 * four keys in both directions. Reading a file goes from from_json through json::ReadValue.
 */
#include "data/DungeonAnalytics.h"

#include "data/JsonFields.h"
#include "engine/Format.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace vm {

std::string DungeonAnalytics::Report() const {
    // The fraction is dropped before the split, and seconds are not padded: 65.9 becomes 65 and
    // prints as 1:5.
    auto seconds = static_cast<long long>(std::floor(playTime));
    return engine::Format("dungeonLevel: {0}, playerLevel: {1}, gold: {2}, playTime: {3}:{4}\n",
                          dungeonLevel, playerLevel, gold, seconds / 60, seconds % 60);
}

void ReadFields(json::ObjectReader& r, DungeonAnalytics& v) {
    // The reader gets this float for the key; its value is not used afterwards, as the member is
    // filled from the JSON itself.
    float playTime = 0;
    r("dungeonLevel", v.dungeonLevel)("playerLevel", v.playerLevel)("gold", v.gold)("playTime",
                                                                                    playTime);
    // If the key is absent or not a number, v.playTime keeps the value it had before the call.
    if (auto it = r.object().find("playTime"); it != r.object().end() && it->is_number()) {
        v.playTime = it->get<double>(); // keep the double's precision
    }
}

void to_json(nlohmann::json& j, const DungeonAnalytics& v) {
    j = {{"dungeonLevel", v.dungeonLevel},
         {"playerLevel", v.playerLevel},
         {"gold", v.gold},
         {"playTime", v.playTime}};
}

void from_json(const nlohmann::json& j, DungeonAnalytics& v) {
    json::ReadValue(j, v);
}

} // namespace vm
