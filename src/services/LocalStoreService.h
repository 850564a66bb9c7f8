#pragma once

#include "engine/Services.h"
#include "services/StoreService.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vm {

// The store of this build: no payment ever happens. It initialises a few frames after it was
// asked to, sells the products it has local prices for, and asks the player through the
// "Simulated purchase" window (Buy, Cancel, Fail). Like a real store it keeps every purchase
// the game has not completed (in the save store, under its own key) and delivers it again
// when it next initialises.
class LocalStoreService final : public IStoreService {
public:
    static constexpr const char* PendingKey = "LocalStorePending_v1";

    enum class Choice { Buy, Cancel, Fail };
    struct Settings {
        int initializeFrames = 3;
        // Product id to its price as shown.
        std::map<std::string, std::string> prices;
    };

    // The six gem packs at their local prices.
    static Settings DefaultSettings();

    // `saves` must outlive the store.
    explicit LocalStoreService(engine::ISaveStore& saves, Settings settings = DefaultSettings());

    void Initialize(const std::vector<std::string>& productIds, IStoreListener& listener) override;
    const StoreProduct* FindProduct(const std::string& productId) const override;
    void InitiatePurchase(const std::string& productId) override;

    // Once a frame on the main thread.
    void Update();
    // The product the "Simulated purchase" window asks about; none when it is closed.
    const std::optional<std::string>& AskingFor() const { return askingFor_; }
    // The window's answer. A purchase the save store cannot record fails; one recorded but not
    // marked complete is delivered again at the next start.
    void Answer(Choice choice);
    bool Initialized() const { return initialized_; }

private:
    void LoadPending();
    void StorePending();
    void Deliver(const StorePurchase& purchase);

    engine::ISaveStore& saves_;
    Settings settings_;
    IStoreListener* listener_ = nullptr;
    std::vector<std::string> requested_;
    int framesLeft_ = -1;
    bool initialized_ = false;
    std::map<std::string, StoreProduct> products_;
    std::vector<StorePurchase> pending_;
    std::string session_;
    long long nextTransaction_ = 1;
    std::optional<std::string> askingFor_;
};

} // namespace vm
