#pragma once

#include "dungeon/MapObject.h"
#include "dungeon/MapObjectController.h"
#include "engine/Routine.h"

namespace vm {

// A boss-lock door: it bars its tile until every enemy of its kind is dead, then frees the tile
// at once, lets its particles run out and leaves the level 5 s later.
class DoorController : public MapObjectController {
public:
    // The door still bars its tile.
    bool isValid = true;
    // The kind of enemy whose death opens it; set on the template.
    MapObject::RoguelikeObjectType type = MapObject::RoguelikeObjectType::Boss;
    // Game time from opening to leaving the level.
    static constexpr float RemoveDelay = 5.0f;

    void Start() override;
    engine::Promise<void> StartTurn() override;
    // Opens the door when its enemies are gone. Without a battle-scene controller to count
    // them the door stays shut.
    void CheckOpen();

private:
    engine::Routine RemoveLater();
};

} // namespace vm
