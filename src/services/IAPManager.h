#pragma once

#include "engine/Event.h"
#include "services/StoreService.h"

#include <array>
#include <deque>
#include <memory>
#include <optional>
#include <string>

namespace vm {

// Sells the six consumable gem packs and credits their gems. A purchase is delivered exactly
// once: the gems and the purchase's id (in the purchase journal) are saved in one transaction,
// so a purchase the store delivers again (the game stopped before it answered "complete") is
// recognised and only completed.
class IAPManager final : public IStoreListener {
public:
    enum class IAP_PRODUCT {
        IAP_RESOURCE_PACK_1,
        IAP_RESOURCE_PACK_2,
        IAP_RESOURCE_PACK_3,
        IAP_RESOURCE_PACK_4,
        IAP_RESOURCE_PACK_5,
        IAP_RESOURCE_PACK_6
    };
    struct Pack {
        IAP_PRODUCT product;
        const char* id;
        int gems;
    };
    static constexpr std::array<Pack, 6> Packs = {{
        {IAP_PRODUCT::IAP_RESOURCE_PACK_1, "com.korvo.vandermoot.ipa.resourcepack1", 100},
        {IAP_PRODUCT::IAP_RESOURCE_PACK_2, "com.korvo.vandermoot.ipa.resourcepack2", 300},
        {IAP_PRODUCT::IAP_RESOURCE_PACK_3, "com.korvo.vandermoot.ipa.resourcepack3", 500},
        {IAP_PRODUCT::IAP_RESOURCE_PACK_4, "com.korvo.vandermoot.ipa.resourcepack4", 1700},
        {IAP_PRODUCT::IAP_RESOURCE_PACK_5, "com.korvo.vandermoot.ipa.resourcepack5", 5500},
        {IAP_PRODUCT::IAP_RESOURCE_PACK_6, "com.korvo.vandermoot.ipa.resourcepack6", 10000},
    }};
    // The ids of the purchases delivered lately, saved with the gems they granted.
    static constexpr const char* JournalKey = "PurchaseJournal_v1";
    // A store delivers an unfinished purchase again at its next start, long before this many
    // further purchases could have been made.
    static constexpr std::size_t JournalLength = 200;

    // The one manager of the process, made over the local store (on the process's save store)
    // on first use.
    static IAPManager& Instance();
    // For tests and start-up: a new manager over this store (none: over the local store)
    // takes the place of the process's one.
    static IAPManager& ResetInstance(std::unique_ptr<IStoreService> store);

    explicit IAPManager(std::unique_ptr<IStoreService> store);

    // Unless initialised: reads the journal and starts the store with the six packs.
    void InitializePurchasing();
    bool IsInitialized() const { return storeController != nullptr; }
    // None before the store has initialised and for a product it does not sell.
    const StoreProduct* FindProduct(const std::string& productId) const;
    // The price the purchase window shows; none (the pack is shown unavailable) when the store
    // has not initialised, does not sell the product or does not offer it now.
    std::optional<std::string> PriceOf(const std::string& productId) const;
    void BuyProductID(const std::string& productId);
    // The gems of a pack; none for any other id (compared exactly).
    static std::optional<int> GemsOf(const std::string& productId);

    void OnInitialized() override;
    void OnInitializeFailed(const std::string& reason) override;
    PurchaseProcessingResult ProcessPurchase(const StorePurchase& purchase) override;
    void OnPurchaseFailed(const std::string& productId, const std::string& reason) override;

    IStoreService& Store() { return *store_; }

    // Raised after each purchase the store answers: true when gems were granted.
    engine::Event<bool> OnPurchaseResult;
    // Set once the store has initialised.
    IStoreService* storeController = nullptr;

private:
    void LoadJournal();
    bool Delivered(const std::string& transactionId) const;

    std::unique_ptr<IStoreService> store_;
    bool started_ = false;
    std::deque<std::string> journal_;
};

} // namespace vm
