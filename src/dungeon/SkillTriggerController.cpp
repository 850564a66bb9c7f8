/*
 * Counts a map object's turns down in StartTurn and, once they have run out, passes the trigger's
 * own tile to the attack interface found on the dungeon manager. Both turn calls return promises
 * that are already resolved, so neither makes its caller wait.
 */
#include "dungeon/SkillTriggerController.h"

#include "data/DataManager.h"
#include "data/SkillData.h"
#include "dungeon/MapObject.h"
#include "dungeon/MapSeams.h"
#include "dungeon/PathNode.h"
#include "engine/GameObject.h"

namespace vm {

std::shared_ptr<SkillData> SkillTriggerData::GetSkill(const DataManager& database) const {
    auto row = database.FindSkillConfigData(SkillId);
    if (row == nullptr) {
        return nullptr;
    }
    auto skill = std::make_shared<SkillData>(database, row);
    skill->SetLevel(SkillLevel);
    return skill;
}

engine::Promise<void> SkillTriggerController::StartTurn() {
    // Lowered before the test: with Turns at 3 the third call goes off, with 1 the first.
    skillTriggerData.Turns -= 1;
    if (skillTriggerData.Turns <= 0) {
        // The attack that follows does not take the skill: the player attacks with its own.
        if (database != nullptr) {
            skillTriggerData.GetSkill(*database);
        }
        engine::GameObject* manager = dungeonManager.Get();
        auto* attack = manager != nullptr ? manager->GetComponent<IPlayerAttack>() : nullptr;
        MapObject* own = mapObject.Get();
        PathNode* tile = own != nullptr ? own->pathNode.Get() : nullptr;
        // Without a manager, its attack component or a tile the count still runs, but nothing is
        // attacked.
        if (attack != nullptr && tile != nullptr) {
            attack->AttackEnemy(*tile);
        }
    }
    return engine::Promise<void>::Resolved();
}

engine::Promise<void> SkillTriggerController::EndTurn() {
    return engine::Promise<void>::Resolved();
}

} // namespace vm
