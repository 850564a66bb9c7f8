/*
 * Keeps picked items in a plain list and refuses more once `room` are held.
 */
#pragma once

#include "actors/CombatSeams.h"
#include "data/CarriedInventory.h"
#include "data/ItemData.h"
#include "engine/Component.h"

#include <memory>
#include <string>
#include <vector>

namespace testing_support {

// The player's carried inventory, as many slots as `room`.
class SmallInventory : public engine::Component, public vm::ICarriedInventory {
public:
    int room = 10;
    std::vector<std::shared_ptr<vm::ItemData>> held;
    bool HasRoomFor(const vm::ItemData& /*item*/) const override {
        // The size is cast to a signed int, so a room of zero or less refuses everything.
        return static_cast<int>(held.size()) < room;
    }
    bool PickItem(const std::shared_ptr<vm::ItemData>& item) override {
        // The item is dereferenced here, so it must not be null.
        if (!HasRoomFor(*item)) {
            return false;
        }
        held.push_back(item);
        return true;
    }
};

} // namespace testing_support
