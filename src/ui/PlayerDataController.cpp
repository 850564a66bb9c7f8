/*
 * Builds the town's player data from the persistent record, hands it to the player's ability
 * component, prepares the carried inventory and lets the game manager look that inventory up until
 * this component is destroyed.
 */
#include "ui/PlayerDataController.h"

#include "actors/RoguelikeAbilityController.h"
#include "actors/RoguelikeInventoryController.h"
#include "data/GameManager.h"
#include "data/PlayerData.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

namespace vm {

void PlayerDataController::Start() {
    GameManager& game = GameManager::Instance();
    if (game.dataManager == nullptr || game.persistencePlayerData == nullptr) {
        engine::Debug::LogError("The town has no player record to show");
        return;
    }
    playerData_ = std::make_shared<PlayerData>(*game.dataManager, game, game.persistencePlayerData);
    engine::GameObject* object = playerObject.Get();
    if (object == nullptr) {
        return;
    }
    if (auto* ability = object->GetComponent<RoguelikeAbilityController>()) {
        ability->SetAbility(playerData_);
    }
    auto* carried = object->GetComponent<RoguelikeInventoryController>();
    if (carried == nullptr) {
        return;
    }
    // An inventory that already has a database is kept as it is; otherwise the database and slot
    // count are set before BuildInventory runs.
    if (carried->database == nullptr) {
        carried->database = game.dataManager.get();
        carried->usedSlots = game.inventorySlot();
        carried->BuildInventory();
    }
    carried->RemoveDungeonItems();
    // Bought items go to this player while the town lasts.
    engine::Handle<RoguelikeInventoryController> handle(carried);
    // The handle is asked at each lookup, so the manager holds no raw pointer to the component.
    game.SetCarriedInventoryLookup([handle]() -> ICarriedInventory* { return handle.Get(); });
    lookupInstalled_ = true;
}

void PlayerDataController::OnDestroy() {
    // Start can return before installing the lookup; then there is nothing of its own to clear.
    if (lookupInstalled_) {
        GameManager::Instance().SetCarriedInventoryLookup(nullptr);
    }
}

} // namespace vm
