// The local store's unfinished purchases as saved: read when the store initialises, and each
// delivered again. Whatever the text, the store initialises, and a record it cannot read is kept
// aside, not lost.

#include "FuzzTarget.h"
#include "engine/Services.h"
#include "services/LocalStoreService.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Takes every second purchase, so that the store keeps and saves the rest again.
class Listener final : public vm::IStoreListener {
public:
    void OnInitialized() override {}
    void OnInitializeFailed(const std::string&) override {}
    vm::PurchaseProcessingResult ProcessPurchase(const vm::StorePurchase&) override {
        taken_ = !taken_;
        return taken_ ? vm::PurchaseProcessingResult::Complete
                      : vm::PurchaseProcessingResult::Pending;
    }
    void OnPurchaseFailed(const std::string&, const std::string&) override {}

private:
    bool taken_ = false;
};

} // namespace

VM_FUZZ_TARGET(store_pending) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::MemorySaveStore saves;
    saves.Save(vm::LocalStoreService::PendingKey, text);
    vm::LocalStoreService::Settings settings = vm::LocalStoreService::DefaultSettings();
    settings.initializeFrames = 0;
    vm::LocalStoreService store(saves, settings);
    Listener listener;
    std::vector<std::string> ids;
    for (const auto& [id, price] : settings.prices) {
        ids.push_back(id);
    }
    store.Initialize(ids, listener);
    for (int frame = 0; frame < 3; ++frame) {
        store.Update();
    }
    const std::string aside = std::string(vm::LocalStoreService::PendingKey) + ".unreadable.1";
    if (saves.HasKey(aside) && saves.Load(aside) != text) {
        std::abort(); // what could not be read was not kept as it was
    }
    if (!saves.HasKey(aside) && !saves.HasKey(vm::LocalStoreService::PendingKey)) {
        std::abort(); // the unfinished purchases are gone
    }
    return 0;
}
