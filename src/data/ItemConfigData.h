#pragma once

#include "data/ConfigRecords.h"
#include "data/ExtraStats.h"

#include <string>
#include <vector>

namespace vm {

// An item row of the game database. Field names are the JSON keys.
struct ItemConfigData {
    int ID = 0;
    std::string NameEn;
    std::string NameCn;
    std::string NameTw;
    std::string DescriptionEn;
    std::string DescriptionCn;
    std::string DescriptionTw;
    std::string IconPath;
    // UIItemType: the equipment slot kind, or Consumable.
    int ItemTypeValue = 0;
    // UIItemSubType: the weapon, armour or consumable kind (the last chooses the use handler).
    int ItemSubTypeValue = 0;
    int Level = 0;
    int GoldBuy = 0;
    // Per unit, before the grade factor.
    int GoldSell = 0;
    int GoldDecompose = 0;
    // Taken from the player when a run ends safely.
    bool DungeonItem = false;
    bool CanStoreInBank = false;
    int MinExtraAttributes = 0;
    int MaxExtraAttributes = 0;
    // The skill a scroll or magic stone casts (0: none).
    int SkillID = 0;
    // The weighted skills a spell book can offer.
    std::vector<SkillWeight> SkillList;
    // Status ids the item carries.
    std::vector<int> Status;
    int Quality = 0;
    bool Equipable = false;
    bool Unequipable = false;
    bool Useable = false;
    bool Droppable = false;
    bool Decomposable = false;
    bool Saleable = false;
    bool Stackable = false;
    // Parameters of the use handlers (potion amount and kind, map kind).
    int Factor1 = 0;
    int Factor2 = 0;
    int Factor3 = 0;
    // Base stats, scaled by the grade roll.
    vm::ExtraStats CoreStats;
    // The pool of possible extra attributes with their full values.
    vm::ExtraStats ExtraStats;

    UIItemType ItemType() const { return static_cast<UIItemType>(ItemTypeValue); }
    UIItemSubType ItemSubType() const { return static_cast<UIItemSubType>(ItemSubTypeValue); }

    // In the current language.
    const std::string& Name() const;
    const std::string& Description() const;
};

} // namespace vm
