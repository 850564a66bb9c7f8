#pragma once

#include "data/ItemData.h"
#include "engine/Promise.h"

namespace engine {
class GameObject;
}

namespace vm {

// The two mini-map switches a map item can throw; the battle scene's controller owns the
// mini-map and implements them.
class IMiniMapSwitches {
public:
    virtual ~IMiniMapSwitches() = default;
    // The mini-map of the whole run, kept with the run.
    virtual void EnableDungeonMiniMap() = 0;
    // The mini-map of the current level only.
    virtual void EnableCurrentLevelMiniMap() = 0;
};

// The use of a map item (a consumable of sub kind Map): its Factor3 says which mini-map it
// opens. The use ends the player's turn; an item that cannot be consumed is refused and the
// turn goes on.
class MapHandler final : public IUsableHandler {
public:
    // The values of a map item's Factor3.
    enum class MapType { LevelMap = 1, DungeonMap = 2 };

    // The switches must outlive the handler.
    explicit MapHandler(IMiniMapSwitches& switches) : switches_(switches) {}

    // Resolves true once the item is consumed and its mini-map is on (a Factor3 of neither
    // kind opens nothing); rejects when the item cannot be consumed.
    engine::Promise<bool> Use(ItemData& item, engine::GameObject& target) override;

private:
    IMiniMapSwitches& switches_;
};

} // namespace vm
