#pragma once

#include "data/DataManager.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/Theme.h"

namespace engine::ui {
class Button;
class Label;
class RectTransform;
} // namespace engine::ui

namespace vm {

class AdManager;
class IAPWindowController;
class BankController;
class InventoryController;
class LevelController;
class ShopController;

// The town: the player's gold and gems, the saved run to resume or discard, the job choice with
// the floor picker, and the gem advert.
class CharacterSceneController final : public engine::Component {
public:
    // `ads` may be null (no advert service: the gem button stays hidden).
    static CharacterSceneController& Build(engine::ui::RectTransform& canvas,
                                           const engine::ui::Theme& theme, AdManager* ads);

    engine::ui::Label* goldText = nullptr;
    engine::ui::Label* gemText = nullptr;
    engine::ui::Label* archerLabel = nullptr;
    engine::ui::Label* fighterLabel = nullptr;
    engine::ui::Label* mageLabel = nullptr;
    engine::ui::Button* archerButton = nullptr;
    engine::ui::Button* fighterButton = nullptr;
    engine::ui::Button* mageButton = nullptr;
    engine::ui::Button* gemButton = nullptr;
    LevelController* levelController = nullptr;
    engine::ui::Button* shopButton = nullptr;
    ShopController* shopController = nullptr;
    // Found by its object name by whatever cannot be paid.
    IAPWindowController* purchaseWindow = nullptr;
    // The skill-enhancement tutorial, while it is up.
    engine::Handle<engine::GameObject> enhanceTutorial;
    // Opened by their buttons and by `i` and `b`.
    InventoryController* inventoryWindow = nullptr;
    BankController* bankWindow = nullptr;

    void Start() override;
    // Gold and gems, and a gem reward the advert delivered.
    void Update() override;

    void PickFighter() { StartGame(DataManager::Job::FIGHTER); }
    void PickMage() { StartGame(DataManager::Job::MAGE); }
    void PickArcher() { StartGame(DataManager::Job::ARCHER); }
    void ShowAd();
    void ShowShop();
    void StartGame(DataManager::Job job);
    // A new run of the job on the floor (from 0), prepared, then the battle scene.
    static void StartAt(DataManager::Job job, int floor);

private:
    void RefreshMoney();
    void RefreshGemButton();
    void OfferSavedRun();

    AdManager* ads_ = nullptr;
    const engine::ui::Theme* theme_ = nullptr;
    engine::ui::RectTransform* canvas_ = nullptr;
};

} // namespace vm
