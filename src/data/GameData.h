#pragma once

#include "data/SavedRecords.h"
#include "data/ShopPurchases.h"
#include "foundation/Global.h"

#include <array>
#include <memory>
#include <nlohmann/json_fwd.hpp>

namespace vm {

class DataManager;
struct ShopItemConfigData;

// The account: gold, gems, shop purchases, the bank and the checkpoint floor. Saved whole under
// "GameData_v1.3"; field names are the saved keys.
class GameData final : public IShopPurchases {
public:
    enum class PaymentType { GOLD = 0, GEM = 1 };

    // Not 0, so that the first sums are never a whole number by accident; shown rounded down.
    float gold = 0.0137f;
    float gem = 0.0216f;
    // The prepared skills a new spell book offers.
    int numberOfSkillToPick = 2;
    // Purchase counts by shop id, in the order of the first purchase. Rows that deliver an item
    // are not counted.
    ShopPurchaseList shopRecord;
    // Every bank slot of all five pages; empty slots are none.
    std::array<std::shared_ptr<ItemDynamicData>, Global::MaxBankSlot> bank{};

    // The checkpoint floor: the start floors the town offers go up to it.
    int maxDungeonLevel() const { return _maxDungeonLevel; }
    // Rounded down to a multiple of 10 and kept only when higher than the stored floor.
    void SetMaxDungeonLevel(int level);

    // Pages and slots the player owns: one page, and one more per page bought, never more than
    // the five pages there are (whatever the shop rows' caps say). Without a database, one page.
    int inventoryPage(const DataManager* database) const;
    int inventorySlot(const DataManager* database) const;
    int bankPage(const DataManager* database) const;
    int bankSlot(const DataManager* database) const;

    // The row's current price in that currency (it rises with the row's purchases).
    int Price(const ShopItemConfigData& item, PaymentType type) const;
    // Pays the current price when the balance covers it and the row is sold for that currency,
    // then records the purchase (AddShopItem); false, and nothing changes, otherwise. A row that
    // delivers an item is paid here and delivered by the caller.
    bool Purchase(const ShopItemConfigData& item, PaymentType type);
    // One more purchase of a row without an item; nothing for a row that delivers one.
    void AddShopItem(const ShopItemConfigData& item);
    int LevelOfShopItem(const ShopItemConfigData& item) const;

    std::vector<int> PurchasedItems() const override { return shopRecord.PurchasedItems(); }
    int NumberOfPurchased(int shopId) const override {
        return shopRecord.NumberOfPurchased(shopId);
    }

    // Saved under this name; use maxDungeonLevel() and SetMaxDungeonLevel().
    int _maxDungeonLevel = 1;
};

void to_json(nlohmann::json& j, const GameData& v);
// Absent keys keep their defaults, unknown keys are ignored, a value of the wrong type is a
// json::FieldError naming the field. A record without "gold", "gem" or "bank" is refused, as is
// a bank of more slots than the game has (rather than cut short).
void from_json(const nlohmann::json& j, GameData& v);

} // namespace vm
