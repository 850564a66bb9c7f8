/*
 * Simulates a store that remembers unfinished purchases across runs. Initialize only notes the
 * request; Update counts frames, builds the product list, informs the listener and redelivers what
 * the saved record still holds. InitiatePurchase opens a question, and Answer turns it into a
 * failure or a purchase. A purchase is written to the save store before the listener sees it and
 * removed only after the listener answers Complete, so stopping in between leads to another
 * delivery and not a loss.
 */
#include "services/LocalStoreService.h"

#include "engine/Log.h"

#include <cstdint>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <random>
#include <stdexcept>
#include <utility>

namespace vm {

LocalStoreService::Settings LocalStoreService::DefaultSettings() {
    Settings settings;
    settings.prices = {{"com.korvo.vandermoot.ipa.resourcepack1", "$0.99"},
                       {"com.korvo.vandermoot.ipa.resourcepack2", "$2.99"},
                       {"com.korvo.vandermoot.ipa.resourcepack3", "$4.99"},
                       {"com.korvo.vandermoot.ipa.resourcepack4", "$14.99"},
                       {"com.korvo.vandermoot.ipa.resourcepack5", "$44.99"},
                       {"com.korvo.vandermoot.ipa.resourcepack6", "$79.99"}};
    return settings;
}

LocalStoreService::LocalStoreService(engine::ISaveStore& saves, Settings settings)
    : saves_(saves), settings_(std::move(settings)) {
    // Transaction ids stay unique even when the record of the counter was lost.
    std::random_device entropy;
    // Two draws fill the upper and lower halves: 1 and 2 give 0000000100000002. The first is
    // widened before the shift, since shifting a 32-bit value by 32 is undefined.
    std::uint64_t nonce = (std::uint64_t{entropy()} << 32) ^ entropy();
    // Sixteen hex digits and the terminating zero.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(nonce));
    session_ = text;
}

void LocalStoreService::Initialize(const std::vector<std::string>& productIds,
                                   IStoreListener& listener) {
    // Kept as a pointer and used by later calls, so the listener must outlive its use here.
    listener_ = &listener;
    requested_ = productIds;
    framesLeft_ = settings_.initializeFrames;
}

const StoreProduct* LocalStoreService::FindProduct(const std::string& productId) const {
    if (!initialized_) {
        return nullptr;
    }
    auto found = products_.find(productId);
    return found == products_.end() ? nullptr : &found->second;
}

void LocalStoreService::Update() {
    if (framesLeft_ < 0 || initialized_) {
        return;
    }
    // The test uses the value before the decrement: starting from 3, three updates return here and
    // the fourth goes on.
    if (framesLeft_-- > 0) {
        return;
    }
    for (const auto& id : requested_) {
        // A requested id without a local price is left out, so FindProduct gives null for it.
        auto price = settings_.prices.find(id);
        if (price != settings_.prices.end()) {
            products_[id] = StoreProduct{id, price->second, true};
        }
    }
    if (products_.empty()) {
        // Set before the callback, so a listener that calls Initialize again from inside it keeps
        // its new countdown.
        framesLeft_ = -1;
        listener_->OnInitializeFailed("NoProductsAvailable");
        return;
    }
    initialized_ = true;
    // The listener hears of the start before any old purchase is delivered to it.
    listener_->OnInitialized();
    LoadPending();
    // A purchase that was paid for but not completed (the game stopped in between).
    auto unfinished = pending_;
    // The loop runs over a copy because Deliver erases completed purchases from pending_.
    for (const auto& purchase : unfinished) {
        Deliver(purchase);
    }
}

void LocalStoreService::InitiatePurchase(const std::string& productId) {
    const StoreProduct* product = FindProduct(productId);
    if (product == nullptr || !product->availableToPurchase) {
        // Before Initialize there is no listener to tell. Past this block a product was found,
        // which means the store is initialised and listener_ is set.
        if (listener_ != nullptr) {
            listener_->OnPurchaseFailed(productId, "ProductUnavailable");
        }
        return;
    }
    // A second request is refused and does not replace the question already open.
    if (askingFor_) {
        listener_->OnPurchaseFailed(productId, "ExistingPurchasePending");
        return;
    }
    askingFor_ = productId;
}

void LocalStoreService::Answer(Choice choice) {
    if (!askingFor_) {
        return;
    }
    // The question is closed before any callback, so a listener may start another purchase from
    // inside it.
    std::string productId = std::move(*askingFor_);
    askingFor_.reset();
    switch (choice) {
    case Choice::Cancel:
        listener_->OnPurchaseFailed(productId, "UserCancelled");
        return;
    case Choice::Fail:
        listener_->OnPurchaseFailed(productId, "PaymentDeclined");
        return;
    case Choice::Buy:
        break;
    }
    // With the counter at 7 the id ends in "-7" and the record saved below already holds 8 as the
    // next number.
    StorePurchase purchase{"local-" + session_ + "-" + std::to_string(nextTransaction_++),
                           productId};
    pending_.push_back(purchase);
    try {
        StorePending();
    } catch (const engine::SaveStoreError& error) {
        // Not recorded, so not bought: nothing is owed.
        pending_.pop_back();
        // Only the entry is taken back, not the counter; the number is skipped, which keeps ids
        // unique.
        engine::Debug::LogError(std::string("The purchase cannot be recorded: ") + error.what());
        listener_->OnPurchaseFailed(productId, "PurchasingUnavailable");
        return;
    }
    Deliver(purchase);
}

void LocalStoreService::Deliver(const StorePurchase& purchase) {
    // Any other answer leaves the purchase in pending_ and in the saved record for the next start.
    if (listener_->ProcessPurchase(purchase) != PurchaseProcessingResult::Complete) {
        return;
    }
    // Matched by transaction, not product, since the same pack may be pending more than once.
    std::erase_if(pending_, [&](const StorePurchase& kept) {
        return kept.transactionId == purchase.transactionId;
    });
    try {
        StorePending();
    } catch (const engine::SaveStoreError& error) {
        // The record on disk still holds the purchase: it is delivered again at the next start
        // and the game, which has it in its journal, only completes it then.
        engine::Debug::LogWarning(std::string("The completed purchase stays recorded: ") +
                                  error.what());
    }
}

void LocalStoreService::LoadPending() {
    pending_.clear();
    auto text = saves_.Load(PendingKey);
    if (!text) {
        return;
    }
    try {
        auto record = nlohmann::json::parse(*text);
        const auto& next = record.at("next");
        // A fraction or a number beyond the counter's range has no whole value to go on from.
        if (!next.is_number_integer()) {
            throw std::invalid_argument("the transaction counter is not a whole number");
        }
        // Taken over before the entries are read, so a bad entry empties the list but does not set
        // the counter back.
        nextTransaction_ = next.get<long long>();
        for (const auto& entry : record.at("pending")) {
            pending_.push_back({entry.at("transaction").get<std::string>(),
                                entry.at("product").get<std::string>()});
        }
    } catch (const std::exception& error) {
        pending_.clear();
        std::string kept = saves_.SetAside(PendingKey);
        engine::Debug::LogError(std::string("Unfinished purchases cannot be read (kept as ") +
                                kept + "): " + error.what());
    }
}

void LocalStoreService::StorePending() {
    // Each save writes the whole list anew, as an object with "next" and an array "pending" whose
    // entries hold "transaction" and "product".
    nlohmann::json record = {{"next", nextTransaction_}, {"pending", nlohmann::json::array()}};
    for (const auto& purchase : pending_) {
        record["pending"].push_back(
            {{"transaction", purchase.transactionId}, {"product", purchase.productId}});
    }
    saves_.Save(PendingKey, record.dump());
}

} // namespace vm
