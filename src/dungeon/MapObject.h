#pragma once

#include "engine/Component.h"
#include "engine/Object.h"

namespace vm {

class PathNode;

// What anything standing on a tile is, and how the grid, the movement rules, the skills and
// the turn loop treat it. The values come from the object's template; the defaults make an
// occupying, attackable character of the enemy kind.
class MapObject : public engine::Component {
public:
    enum class RoguelikeObjectType {
        Player = 0,
        Enemy = 1,
        Boss = 2,
        PlayerSummon = 3,
        Floor = 4,
        Door = 5,
        DestroyableItem = 6,
        SkillTrigger = 7,
    };

    RoguelikeObjectType roguelikeObjectType = RoguelikeObjectType::Enemy;
    // Blocks its tile as the tile's one occupant; otherwise it joins the tile's other objects.
    bool isOccupied = true;
    bool isCharacter = true;
    // Push-back and dash skills may push it on or pass it.
    bool isMoveable = true;
    bool isAttackable = true;
    bool isDamageable = true;
    // A step onto it or a tap on it becomes an interaction.
    bool isInteractable = false;
    // Whoever steps onto its tile breaks it first.
    bool isStepOnAndDestory = false;
    // The tile it stands on; kept up to date by whoever places or moves it.
    engine::Handle<PathNode> pathNode;

    MapObject() { SkipFrameHooks(); }

    bool IsPlayer() const { return roguelikeObjectType == RoguelikeObjectType::Player; }
    bool IsEnemy() const {
        return roguelikeObjectType == RoguelikeObjectType::Enemy ||
               roguelikeObjectType == RoguelikeObjectType::Boss;
    }
    bool IsEnemyAndSummon() const { return IsEnemy() || IsSummon(); }
    bool IsSummon() const { return roguelikeObjectType == RoguelikeObjectType::PlayerSummon; }
    bool IsPlayerGroup() const { return IsPlayer() || IsSummon(); }
    bool IsMapObject() const { return roguelikeObjectType == RoguelikeObjectType::DestroyableItem; }
};

} // namespace vm
