/*
 * Handles loot on the ground and the ways a level or run ends. CompleteLevel turns decomposable
 * items into gold, gathers treasure and drops, and moves on to the next level. SafelyBackToTown
 * and GoTown both finish in Settlement, which marks the run completed or failed, pays its gold and
 * then changes scene. Analytics are logged before a scene change or settlement, because they read
 * the current level, player and start time. Revive instead keeps the run going.
 */
#include "actors/CombatSeams.h"
#include "actors/RoguelikeAbilityController.h"
#include "actors/RoguelikeCharacterController.h"
#include "actors/RoguelikeMovementController.h"
#include "battle/BattleSeams.h"
#include "battle/DungeonManager.h"
#include "data/CarriedInventory.h"
#include "data/CharacterDynamicData.h"
#include "data/GameManager.h"
#include "data/ICharacter.h"
#include "data/ItemData.h"
#include "data/Locale.h"
#include "data/PlayerData.h"
#include "dungeon/DungeonData.h"
#include "dungeon/PathNode.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "foundation/Utils.h"
#include "services/LogManager.h"

#include <chrono>

namespace vm {

namespace {

// An empty slot is reported as -1, so the analytics event carries a value for the slot even when
// nothing is worn there.
std::int64_t ConfigIdOf(const std::shared_ptr<ItemDynamicData>& item) {
    return item ? std::int64_t{item->ItemConfigId} : std::int64_t{-1};
}

// The loot a character or object of the level still holds.
const std::vector<std::shared_ptr<ItemData>>* DropsOf(engine::GameObject& member) {
    const auto* drops = member.GetComponent<IBodyDrops>();
    return drops != nullptr ? &drops->DropItems() : nullptr;
}

} // namespace

int DungeonManager::Level() const {
    // Without a run this gives 0, so GoToNextLevel would then ask for level 1.
    return dungeonData != nullptr ? dungeonData->dungeonLevel : 0;
}

void DungeonManager::SetTownObject(engine::GameObject* object) {
    // Passing null, or an object without a MapObject, clears the stored town object.
    townObject = object != nullptr ? object->GetComponent<MapObject>() : nullptr;
}

void DungeonManager::CheckNearLoot() {
    ILootWindow* loot = dropsController.Get();
    engine::GameObject* hero = player();
    auto* movement = hero != nullptr ? hero->GetComponent<RoguelikeMovementController>() : nullptr;
    PathNode* tile = movement != nullptr ? movement->currentNode() : nullptr;
    if (loot == nullptr) {
        return;
    }
    if (tile != nullptr) {
        // The window gets the current tile before HasDrops is asked, so the answer concerns this
        // tile and not the one visited before.
        loot->SetPathNode(*tile);
    }
    // With no tile, HasDrops is not consulted, as the window was not given a new tile in this
    // call.
    if (tile == nullptr || !loot->HasDrops()) {
        loot->Hide();
    } else {
        loot->Show();
    }
}

// Returns true only when the inventory accepted the item. Other outcomes, including a null item or
// a missing inventory, show the same hint and return false.
bool DungeonManager::PickItem(const std::shared_ptr<ItemData>& item) {
    engine::GameObject* hero = player();
    auto* inventory = hero != nullptr ? hero->GetComponent<ICarriedInventory>() : nullptr;
    if (item && inventory != nullptr && inventory->PickItem(item)) {
        return true;
    }
    if (IBattleHUD* hud = GuiPart<IBattleHUD>()) {
        hud->ShowHints(Locale::InventoryIsFull());
    }
    return false;
}

void DungeonManager::CompleteLevel() {
    GameManager& game = GameManager::Instance();
    engine::GameObject* hero = player();
    if (hero != nullptr) {
        if (const auto* carried = hero->GetComponent<ICarriedItems>()) {
            for (const auto& item : carried->PageItems()) {
                if (item && item->Decomposable()) {
                    // The value is read and paid before the quantity is set to 0. These items are
                    // turned into gold ahead of the pickups below, so decomposable loot picked up
                    // afterwards is not converted here.
                    game.DungeonEarnGold(static_cast<float>(item->DecomposeValue()));
                    item->dynamicData->Qty = 0;
                }
            }
        }
        auto* controller = hero->GetComponent<RoguelikeCharacterController>();
        // Living or dead, every enemy still listed pays its treasure once more here.
        for (const auto& member : Group(enemies)) {
            engine::GameObject* enemy = member.Get();
            if (enemy == nullptr) {
                continue;
            }
            auto* ability = enemy->GetComponent<RoguelikeAbilityController>();
            const ICharacter* data = ability != nullptr ? ability->ability() : nullptr;
            // Treasure needs both the hero's controller and the enemy's data; the drops below are
            // gathered even when either is missing.
            if (controller != nullptr && data != nullptr && data->GetTreasure() != nullptr) {
                controller->GetTreasure(*data->GetTreasure());
            }
            if (const auto* drops = DropsOf(*enemy)) {
                // Iterates over a copy, because DropsOf points at the component's own list and a
                // pickup could alter that list.
                for (const auto& item : std::vector(*drops)) {
                    PickItem(item);
                }
            }
        }
    }
    // Objects of the level yield drops but no treasure.
    for (const auto& member : Group(mapObjects)) {
        if (engine::GameObject* object = member.Get()) {
            if (const auto* drops = DropsOf(*object)) {
                for (const auto& item : std::vector(*drops)) {
                    PickItem(item);
                }
            }
        }
    }
    GoToNextLevel();
}

void DungeonManager::GoToNextLevel() {
    LogAnalytics(false);
    Utils::SetNextBattleEntry(true);
    // Finishing level 4 enters level 5.
    Utils::GoBattleScene(Level() + 1, true);
}

void DungeonManager::ExitDungeon() {
    playerLock = true;
    // Both flags are raised before the overlay starts, so the input is already locked when it
    // begins.
    exitRunning = true;
    // The overlay ends in the safe return; a scene without one only keeps the input locked.
    if (auto* exit = exitController.Get()) {
        exit->ExitDungeon();
    }
}

void DungeonManager::SafelyBackToTown() {
    // Death during the overlay wins: the death window takes over, the run is not settled.
    if (RoguelikeCharacterController* hero = PlayerController();
        hero != nullptr && hero->IsDead()) {
        engine::Debug::Log("The player died before the return to town: no settlement");
        return;
    }
    // Logged ahead of the settlement, which closes the run and leads out of the scene.
    LogAnalytics(false);
    Settlement(true, [] { Utils::GoTown(false); });
}

// Ends the run as failed. Unlike SafelyBackToTown, it logs no analytics and does not check whether
// the player is dead.
void DungeonManager::GoTown() {
    Settlement(false, [] { Utils::GoTown(false); });
}

void DungeonManager::Settlement(bool safe, std::function<void()> next) {
    engine::Debug::Log("Settlement");
    GameManager& game = GameManager::Instance();
    // Read before the run is completed or failed, so the amount shown and paid is what was held on
    // entry, whatever those calls do to the counter.
    const int gold = game.dungeonGold();
    if (safe) {
        game.CompleDungeon();
    } else {
        game.FailDungeon();
    }
    // The window may call this after Settlement has returned, so it owns its copy of the gold and
    // the next step instead of referring to locals.
    auto confirm = [gold, next = std::move(next)] {
        // Payment comes before the next step, since that step leaves the scene.
        GameManager::Instance().EarnGold(static_cast<float>(gold));
        if (next) {
            next();
        }
    };
    if (auto* window = settlementWindow.Get()) {
        // With 120 gold the window gets 120, 120 and 0, and confirming pays 120. Without a window,
        // the same payment happens at once.
        window->Show(gold, gold, 0, confirm);
    } else {
        confirm();
    }
}

void DungeonManager::Revive() {
    // A refusal returns before the count is raised or the input is unlocked.
    if (dungeonData == nullptr || !dungeonData->CanAdRevive()) {
        return;
    }
    // Not saved here: the run's next save carries the count. A run quit before then resumes
    // with its player dead, and the death window opens again.
    dungeonData->AdRevived += 1;
    if (RoguelikeCharacterController* controller = PlayerController()) {
        controller->Revive().Catch([](const std::exception_ptr&) {});
    }
    // Runs without waiting for the revival's promise, and a rejection of that promise is swallowed
    // above.
    Unlock();
}

void DungeonManager::LogAnalytics(bool /*safe*/) {
    const PlayerData* data = playerData();
    // Seconds as a fraction, counted from the end of the level build: a minute and a half gives
    // 90.0.
    const double playTime =
        std::chrono::duration<double>(std::chrono::system_clock::now() - startTime).count();
    std::vector<engine::AnalyticsParameter> parameters = {
        {LogManager::DungeonLevel, std::int64_t{Level()}},
        {LogManager::PlayerLevel, std::int64_t{data != nullptr ? data->Level() : 0}},
        {LogManager::PlayTime, playTime}};
    // Without player data the event still goes out, with player level 0 and no equipment entries.
    if (data != nullptr) {
        const CharacterDynamicData& record = data->GetCharacterDynamicData();
        // The table holds pointers into the player's record instead of copying the shared
        // pointers; they are read in the loop just below, while the record is still alive.
        const std::pair<const char*, const std::shared_ptr<ItemDynamicData>*> slots[] = {
            {LogManager::Weapon, &record.Weapon},     {LogManager::Helm, &record.Helm},
            {LogManager::Gloves, &record.Gloves},     {LogManager::Boots, &record.Boots},
            {LogManager::Chest, &record.Chest},       {LogManager::Pants, &record.Pants},
            {LogManager::Shoulder, &record.Shoulder}, {LogManager::Item1, &record.Item1},
            {LogManager::Item2, &record.Item2}};
        for (const auto& [name, slot] : slots) {
            parameters.push_back({name, ConfigIdOf(*slot)});
        }
    }
    LogManager::Log(LogManager::CompleteLevel, std::move(parameters));
}

void DungeonManager::Report() {
    GameManager::Instance().Report();
}

} // namespace vm
