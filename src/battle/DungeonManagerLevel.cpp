/*
 * Builds a playable dungeon level from a run's saved data and puts objects on its tiles.
 * GenerateLevel drives the work: it empties the old scene, has the map controller generate the
 * grid, dresses it, recreates saved characters and treasures, then makes the player and hands over
 * to SetupPlayer for the HUD and the walk in. The grid has to come first, because placing goes
 * through its tile lookup. BindToTile and PlaceOn tie an object to its tile, while the CreateEnemy
 * and AddMapObject overloads also register it with the manager. The mini map methods share the run
 * that GenerateLevel stores in dungeonData.
 */
#include "actors/AIClasses.h"
#include "actors/CombatSeams.h"
#include "actors/MapObjectAIs.h"
#include "actors/RoguelikeCharacterController.h"
#include "actors/RoguelikeMovementController.h"
#include "battle/BattleSeams.h"
#include "battle/DungeonManager.h"
#include "battle/LevelSeams.h"
#include "battle/MiniMap.h"
#include "data/DataManager.h"
#include "data/EnemyData.h"
#include "data/GameManager.h"
#include "data/PlayerData.h"
#include "data/ShopItemConfigData.h"
#include "data/ShopPurchases.h"
#include "dungeon/DungeonData.h"
#include "dungeon/MapTemplates.h"
#include "dungeon/PathNode.h"
#include "dungeon/RoguelikeMapController.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Templates.h"
#include "foundation/PoolManager.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace vm {

namespace {

// A character saved with no HP left comes back as a body on its tile (the player then dies
// at once); only once it stands there can it lie down.
void ArriveDeadIfSo(engine::GameObject& object) {
    if (auto* controller = object.GetComponent<RoguelikeCharacterController>()) {
        // Both callers run this after PlaceOn, even when the placing was refused.
        controller->OverallSetup();
    }
}

// Lets a missing container pass through as a null parent instead of being dereferenced.
engine::Transform* TransformOf(engine::GameObject* object) {
    return object != nullptr ? &object->transform() : nullptr;
}

engine::Quaternion TurnedBy(float degrees) {
    return engine::Quaternion::Euler(0, degrees, 0);
}

// Empties a container without destroying the container itself; a null parent is accepted, so a
// scene lacking one still builds.
void DestroyChildren(engine::GameObject* parent) {
    if (parent == nullptr) {
        return;
    }
    // The loop walks a copy of the child list, so changes to the parent's own list during
    // destruction cannot upset the iteration.
    for (engine::Transform* child :
         std::vector<engine::Transform*>(parent->transform().children())) {
        engine::Destroy(child->gameObject());
    }
}

// The effects every level uses at once, and how many of each stand ready.
constexpr std::pair<const char*, int> WarmPools[] = {
    {"FX/DualHit1", 5}, {"FX/ArrowHit1", 5}, {"UI/DamageText", 5}, {"FX/Exponential", 3}};

} // namespace

void DungeonManager::PreLoadResources() {
    for (const auto& [path, size] : WarmPools) {
        // The try sits inside the loop, so one pool that throws does not stop the later ones from
        // being warmed.
        try {
            PoolManager::WarmPool(path, size);
        } catch (const std::exception& error) {
            // A pool left cold only costs its first spawns.
            engine::Debug::LogError(std::string("The pool ") + path +
                                    " was not warmed: " + error.what());
        }
    }
}

void DungeonManager::ConfigMiniMap(const DungeonData& run) {
    MiniMap* panel = miniMap.Get();
    if (panel == nullptr) {
        return;
    }
    // A run without map data configures the panel as 0 by 0 rooms rather than reading an absent
    // value.
    const bool haveRooms = run.mapData.has_value();
    panel->Config(haveRooms ? run.mapData->numberOfRoomX : 0,
                  haveRooms ? run.mapData->numberOfRoomY : 0);
    // Visibility follows the game setting alone; whether the map gets drawn is decided separately
    // by IsMiniMapEnabled.
    panel->gameObject().SetActive(GameManager::Instance().miniMapOn());
}

// Three sources can switch the map on, tried in turn: the flag for the current level, a shop
// purchase, and the flag kept in the run. One is enough.
bool DungeonManager::IsMiniMapEnabled() const {
    if (enableCurrentLevelMiniMap) {
        return true;
    }
    if (database != nullptr && purchases != nullptr) {
        if (auto row = database->FindShopItem(ShopItemConfigData::MINI_MAP)) {
            // The purchase count is turned into a value through the shop row, and a value above 0
            // enables the map. A missing row or a value of 0 falls through to the run's flag.
            const int count = purchases->NumberOfPurchased(ShopItemConfigData::MINI_MAP);
            if (row->PurchasedValue(count) > 0) {
                return true;
            }
        }
    }
    return dungeonData != nullptr && dungeonData->enableMiniMap;
}

// The flag is written into the run's data, not into this manager, so it holds for as long as that
// data does. With no run set, nothing is stored or drawn.
void DungeonManager::EnableDungeonMiniMap() {
    if (dungeonData != nullptr) {
        dungeonData->enableMiniMap = true;
    }
    UpdateMiniMap();
}

void DungeonManager::EnableCurrentLevelMiniMap() {
    enableCurrentLevelMiniMap = true;
    UpdateMiniMap();
}

void DungeonManager::UpdateMiniMap() {
    MiniMap* panel = miniMap.Get();
    // Drawing needs the panel, a run and an enabled map together, so callers may call this at any
    // time without checking first.
    if (panel == nullptr || dungeonData == nullptr || !IsMiniMapEnabled()) {
        return;
    }
    panel->Draw(*dungeonData);
}

// Links object and tile in both directions: the MapObject points to the tile and the tile lists
// the object. It returns false before changing either when the grid or the tile is missing.
bool DungeonManager::BindToTile(engine::GameObject& object, MapObject& mapObject, GridIndex index) {
    RoguelikeMapController* grid = mapController.Get();
    PathNode* tile = grid != nullptr ? grid->PathNodeIndex(index) : nullptr;
    if (tile == nullptr) {
        return false;
    }
    mapObject.pathNode = tile;
    object.transform().SetPosition(tile->TilePosition());
    tile->AddMapObject(object);
    if (auto* movement = object.GetComponent<RoguelikeMovementController>()) {
        // SetIndex is bypassed here, so a movement controller has to be told its index separately
        // or it would keep the previous one.
        movement->SetSavedIndex(index);
    }
    return true;
}

// Objects with a movement controller go through SetIndex, which may refuse the tile; others are
// bound directly. An object with neither a controller nor a MapObject counts as placed, although
// it has not been moved.
bool DungeonManager::PlaceOn(engine::GameObject& object, GridIndex index) {
    if (auto* movement = object.GetComponent<RoguelikeMovementController>()) {
        return !movement->SetIndex(index, false, 1, 0).IsRejected();
    }
    // A box or a prop has no legs: it is put on its tile as it is.
    auto* mapObject = object.GetComponent<MapObject>();
    return mapObject == nullptr || BindToTile(object, *mapObject, index);
}

void DungeonManager::AddMapObject(engine::GameObject* obj, GridIndex index) {
    if (obj == nullptr) {
        return;
    }
    auto* mapObject = obj->GetComponent<MapObject>();
    if (mapObject == nullptr) {
        return;
    }
    // Registration depends on the binding: an object without a tile is logged and stays
    // unregistered, but it is not destroyed.
    if (!BindToTile(*obj, *mapObject, index)) {
        engine::Debug::LogError("The map object " + obj->name + " has no tile at " + index.Name());
        return;
    }
    AddMapObject(obj);
}

// An effect is positioned by index and never bound to the tile, so it takes no part in occupancy.
// Without a grid it keeps the position it was spawned with.
void DungeonManager::CreateEffect(const std::string& path, GridIndex index) {
    engine::GameObject& effect = PoolManager::SpawnObject(path, characterContainer.Get());
    if (RoguelikeMapController* grid = mapController.Get()) {
        effect.transform().SetPosition(grid->FindIndexPosition(index));
    }
}

engine::GameObject*
DungeonManager::CreateNonOccupiedMapObject(const std::shared_ptr<EnemyData>& data,
                                           GridIndex index) {
    if (data == nullptr) {
        return nullptr;
    }
    engine::GameObject& object = data->CreateSceneObject(TransformOf(characterContainer.Get()));
    if (auto* mapObject = object.GetComponent<MapObject>()) {
        // Cleared before AddMapObject, so the tile receives an object that is already marked as
        // not occupying it.
        mapObject->isOccupied = false;
    }
    AddMapObject(&object, index);
    return &object;
}

// The object is returned even if no tile was found for it; AddMapObject has then logged the
// failure.
engine::GameObject& DungeonManager::CreateTriggerObject(const std::string& path, GridIndex index) {
    engine::GameObject& object =
        gameObject().engine().templates().Instantiate(path, TransformOf(characterContainer.Get()));
    AddMapObject(&object, index);
    return object;
}

// Turns a saved record into a character by finding its config row from type, id and config level.
// An invalid record or an absent database gives null silently, while a missing row is logged,
// since it means the save and the tables disagree.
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
    // The same record goes into the new data object, so the character is built from its saved
    // state and not from the row alone.
    auto data = EnemyData::Create(
        *database, purchases != nullptr ? *purchases : IShopPurchases::None(), row, record);
    return CreateEnemy(data, record->Index);
}

engine::GameObject* DungeonManager::CreateEnemy(const std::shared_ptr<EnemyData>& data,
                                                GridIndex index) {
    if (data == nullptr) {
        return nullptr;
    }
    // A character never joins another on its tile: it is refused, and none is made.
    RoguelikeMapController* grid = mapController.Get();
    // Occupancy is checked before the scene object is created, so a refusal leaves nothing to
    // clean up. An index without a tile skips this check, and creation goes on.
    PathNode* node = grid != nullptr ? grid->PathNodeIndex(index) : nullptr;
    if (node != nullptr && node->RefuseOccupied(data->configData->Prefab)) {
        return nullptr;
    }
    engine::GameObject& object = data->CreateSceneObject(TransformOf(characterContainer.Get()));
    // A failed placing is only logged: the character is still registered below and returned to the
    // caller.
    if (!PlaceOn(object, index)) {
        engine::Debug::LogError("The saved character " + object.name + " cannot stand on " +
                                index.Name());
    }
    ArriveDeadIfSo(object);
    auto* mapObject = object.GetComponent<MapObject>();
    // The choice of list matters at the end of the level: CompleteLevel pays treasure for members
    // of enemies, but takes just the drops from mapObjects.
    if (mapObject != nullptr && mapObject->IsEnemy()) {
        AddEnemy(&object);
    } else {
        AddMapObject(&object);
    }
    return &object;
}

// Expects a grid that is present and already generated, as it dereferences mapController
// unchecked; GenerateLevel calls it under that condition.
void DungeonManager::PlaceDressing(const Korvo::DungeonMapData& level) {
    engine::Transform* parent = TransformOf(characterContainer.Get());
    engine::Templates& templates = gameObject().engine().templates();
    RoguelikeMapController& grid = *mapController;

    // Decorations and torches only dress the level: one whose look is missing is logged and
    // the level plays without it.
    for (const auto& decoration : level.decorations) {
        try {
            engine::GameObject& object = templates.Instantiate(decoration.resourcePath, parent);
            object.transform().SetRotation(TurnedBy(decoration.rotation));
            object.transform().SetPosition(grid.FindIndexPosition(decoration.index));
        } catch (const std::exception& error) {
            engine::Debug::LogError("The decoration on " + decoration.index.Name() +
                                    " was left out: " + error.what());
        }
    }

    // Doors, fog and traps affect play, so they are created outside the try blocks used for
    // decorations and torches: an exception here ends the level build.
    for (const GridIndex& lock : level.bossLock) {
        AddMapObject(&templates.Instantiate(MapTemplatePaths::Door, parent), lock);
    }

    for (const auto& light : level.wallLight) {
        const GridIndex index(light.index);
        try {
            engine::GameObject& torch = templates.Instantiate(TorchPath, parent);
            torch.transform().SetPosition(grid.FindIndexPosition(index) + light.position);
            torch.transform().SetRotation(TurnedBy(light.rotation));
            AddMapObject(&torch, index);
        } catch (const std::exception& error) {
            engine::Debug::LogError("The torch on " + index.Name() +
                                    " was left out: " + error.what());
        }
    }

    for (const auto& fog : level.fogIndex) {
        engine::GameObject& zone = templates.Instantiate(MapTemplatePaths::WarFog, parent);
        // Width runs along x and height along z, with a fixed 2.5 upward: a fog of width 4 and
        // height 3 becomes (4, 2.5, 3).
        const engine::Vector3 shape{static_cast<float>(fog.width), 2.5f,
                                    static_cast<float>(fog.height)};
        // A template that carries its own zone component is configured through it; otherwise a
        // WarFogAI is attached. If the attached object is of another type, the cast gives null and
        // the zone is added without settings.
        if (auto* ai = zone.GetComponent<IWarFogZone>()) {
            ai->UpdateShape(shape);
            ai->SetConfig(fog);
        } else if (auto* fogAI = dynamic_cast<WarFogAI*>(AttachEnemyAI(zone, "WarFogAI"))) {
            fogAI->UpdateShape(shape);
            fogAI->config = fog;
        }
        AddMapObject(&zone, fog.index);
    }

    for (const auto& trap : level.trapIndex) {
        engine::GameObject& zone = templates.Instantiate(MapTemplatePaths::Trap, parent);
        // The same two routes as for fog, except that an attached TrapAI also needs the database
        // handed to it.
        if (auto* ai = zone.GetComponent<ITrapZone>()) {
            ai->SetConfig(trap);
        } else if (auto* trapAI = dynamic_cast<TrapAI*>(AttachEnemyAI(zone, "TrapAI"))) {
            trapAI->config = trap;
            trapAI->database = database;
        }
        AddMapObject(&zone, trap.index);
    }
}

// Both preconditions are tested before anything is cleared, so a throw from them leaves the
// current level as it was. A missing grid is tolerated: dressing is skipped, but characters and
// player are still made.
void DungeonManager::GenerateLevel(DungeonData& run, bool enteredFresh) {
    if (database == nullptr) {
        throw std::logic_error("the level build needs the database");
    }
    if (run.playerData == nullptr) {
        throw std::runtime_error("the saved run has no player record");
    }
    // The lists are emptied before the old objects are destroyed below, so they do not carry
    // members of the previous level into the new one.
    enemies.clear();
    mapObjects.clear();
    playerTurn_ = true;
    playerLock = false;
    // This stores the address of the caller's run, not a copy, so the run must outlive its use
    // here. It is set early because later steps, such as SetupPlayer, read it.
    dungeonData = &run;
    RoguelikeMapController* grid = mapController.Get();
    if (grid != nullptr) {
        DestroyChildren(&grid->gameObject());
    }
    DestroyChildren(characterContainer.Get());
    if (grid != nullptr) {
        // Generation has to precede both the dressing and the characters, since they ask the grid
        // for tiles and positions.
        grid->Generate(run);
        PlaceDressing(grid->level());
    }

    // The weakest first, so that a body and a living character saved on one tile keep the
    // living one as the tile's occupant.
    std::vector<std::shared_ptr<CharacterDynamicData>> records = run.enemyData;
    // The records are gathered in a separate vector, so the sort leaves the order of the run's own
    // lists untouched.
    records.insert(records.end(), run.objectData.begin(), run.objectData.end());
    // HP values of 30, 0 and 12 are created in the order 0, 12, 30. The sort is stable, so records
    // with equal HP keep their saved order, with enemyData ahead of objectData.
    std::stable_sort(records.begin(), records.end(),
                     [](const auto& a, const auto& b) { return a->HP < b->HP; });
    // One saved character that cannot be made (its template missing) is logged and left out:
    // the rest of the level, and the run, still play.
    auto createSaved = [this](const std::shared_ptr<CharacterDynamicData>& record) {
        try {
            return CreateEnemy(record);
        } catch (const std::exception& error) {
            engine::Debug::LogError("The saved character " + std::to_string(record->CharacterId) +
                                    " on " + record->Index.Name() +
                                    " was left out: " + error.what());
            // The cast gives both returns of the lambda the same pointer type, which return type
            // deduction requires.
            return static_cast<engine::GameObject*>(nullptr);
        }
    };
    for (const auto& record : records) {
        if (engine::GameObject* made = createSaved(record)) {
            // The facing of these characters is drawn anew at each build; treasures below get
            // their saved rotation back instead.
            made->transform().SetRotation(
                TurnedBy(static_cast<float>(engine::LooksRandom::Range(0, 360))));
        }
    }
    for (const auto& record : run.treasureData) {
        if (engine::GameObject* made = createSaved(record)) {
            made->transform().SetRotation(record->Quaternion);
        }
    }

    const IShopPurchases& shop = purchases != nullptr ? *purchases : IShopPurchases::None();
    playerData_ = std::make_shared<PlayerData>(*database, shop, run.playerData);
    engine::GameObject& object =
        playerData_->CreateSceneObject(TransformOf(characterContainer.Get()));
    // The player is registered before the callback and the placing, so code reached from either
    // can already find it through player(). The callback therefore sees a player that has no tile
    // yet.
    SetPlayer(&object);
    if (onPlayerMade) {
        onPlayerMade(object);
    }
    if (!PlaceOn(object, run.playerData->Index)) {
        engine::Debug::LogError("The player cannot stand on its saved tile " +
                                run.playerData->Index.Name());
    }
    ArriveDeadIfSo(object);
    if (engine::GameObject* camera = mainCamera.Get()) {
        if (auto* follow = camera->GetComponent<ICameraFollow>()) {
            follow->SetCameraTarget(&object);
        }
    }
    SetupPlayer(*run.playerData, enteredFresh);
    // Set last, so the play time reported by LogAnalytics leaves out the time spent building.
    startTime = std::chrono::system_clock::now();
}

void DungeonManager::SetupPlayer(const CharacterDynamicData& record, bool enteredFresh) {
    // Dereferenced without a check: SetPlayer must have run before this method is called.
    engine::GameObject& object = *player();
    auto* hud = GuiPart<IPlayerSetupHUD>();
    if (hud != nullptr) {
        hud->BindPlayerBars(object);
    }
    if (auto* bars = object.GetComponent<ICharacterUI>()) {
        bars->ReloadUIStatus();
    }

    // The walk in needs a fresh entry, a living player and a record that asks for it; a resumed
    // level leaves the player on the saved tile.
    if (enteredFresh && record.HP > 0 && record.PlayerInitMoveRequired) {
        if (auto* movement = object.GetComponent<RoguelikeMovementController>()) {
            // The chain can outlast this manager and the player, so its steps hold handles and
            // test them instead of capturing raw pointers.
            engine::Handle<DungeonManager> self(this);
            engine::Handle<RoguelikeMovementController> mover(movement);
            // Read now, so the tutorial check uses the level that was entered even if dungeonData
            // changes during the walk.
            const int level = dungeonData != nullptr ? dungeonData->dungeonLevel : 0;
            movement->MoveDown()
                .Then([self]() {
                    // If the manager is gone, a resolved promise lets the chain continue to
                    // StopMove instead of breaking off.
                    return self.IsNone() ? engine::Promise<void>::Resolved() : self->AfterMove();
                })
                .Then([mover]() {
                    if (auto* m = mover.Get()) {
                        m->StopMove();
                    }
                })
                .Then([self, level]() {
                    DungeonManager* manager = self.Get();
                    GameManager& game = GameManager::Instance();
                    if (manager == nullptr || level != 1 || !game.showLeaveDungeonTutorial() ||
                        manager->leaveDungeonTutorialTemplate.empty()) {
                        return;
                    }
                    // Spent before the window is created: should Instantiate throw, the tutorial
                    // is not offered again.
                    game.SetShowLeaveDungeonTutorial(false);
                    manager->gameObject().engine().templates().Instantiate(
                        manager->leaveDungeonTutorialTemplate, TransformOf(engine::Find("GUI")));
                })
                .Catch([](const std::exception_ptr&) {
                    // A refused first step only leaves the input open.
                });
        }
    }

    // The HUD steps from here on do not wait for the walk to finish, and a scene lacking one of
    // these parts skips that step.
    if (auto* status = GuiPart<IBattleHUD>()) {
        status->RefreshStatus();
    }
    if (auto* controls = GuiPart<IPlayerControls>()) {
        controls->ShowPlayerUI();
    }
    if (hud != nullptr) {
        hud->ReloadSpellSlots(object);
    }
}

} // namespace vm
