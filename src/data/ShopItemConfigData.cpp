/*
 * Computes prices, effects and texts of a shop row from a purchase count that the caller supplies.
 * The row itself keeps no count, so the same arguments give the same price.
 */
#include "data/ShopItemConfigData.h"

#include "data/LocalizedText.h"

#include <cmath>

namespace vm {

namespace {

// The rise is linear on the base price, not compounded: 2 purchases at 25 per cent on a base of 33
// give 1.5 x 33 = 49.5, floored to 49.
int PriceAfter(int purchases, int factorPct, int basePrice) {
    float rise = static_cast<float>(purchases * factorPct) / 100.0f;
    return static_cast<int>(std::floor((rise + 1.0f) * static_cast<float>(basePrice)));
}

} // namespace

int ShopItemConfigData::Gold(int purchases) const {
    return PriceAfter(purchases, LevelFactorGold, BaseGold);
}

int ShopItemConfigData::Gem(int purchases) const {
    return PriceAfter(purchases, LevelFactorGem, BaseGem);
}

int ShopItemConfigData::PurchasedValue(int purchases) const {
    return purchases * Value;
}

vm::ExtraStats ShopItemConfigData::GetCurrentExtraStats(int purchases, bool forNextLevel) const {
    return ExtraStats.GetExtraStatsMultiplyByLevel(forNextLevel ? purchases + 1 : purchases);
}

const std::string& ShopItemConfigData::Name() const {
    // LocalizedText takes the texts in the order En, Cn, Tw, and swapped arguments would still
    // compile.
    return LocalizedText(NameEn, NameCn, NameTw);
}

const std::string& ShopItemConfigData::Description() const {
    return LocalizedText(DescriptionEn, DescriptionCn, DescriptionTw);
}

} // namespace vm
