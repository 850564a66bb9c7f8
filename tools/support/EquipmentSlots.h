#pragma once

// Which of a player record's seven equipment slots an equipable item row goes into, as the
// inventory window's equipment slots take them (none for any other kind of item).

#include "data/CharacterDynamicData.h"
#include "data/ItemTypes.h"

#include <memory>

namespace tool_support {

inline std::shared_ptr<vm::ItemDynamicData>* EquipmentSlot(vm::CharacterDynamicData& record,
                                                           vm::UIItemType type) {
    switch (type) {
    case vm::UIItemType::Weapon:
        return &record.Weapon;
    case vm::UIItemType::Shoulders:
        return &record.Shoulder;
    case vm::UIItemType::Chest:
        return &record.Chest;
    case vm::UIItemType::Gloves:
        return &record.Gloves;
    case vm::UIItemType::Pants:
        return &record.Pants;
    case vm::UIItemType::Boots:
        return &record.Boots;
    case vm::UIItemType::Helm:
        return &record.Helm;
    default:
        return nullptr;
    }
}

} // namespace tool_support
