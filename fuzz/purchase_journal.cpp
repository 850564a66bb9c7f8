// The purchase journal as saved: read by the gem shop when it starts, as the game starts it.
// Whatever the text, the shop starts, and a journal it cannot read is kept aside, not lost.

#include "FuzzTarget.h"
#include "engine/Services.h"
#include "services/IAPManager.h"
#include "services/LocalStoreService.h"

#include <cstdlib>
#include <memory>
#include <string>

VM_FUZZ_TARGET(purchase_journal) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::Services::SetSaveStore(std::make_unique<engine::MemorySaveStore>());
    engine::ISaveStore& saves = engine::Services::SaveStore();
    saves.Save(vm::IAPManager::JournalKey, text);
    {
        vm::IAPManager shop(std::make_unique<vm::LocalStoreService>(saves));
        shop.InitializePurchasing();
    }
    const std::string aside = std::string(vm::IAPManager::JournalKey) + ".unreadable.1";
    const auto kept =
        saves.HasKey(aside) ? saves.Load(aside) : saves.Load(vm::IAPManager::JournalKey);
    if (!kept || *kept != text) {
        std::abort(); // the journal is gone or changed
    }
    engine::Services::SetSaveStore(nullptr);
    return 0;
}
