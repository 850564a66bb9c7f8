/*
 * Opens the town's shop, the gem purchase window or the skill picking window on sample data. All
 * three pages start from the shared game manager, which gets the packaged database if it has none.
 * Each page then sets up what its window displays, such as money and purchase counts, a started
 * store or a spell book, before showing it. The shop also needs one engine frame between being
 * built and being opened.
 */
#include "ShopPages.h"

#include "../support/ToolSupport.h"
#include "data/DataManager.h"
#include "data/GameManager.h"
#include "data/ItemData.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Services.h"
#include "engine/ui/RectTransform.h"
#include "services/IAPManager.h"
#include "services/LocalStoreService.h"
#include "ui/IAPWindowController.h"
#include "ui/PickSkillController.h"
#include "ui/ShopController.h"

#include <memory>
#include <vector>

namespace {

// Keeps a database that is already there, so pages built later do not replace the one earlier
// windows refer to.
vm::GameManager& GameWithPackagedContent() {
    vm::GameManager& game = vm::GameManager::Instance();
    if (!game.dataManager) {
        game.dataManager = tool_support::LoadPackagedDatabase();
    }
    return game;
}

// The local store, started, for the purchase window's prices.
void StartLocalStore() {
    // Static, so the storage given to the store is still there after this function returns.
    static engine::MemorySaveStore saves;
    auto local = std::make_unique<vm::LocalStoreService>(saves);
    // Taken before the pointer is moved away; the move hands over ownership but leaves the object
    // where it is, so the reference still works for the updates below.
    vm::LocalStoreService& store = *local;
    vm::IAPManager& iap = vm::IAPManager::ResetInstance(std::move(local));
    iap.InitializePurchasing();
    // Updates stand in for frames: the count runs from 0 up to and including initializeFrames, one
    // more than the setting.
    for (int i = 0; i <= vm::LocalStoreService::DefaultSettings().initializeFrames; ++i) {
        store.Update();
    }
}

} // namespace

bool BuildShopPage(engine::Engine& engine, engine::ui::RectTransform& canvas,
                   const engine::ui::Theme& theme, const std::string& tab) {
    vm::GameManager& game = GameWithPackagedContent();
    game.gameData.gold = 2400;
    game.gameData.gem = 45;
    // A page bought, the map owned, two ranks of a mastery: the counts and suffixes show.
    game.gameData.shopRecord.Set(vm::ShopItemConfigData::INVENTORY_SLOT, 1);
    game.gameData.shopRecord.Set(vm::ShopItemConfigData::MINI_MAP, 1);
    game.gameData.shopRecord.Set(70201, 2);
    auto& shop = vm::ShopController::Build(canvas, theme, nullptr);
    // The shop starts (and clears its pages) on its first frame, as in the town, before it opens.
    engine.Tick(1.0f / 60.0f);
    shop.ShowWindow();
    // The name is matched only after the shop is open, so an unknown one returns false with the
    // window already shown.
    if (tab == "temporary") {
        shop.ShowTemporary();
    } else if (tab == "permanent") {
        shop.ShowPermanent();
    } else if (tab == "masteries") {
        shop.ShowMasteries();
    } else {
        return false;
    }
    return true;
}

void BuildPurchasePage(engine::Engine& /*engine*/, engine::ui::RectTransform& canvas,
                       const engine::ui::Theme& theme) {
    GameWithPackagedContent();
    // Started before the window is built, so that the store is initialized when its prices are
    // needed.
    StartLocalStore();
    vm::IAPWindowController::Build(canvas, theme).Show();
}

void BuildPickPage(engine::Engine& engine, engine::ui::RectTransform& canvas,
                   const engine::ui::Theme& theme) {
    const vm::DataManager& db = *GameWithPackagedContent().dataManager;
    std::vector<int> skills;
    for (const auto& skill : db.Skill) {
        // Collects the first four skills that are shown in menus and have an id above 20100; later
        // matches are ignored.
        if (!skill.HideFromMenu && skill.ID > 20100 && skills.size() < 4) {
            skills.push_back(skill.ID);
        }
    }
    auto record = std::make_shared<vm::ItemDynamicData>(vm::ItemDynamicData::Create(53001));
    // With four ids, the first two are the prepared skills and the last two the advert ones. At
    // least two must have been found, or the iterator would pass the end of the list.
    record->PreparedSkillList = std::vector<int>(skills.begin(), skills.begin() + 2);
    record->AdSkillList = std::vector<int>(skills.begin() + 2, skills.end());
    record->NumberOfAmended = 1;
    // Static, so the book outlives this call while the window shows it; another call replaces it.
    static std::shared_ptr<vm::ItemData> book;
    book = std::make_shared<vm::ItemData>(db, db.FindItemConfigData(53001), record);
    auto& pick = vm::PickSkillController::Build(canvas, theme);
    static engine::GameObject* reader = &engine.CreateObject("Reader");
    pick.ShowWithItem(book, *reader);
    // The pick follows ShowWithItem because the offers come from the book given there.
    pick.PickSkill2();
}
