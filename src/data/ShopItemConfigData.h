#pragma once

#include "data/ExtraStats.h"

#include <string>

namespace vm {

// A shop row of the game database. Field names are the JSON keys. The purchase count of a row is
// account data, so the price and bonus operations take it as an argument.
struct ShopItemConfigData {
    enum class ShopType { PERMANENT = 0, TEMPORARY = 1, MASTERIES = 2 };
    enum class AnimationType { NONE = 0, SCALE = 1 };

    // The special rows.
    static constexpr int INVENTORY_SLOT = 70001; // one more inventory page
    static constexpr int BANK_SLOT = 70002;      // one more bank page
    static constexpr int MINI_MAP = 70003;       // the mini-map
    static constexpr int FRESH = 70004;          // bodies stay longer

    int ID = 0;
    // An inactive row leaves the Shop table when the database is built, but is still found by id.
    bool Active = false;
    // Empty: IconText is shown instead.
    std::string IconPath;
    // HTML colour of the cell background (empty or unparsable: unchanged).
    std::string BackgroundColor;
    std::string NameEn;
    std::string NameTw;
    std::string NameCn;
    std::string DescriptionEn;
    std::string DescriptionTw;
    std::string DescriptionCn;
    std::string IconText;
    // The shop tab.
    ShopType Type = ShopType::PERMANENT;
    // Per cent price rise per purchase.
    int LevelFactorGold = 0;
    int LevelFactorGem = 0;
    // Effect per purchase (pages, turns).
    int Value = 0;
    // First price (0: not sold for that currency).
    int BaseGold = 0;
    int BaseGem = 0;
    // Purchase limit (0: none).
    int Cap = 0;
    int DisplayOrder = 0;
    // The item a purchase delivers (0: none).
    int ItemId = 0;
    // Stat bonus per purchase count (masteries).
    LeveledExtraStats ExtraStats;
    AnimationType Animation = AnimationType::NONE;

    void Build() {}

    // The prices after `purchases` purchases: floor((purchases x factor / 100 + 1) x base), the
    // product an integer and the rest single precision. With no purchase, the base price.
    int Gold(int purchases) const;
    int Gem(int purchases) const;
    // purchases x Value.
    int PurchasedValue(int purchases) const;
    // The mastery bonus at the purchase count, or at the next one.
    vm::ExtraStats GetCurrentExtraStats(int purchases, bool forNextLevel) const;

    // In the current language.
    const std::string& Name() const;
    const std::string& Description() const;
};

} // namespace vm
