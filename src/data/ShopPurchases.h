#pragma once

#include <initializer_list>
#include <utility>
#include <vector>

namespace vm {

// The account's shop purchases, as the character stats read them: the bought shop ids in the
// account's order and the count of each. The account data implements it; a character data
// object only reads it, during its reloads.
class IShopPurchases {
public:
    virtual ~IShopPurchases() = default;
    // Every shop id bought at least once, in the account's order.
    virtual std::vector<int> PurchasedItems() const = 0;
    // 0 for a row never bought.
    virtual int NumberOfPurchased(int shopId) const = 0;

    // Nothing bought (enemies of tests, tools).
    static const IShopPurchases& None();
};

// Purchase counts in a plain list, in the order they were first made.
class ShopPurchaseList final : public IShopPurchases {
public:
    ShopPurchaseList() = default;
    ShopPurchaseList(std::initializer_list<std::pair<int, int>> counts) : counts_(counts) {}

    void Set(int shopId, int count);
    std::vector<int> PurchasedItems() const override;
    int NumberOfPurchased(int shopId) const override;

private:
    std::vector<std::pair<int, int>> counts_;
};

} // namespace vm
