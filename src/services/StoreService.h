#pragma once

#include <string>
#include <vector>

namespace vm {

struct StoreProduct {
    std::string id;
    // As the store shows it in the player's currency ("$0.99").
    std::string localizedPrice;
    bool availableToPurchase = false;
};

struct StorePurchase {
    // Unique for every purchase the store makes; the same when the store delivers it again.
    std::string transactionId;
    std::string productId;
};

enum class PurchaseProcessingResult { Complete, Pending };

// What the store tells the game. All on the main thread.
class IStoreListener {
public:
    virtual ~IStoreListener() = default;
    virtual void OnInitialized() = 0;
    virtual void OnInitializeFailed(const std::string& reason) = 0;
    // Complete lets the store consume the purchase; Pending makes it deliver the purchase again
    // (at the latest at the next start).
    virtual PurchaseProcessingResult ProcessPurchase(const StorePurchase& purchase) = 0;
    virtual void OnPurchaseFailed(const std::string& productId, const std::string& reason) = 0;
};

// The platform's in-app purchase service.
class IStoreService {
public:
    virtual ~IStoreService() = default;
    // Registers the consumable products; the listener hears of the outcome later.
    virtual void Initialize(const std::vector<std::string>& productIds,
                            IStoreListener& listener) = 0;
    // None before the store has initialised or for a product it does not sell.
    virtual const StoreProduct* FindProduct(const std::string& productId) const = 0;
    virtual void InitiatePurchase(const std::string& productId) = 0;
};

} // namespace vm
