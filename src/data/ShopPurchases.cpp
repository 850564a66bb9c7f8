/*
 * Keeps purchase counts as a list of id and count pairs, searched from the front, so the order of
 * first insertion is also the order PurchasedItems() returns.
 */
#include "data/ShopPurchases.h"

#include <algorithm>

namespace vm {

const IShopPurchases& IShopPurchases::None() {
    static const ShopPurchaseList none;
    return none;
}

// Updating a known id keeps its place: setting 5, then 7, then 5 again still lists 5 before 7.
void ShopPurchaseList::Set(int shopId, int count) {
    auto it = std::find_if(counts_.begin(), counts_.end(),
                           [shopId](const auto& entry) { return entry.first == shopId; });
    if (it == counts_.end()) {
        counts_.emplace_back(shopId, count);
    } else {
        it->second = count;
    }
}

std::vector<int> ShopPurchaseList::PurchasedItems() const {
    std::vector<int> ids;
    ids.reserve(counts_.size());
    for (const auto& [id, count] : counts_) {
        ids.push_back(id);
    }
    return ids;
}

int ShopPurchaseList::NumberOfPurchased(int shopId) const {
    auto it = std::find_if(counts_.begin(), counts_.end(),
                           [shopId](const auto& entry) { return entry.first == shopId; });
    return it == counts_.end() ? 0 : it->second;
}

} // namespace vm
