#pragma once

// What the level build hands to the parts of the battle scene it places but does not run: the
// acting zones of a room (their AIs decide what the zone does each turn) and the HUD that shows
// the player's bars and skills. A template or scene without them simply skips that part.

#include "dungeon/DungeonMapData.h"
#include "engine/Math.h"

namespace engine {
class GameObject;
}

namespace vm {

// The war fog over a room: the monsters it hides come out once the player walks in.
class IWarFogZone {
public:
    virtual ~IWarFogZone() = default;
    // The zone's extent in world units: the room's width, a height and the room's depth.
    virtual void UpdateShape(engine::Vector3 shape) = 0;
    virtual void SetConfig(const Korvo::FogConfig& config) = 0;
};

// The falling traps of a room.
class ITrapZone {
public:
    virtual ~ITrapZone() = default;
    virtual void SetConfig(const Korvo::TrapConfig& config) = 0;
};

// The battle HUD's part in setting up the player of a new level.
class IPlayerSetupHUD {
public:
    virtual ~IPlayerSetupHUD() = default;
    // The HUD's HP bar, MP bar and level text now follow this player.
    virtual void BindPlayerBars(engine::GameObject& player) = 0;
    // The player's skills into the spell slots.
    virtual void ReloadSpellSlots(engine::GameObject& player) = 0;
};

} // namespace vm
