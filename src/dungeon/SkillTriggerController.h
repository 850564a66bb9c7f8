#pragma once

#include "dungeon/GridIndex.h"
#include "dungeon/MapObjectController.h"

#include <memory>

namespace vm {

class DataManager;
class SkillData;

struct SkillTriggerData {
    int SkillId = 0;
    int SkillLevel = 0;
    // Turns left before it goes off.
    int Turns = 0;
    GridIndex Index;

    // The runtime record of the skill at SkillLevel (its statuses take the level too); none,
    // with "Missing skill {0}!" in the log, when the database lacks the skill.
    std::shared_ptr<SkillData> GetSkill(const DataManager& database) const;
};

// A map object that counts its turns down and then has the player attack its own tile.
class SkillTriggerController : public MapObjectController {
public:
    SkillTriggerData skillTriggerData;
    // Where the trigger's skill is read from; without it the skill is not built.
    std::shared_ptr<const DataManager> database;

    engine::Promise<void> StartTurn() override;
    engine::Promise<void> EndTurn() override;
};

} // namespace vm
