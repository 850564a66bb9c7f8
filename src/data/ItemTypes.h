#pragma once

namespace vm {

// The equipment slot kind of an item (item rows store it as `ItemTypeValue`).
enum class UIItemType {
    None = 0,
    Weapon = 1,
    Shoulders = 3,
    Chest = 4,
    Bracers = 5,
    Gloves = 6,
    Pants = 7,
    Boots = 8,
    Helm = 10,
    Consumable = 11,
    Loot = 12,
};

// The kind of an item (item rows store it as `ItemSubTypeValue`): weapon kinds 100 to 107,
// armour kinds 200 to 700, consumable kinds 800 to 804 that choose the use handler.
enum class UIItemSubType {
    Unknown = 0,
    SingleHandSword = 100,
    TwoHandSword = 101,
    Bow = 102,
    Dagger = 103,
    Spear = 104,
    Mace = 105,
    Staff = 106,
    DualSword = 107,
    LightHelm = 200,
    LightShoulders = 300,
    LightChest = 400,
    LightGloves = 500,
    LightPants = 600,
    LightBoots = 700,
    Potion = 800,
    Scroll = 801,
    SpellBook = 802,
    Map = 803,
    MagicStone = 804,
    Loot = 1200,
};

// The element of a damage or of an enemy.
enum class MagicElement { None = 0, Fire = 1, Water = 2, Thunder = 3, Chaos = 4, Void = 5 };

} // namespace vm
