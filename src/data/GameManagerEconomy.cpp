/*
 * Changes the account's gold and gems, the current run's gold and the bank, and decides which
 * changes are saved at once. The balances live in gameData and dungeonData. Some methods change
 * memory only and leave saving to a later call, while those using SaveTogether put the old balance
 * back if it throws. A purchase checks for room, then takes payment, then delivers, so a refusal
 * leaves gold and gems as they were.
 */
#include "data/DataUtils.h"
#include "data/GameManager.h"
#include "data/Locale.h"
#include "engine/Log.h"
#include "foundation/Utils.h"

#include <optional>
#include <stdexcept>

namespace vm {

void GameManager::EarnGem(float amount) {
    gameData.gem += amount;
    Save();
}

// The gems and the caller's extra records go into one SaveTogether call. If it throws, the balance
// returns to its old value and the exception reaches the caller, who must not treat the gems as
// earned.
void GameManager::EarnGem(float amount, const ExtraRecords& alsoSave) {
    const float before = gameData.gem;
    gameData.gem += amount;
    try {
        SaveTogether({Record::Settings, Record::GameData, Record::Dungeon}, alsoSave);
    } catch (...) {
        gameData.gem = before;
        throw;
    }
}

// Memory only: the gold is stored by whichever save of the game data comes next.
void GameManager::EarnGold(float amount) {
    gameData.gold += amount;
}

void GameManager::DungeonEarnGold(float amount) {
    if (!dungeonData) {
        engine::Debug::LogWarning("Run gold earned without a run; it is not kept");
        return;
    }
    dungeonData->gold += amount;
    onGoldUpdate();
}

void GameManager::EarnGoldForItem(float amount) {
    const float before = gameData.gold;
    gameData.gold += amount;
    try {
        SaveTogether({Record::GameData, Record::Player, Record::Dungeon});
    } catch (...) {
        // Only the gold is restored here. Undoing a change to the item itself is up to the caller
        // that gets the exception.
        gameData.gold = before;
        throw;
    }
}

// Having exactly the amount is enough: 100 of 100 leaves 0. True means the gold was taken, not
// that the save succeeded.
bool GameManager::SpendGold(int amount) {
    if (gold() < amount) {
        return false;
    }
    gameData.gold -= static_cast<float>(amount);
    Save();
    return true;
}

bool GameManager::Purchase(const ShopItemConfigData& item, PaymentType type) {
    const DataManager& database = Database();
    // A page beyond the fifth would be paid for and never delivered.
    if ((item.ID == ShopItemConfigData::INVENTORY_SLOT &&
         inventoryPage() >= Global::InventroyPage) ||
        (item.ID == ShopItemConfigData::BANK_SLOT && bankPage() >= Global::BankPage)) {
        return false;
    }

    // A row that delivers an item is paid only when the item has somewhere to go.
    std::shared_ptr<ItemData> bought;
    ICarriedInventory* carried = nullptr;
    // Declared outside the block because carried may point into it until PickItem has run.
    std::optional<RecordInventory> playerRecord;
    if (item.ItemId > 0) {
        auto row = database.FindItemConfigData(item.ItemId);
        // A bought spell book is prepared as a found one, or it could never be read.
        auto record = row && row->ItemSubType() == UIItemSubType::SpellBook
                          ? DataUtils::CreateBook(row.get(), numberOfSkillToPick())
                          : nullptr;
        bought = std::make_shared<ItemData>(database, std::move(row), std::move(record));
        carried = carriedInventoryLookup_ ? carriedInventoryLookup_() : nullptr;
        if (carried == nullptr) {
            playerRecord.emplace(database, *persistencePlayerData, inventorySlot());
            carried = &*playerRecord;
        }
        if (!carried->HasRoomFor(*bought)) {
            onHint(Locale::InventoryIsFull());
            return false;
        }
    }

    // Both currencies are noted before payment, so a refund need not know which one the payment
    // type charged.
    const float goldBefore = gameData.gold;
    const float gemBefore = gameData.gem;
    if (!gameData.Purchase(item, type)) {
        return false;
    }
    if (bought) {
        if (!carried->PickItem(bought)) {
            // The room it had is gone: the payment goes back.
            gameData.gold = goldBefore;
            gameData.gem = gemBefore;
            onHint(Locale::InventoryIsFull());
            return false;
        }
        // The gold or gems and the item they bought in one transaction.
        SavePoint({Record::Settings, Record::GameData, Record::Dungeon, Record::Player});
    } else {
        Save();
    }
    return true;
}

void GameManager::SetBank(int page, std::span<const std::shared_ptr<ItemData>> items) {
    if (page < 0 || page >= Global::BankPage) {
        throw std::out_of_range(engine::Format("The bank has no page {0}", page));
    }
    std::size_t first = static_cast<std::size_t>(page) * Global::BankPageSlot;
    // The subtraction is unsigned, so the page check above has to come first to bound the start
    // slot. Both checks precede the loop, so a throw leaves the bank unchanged.
    if (items.size() > bank.size() - first) {
        throw std::out_of_range(
            engine::Format("{0} items from bank page {1} run past the bank", items.size(), page));
    }
    for (std::size_t j = 0; j < items.size(); ++j) {
        bank[first + j] = items[j];
        // The saved slot gets the item's own record, or null for an empty slot. Slots past the end
        // of items keep their content.
        gameData.bank[first + j] = items[j] ? items[j]->dynamicData : nullptr;
    }
}

int GameManager::CountItemInBank(int itemId) const {
    int count = 0;
    for (const auto& item : bank) {
        if (item && item->configData->ID == itemId) {
            // Units are counted, not slots: stacks of 5 and 3 give 8.
            count += item->Qty();
        }
    }
    return count;
}

} // namespace vm
