#include "actors/RoguelikeCharacterController.h"
#include "actors/RoguelikeMovementController.h"
#include "battle/DungeonManager.h"
#include "data/DataManager.h"
#include "data/EnemyData.h"
#include "data/PlayerData.h"
#include "data/ShopPurchases.h"
#include "dungeon/DungeonData.h"
#include "dungeon/RoguelikeMapController.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

#include <algorithm>
#include <stdexcept>

namespace vm {

namespace {

// Puts a character made off the grid onto its saved tile; false when the tile refuses it.
bool PlaceOn(engine::GameObject& object, GridIndex index) {
    auto* movement = object.GetComponent<RoguelikeMovementController>();
    if (movement == nullptr) {
        return true;
    }
    return !movement->SetIndex(index, false, 1, 0).IsRejected();
}

} // namespace

engine::GameObject*
DungeonManager::CreateEnemy(const std::shared_ptr<CharacterDynamicData>& record) {
    if (record == nullptr || !record->Valid || database == nullptr) {
        return nullptr;
    }
    auto row = database->FindEnemyConfigData(record->EnemyDataType, record->CharacterId,
                                             record->ConfigLevel);
    if (row == nullptr) {
        engine::Debug::LogError("No enemy row " + std::to_string(record->CharacterId) +
                                " for the saved character on " + record->Index.Name());
        return nullptr;
    }
    auto data = EnemyData::Create(
        *database, purchases != nullptr ? *purchases : IShopPurchases::None(), row, record);
    return CreateEnemy(data, record->Index);
}

engine::GameObject* DungeonManager::CreateEnemy(const std::shared_ptr<EnemyData>& data,
                                                GridIndex index) {
    if (data == nullptr) {
        return nullptr;
    }
    engine::GameObject* container = characterContainer.Get();
    engine::GameObject& object =
        data->CreateSceneObject(container != nullptr ? &container->transform() : nullptr);
    if (!PlaceOn(object, index)) {
        engine::Debug::LogError("The saved character " + object.name + " cannot stand on " +
                                index.Name());
    }
    auto* mapObject = object.GetComponent<MapObject>();
    if (mapObject != nullptr && mapObject->IsEnemy()) {
        AddEnemy(&object);
    } else {
        AddMapObject(&object);
    }
    return &object;
}

void DungeonManager::GenerateLevel(DungeonData& run, bool enteredFresh) {
    if (database == nullptr) {
        throw std::logic_error("the level build needs the database");
    }
    enemies.clear();
    mapObjects.clear();
    playerTurn_ = true;
    playerLock = false;
    dungeonData = &run;
    if (auto* grid = mapController.Get()) {
        grid->Generate(run);
    }

    // The weakest first, so that a body and a living character saved on one tile keep the
    // living one as the tile's occupant.
    std::vector<std::shared_ptr<CharacterDynamicData>> records = run.enemyData;
    records.insert(records.end(), run.objectData.begin(), run.objectData.end());
    std::stable_sort(records.begin(), records.end(),
                     [](const auto& a, const auto& b) { return a->HP < b->HP; });
    for (const auto& record : records) {
        CreateEnemy(record);
    }
    for (const auto& record : run.treasureData) {
        CreateEnemy(record);
    }

    if (run.playerData == nullptr) {
        throw std::runtime_error("the saved run has no player record");
    }
    const IShopPurchases& shop = purchases != nullptr ? *purchases : IShopPurchases::None();
    playerData_ = std::make_shared<PlayerData>(*database, shop, run.playerData);
    engine::GameObject* container = characterContainer.Get();
    engine::GameObject& object =
        playerData_->CreateSceneObject(container != nullptr ? &container->transform() : nullptr);
    SetPlayer(&object);
    if (!PlaceOn(object, run.playerData->Index)) {
        engine::Debug::LogError("The player cannot stand on its saved tile " +
                                run.playerData->Index.Name());
    }

    if (enteredFresh && run.playerData->HP > 0 && run.playerData->PlayerInitMoveRequired) {
        auto* movement = object.GetComponent<RoguelikeMovementController>();
        if (movement != nullptr) {
            engine::Handle<DungeonManager> self(this);
            engine::Handle<RoguelikeMovementController> mover(movement);
            movement->MoveDown()
                .Then([self]() {
                    return self.IsNone() ? engine::Promise<void>::Resolved() : self->AfterMove();
                })
                .Then([mover]() {
                    if (auto* m = mover.Get()) {
                        m->StopMove();
                    }
                })
                .Catch([](const std::exception_ptr&) {
                    // A refused first step only leaves the input open.
                });
        }
    }
}

} // namespace vm
