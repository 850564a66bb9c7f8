#pragma once

// The battle scene of the combat tests with AI rows: monsters of every AI class, a summon, the
// acting map objects, a picture of the grid with the characters drawn on it, and a stand-in for
// the battle-scene controller's placing.

#include "actors/AISeams.h"
#include "actors/EnemyAI.h"
#include "data/CharacterDynamicData.h"
#include "support/CombatFixture.h"

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace ai_test {

// Rows of the AI tests: 10200 + n a melee monster of AI class n of AIRowClasses() (reach 1),
// 10230 an archer (reach 4), 10240 a summon, 10250 a fire wall, 10251 a skill trigger that
// channels 2 turns, 10252 one with no skills, 10253 a town portal, 10260 a falling rock.
nlohmann::json AIDatabaseJson();
const std::vector<std::string>& AIRowClasses();
int RowOf(const std::string& aiClass);

// What the map-object AIs ask of the battle-scene controller, recorded.
class StandInPlacement : public engine::Component, public vm::IDungeonPlacement {
public:
    std::vector<vm::GridIndex> dropped;
    std::vector<std::pair<std::string, vm::GridIndex>> effects;
    std::vector<vm::GridIndex> placedEnemies;
    bool lastTurnWasMove = true;
    engine::Handle<engine::GameObject> townObject;
    // Makes the enemies CreateEnemy is asked for (none: they are only recorded).
    std::function<engine::GameObject*(const std::shared_ptr<vm::CharacterDynamicData>&)>
        onCreateEnemy;

    engine::GameObject* CreateNonOccupiedMapObject(const std::shared_ptr<vm::EnemyData>& data,
                                                   vm::GridIndex index) override;
    void CreateEffect(const std::string& path, vm::GridIndex index) override {
        effects.emplace_back(path, index);
    }
    engine::GameObject*
    CreateEnemy(const std::shared_ptr<vm::CharacterDynamicData>& record) override {
        placedEnemies.push_back(record->Index);
        return onCreateEnemy ? onCreateEnemy(record) : nullptr;
    }
    bool PlayerEndedTurnWithMove() const override { return lastTurnWasMove; }
    void SetTownObject(engine::GameObject* object) override { townObject = object; }
};

class AIScene : public combat_test::CombatScene {
public:
    AIScene();

    // '#' a wall, '.' a floor, 'P' the player, 'E' an enemy of `enemyRow`, 'S' the summon; the
    // top line is the highest y. Returns the first 'E' (or none).
    engine::GameObject* Draw(const std::vector<std::string>& rows, int enemyRow);
    // A map object of that row on (x, y) that takes no tile of its own; a trigger skill is the
    // skill a delayed trigger stored (level 1).
    engine::GameObject& PutObject(int x, int y, int row, int triggerSkill = 0);
    // An acting zone on (x, y): no tile of its own, no character, no AI yet.
    engine::GameObject& PutZoneObject(int x, int y);
    // The AI of an object; fails the test when there is none.
    static vm::EnemyAI& AI(engine::GameObject& object);
    // Plans and acts once, as the NPC turn does: the start of the character's turn (which
    // thinks), then the act, run until it settles.
    void Turn(engine::GameObject& object);
    vm::GridIndex IndexOf(engine::GameObject& object) const;

    engine::GameObject* player = nullptr;
    engine::GameObject* summon = nullptr;
    StandInPlacement* placement = nullptr;
};

} // namespace ai_test
