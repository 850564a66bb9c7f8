#pragma once

#include "battle/IPlayData.h"
#include "engine/Component.h"
#include "engine/Object.h"

#include <memory>

namespace vm {

class PlayerData;

// The town's player for the inventory and bank windows and the shop's deliveries: the town's
// player object built from the persistent player, without the items that only a run keeps.
class PlayerDataController : public engine::Component, public IPlayData {
public:
    static constexpr const char* ObjectName = "PlayerData";

    // The town's player object (IPlayData's player() reads it).
    engine::Handle<engine::GameObject> playerObject;

    engine::GameObject* player() const override { return playerObject.Get(); }
    PlayerData* playerData() const override { return playerData_.get(); }

    // Builds the player and its carried items from the persistent record.
    void Start() override;
    void OnDestroy() override;

private:
    std::shared_ptr<PlayerData> playerData_;
    bool lookupInstalled_ = false;
};

} // namespace vm
