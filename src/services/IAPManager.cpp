/*
 * Sells gem packs through a store and turns its purchases into gems, using a saved journal of
 * transaction ids so that a repeated delivery is not credited again. InitializePurchasing reads
 * the journal and starts the store, which calls back through OnInitialized or OnInitializeFailed.
 * BuyProductID only passes the request on; the outcome comes back through ProcessPurchase or
 * OnPurchaseFailed. ProcessPurchase saves gems and journal together, and its return value tells
 * the store whether the purchase is finished or must be kept.
 */
#include "services/IAPManager.h"

#include "data/GameManager.h"
#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Services.h"
#include "services/LocalStoreService.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

namespace vm {

namespace {

std::unique_ptr<IAPManager>& InstanceSlot() {
    static std::unique_ptr<IAPManager> instance;
    return instance;
}

// Keeps the process's save store for the local store however often the services are reset:
// the store object it names lives as long as the services hold it.
class ProcessSaveStore final : public engine::ISaveStore {
public:
    void SaveAll(const std::vector<std::pair<std::string, std::string>>& records) override {
        engine::Services::SaveStore().SaveAll(records);
    }
    std::optional<std::string> Load(const std::string& key) override {
        return engine::Services::SaveStore().Load(key);
    }
    bool HasKey(const std::string& key) override {
        return engine::Services::SaveStore().HasKey(key);
    }
    void Delete(const std::string& key) override { engine::Services::SaveStore().Delete(key); }
    std::string SetAside(const std::string& key) override {
        return engine::Services::SaveStore().SetAside(key);
    }
    bool SaveFileExists() override { return engine::Services::SaveStore().SaveFileExists(); }
};

// The local store holds a reference to this object, so it is a static and not a temporary built
// for the call.
ProcessSaveStore& ProcessSaves() {
    static ProcessSaveStore saves;
    return saves;
}

} // namespace

IAPManager& IAPManager::Instance() {
    auto& instance = InstanceSlot();
    if (!instance) {
        instance =
            std::make_unique<IAPManager>(std::make_unique<LocalStoreService>(ProcessSaves()));
    }
    return *instance;
}

IAPManager& IAPManager::ResetInstance(std::unique_ptr<IStoreService> store) {
    auto& instance = InstanceSlot();
    // The old manager and the store it owns are destroyed here, so references taken from
    // Instance() earlier must not be used afterwards. The emptied slot is also what makes
    // Instance() build a new manager below.
    instance.reset();
    if (!store) {
        return Instance();
    }
    instance = std::make_unique<IAPManager>(std::move(store));
    return *instance;
}

IAPManager::IAPManager(std::unique_ptr<IStoreService> store) : store_(std::move(store)) {}

void IAPManager::InitializePurchasing() {
    // started_ covers the time between asking the store to start and its answer, when
    // IsInitialized() is still false; without it a second call would start the store twice.
    if (IsInitialized() || started_) {
        return;
    }
    started_ = true;
    // The journal must be in memory before the store starts: the store may deliver unfinished
    // purchases as soon as it is up, and with an empty journal they would be credited a second
    // time.
    LoadJournal();
    std::vector<std::string> ids;
    for (const auto& pack : Packs) {
        ids.emplace_back(pack.id);
    }
    store_->Initialize(ids, *this);
}

const StoreProduct* IAPManager::FindProduct(const std::string& productId) const {
    return IsInitialized() ? storeController->FindProduct(productId) : nullptr;
}

std::optional<std::string> IAPManager::PriceOf(const std::string& productId) const {
    const StoreProduct* product = FindProduct(productId);
    if (product == nullptr || !product->availableToPurchase || product->localizedPrice.empty()) {
        return std::nullopt;
    }
    return product->localizedPrice;
}

void IAPManager::BuyProductID(const std::string& productId) {
    if (!IsInitialized()) {
        engine::Debug::Log("BuyProductID FAIL. Not initialized.");
        return;
    }
    const StoreProduct* product = FindProduct(productId);
    if (product == nullptr || !product->availableToPurchase) {
        engine::Debug::Log("BuyProductID: FAIL. Not purchasing product, either is not found or "
                           "is not available for purchase");
        return;
    }
    storeController->InitiatePurchase(productId);
}

std::optional<int> IAPManager::GemsOf(const std::string& productId) {
    for (const auto& pack : Packs) {
        // The std::string comparison looks at the characters, not the pointer. An id ending in
        // "resourcepack4" gives 1700 gems; a different letter case gives none.
        if (productId == pack.id) {
            return pack.gems;
        }
    }
    return std::nullopt;
}

void IAPManager::OnInitialized() {
    // From here IsInitialized() is true. The pointer refers to the store owned by store_, so it
    // lives as long as the manager does.
    storeController = store_.get();
}

void IAPManager::OnInitializeFailed(const std::string& reason) {
    // Clearing the flag lets a later InitializePurchasing() try again.
    started_ = false;
    engine::Debug::Log("OnInitializeFailed InitializationFailureReason:" + reason);
}

PurchaseProcessingResult IAPManager::ProcessPurchase(const StorePurchase& purchase) {
    // Answering Complete lets the store drop its record. No gems are added and OnPurchaseResult is
    // not raised, since this purchase was credited before.
    if (Delivered(purchase.transactionId)) {
        engine::Debug::Log("ProcessPurchase: already delivered, completed again: " +
                           purchase.productId);
        return PurchaseProcessingResult::Complete;
    }
    auto gems = GemsOf(purchase.productId);
    // An unknown product is also answered Complete: it has no gem amount to grant, and Pending
    // would only make the store keep it and deliver it again.
    if (!gems) {
        engine::Debug::Log(engine::Format("ProcessPurchase: FAIL. Unrecognized product: '{0}'",
                                          purchase.productId));
        OnPurchaseResult(false);
        return PurchaseProcessingResult::Complete;
    }
    // The new journal is built in a copy, so a failed save leaves journal_ without this id and the
    // next delivery is not mistaken for a finished one. With 200 ids held, the push makes 201 and
    // the loop drops the oldest.
    std::deque<std::string> journal = journal_;
    journal.push_back(purchase.transactionId);
    while (journal.size() > JournalLength) {
        journal.pop_front();
    }
    nlohmann::json record = nlohmann::json::array();
    for (const auto& id : journal) {
        record.push_back(id);
    }
    try {
        GameManager::Instance().EarnGem(static_cast<float>(*gems), {{JournalKey, record.dump()}});
    } catch (const engine::SaveStoreError& error) {
        // Nothing was granted; the store keeps the purchase and delivers it again.
        engine::Debug::LogError(std::string("Purchase not delivered, kept for later: ") +
                                error.what());
        return PurchaseProcessingResult::Pending;
    }
    // Reached only when the save went through. The id is in memory before listeners run, so a
    // repeated delivery from then on is recognised.
    journal_ = std::move(journal);
    OnPurchaseResult(true);
    return PurchaseProcessingResult::Complete;
}

void IAPManager::OnPurchaseFailed(const std::string& productId, const std::string& reason) {
    engine::Debug::Log(engine::Format(
        "OnPurchaseFailed: FAIL. Product: '{0}', PurchaseFailureReason: {1}", productId, reason));
    OnPurchaseResult(false);
}

void IAPManager::LoadJournal() {
    journal_.clear();
    auto& saves = engine::Services::SaveStore();
    auto text = saves.Load(JournalKey);
    if (!text) {
        return;
    }
    try {
        // Text that does not parse and an entry that is not a string both throw; the handler then
        // drops the ids read so far, so the journal is either whole or empty.
        for (const auto& id : nlohmann::json::parse(*text)) {
            journal_.push_back(id.get<std::string>());
        }
    } catch (const nlohmann::json::exception& error) {
        journal_.clear();
        std::string kept = saves.SetAside(JournalKey);
        engine::Debug::LogError("The purchase journal cannot be read (kept as " + kept +
                                "): " + error.what());
    }
}

bool IAPManager::Delivered(const std::string& transactionId) const {
    return std::find(journal_.begin(), journal_.end(), transactionId) != journal_.end();
}

} // namespace vm
