/*
 * Stages a player with a filled bag, worn gear and quick-use items, then opens one of two windows
 * on it. One PlayerData is shared between the holder object, which the window is given, and the
 * ability controller on the player object. Items are set before the window is built, and the
 * bank's contents are added only when the bank is asked for.
 */
#include "InventoryPage.h"

#include "../support/ToolSupport.h"
#include "actors/RoguelikeAbilityController.h"
#include "actors/RoguelikeInventoryController.h"
#include "battle/IPlayData.h"
#include "data/GameManager.h"
#include "data/ItemData.h"
#include "data/PlayerData.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "ui/BankController.h"
#include "ui/InventoryController.h"

#include <memory>
#include <vector>

namespace {

// Answers the IPlayData queries with what the builder stores in its two fields. The handle does
// not own the player object, while the data is shared.
class GalleryPlayer : public engine::Component, public vm::IPlayData {
public:
    engine::Handle<engine::GameObject> object;
    std::shared_ptr<vm::PlayerData> data;
    engine::GameObject* player() const override { return object.Get(); }
    vm::PlayerData* playerData() const override { return data.get(); }
};

} // namespace

void BuildInventoryWindows(engine::Engine& engine, engine::ui::RectTransform& canvas,
                           const engine::ui::Theme& theme, bool bank) {
    // Loaded on the first call and kept until the program ends, so the references to it that the
    // items and player are built with stay valid after this function returns.
    static std::shared_ptr<vm::DataManager> database = tool_support::LoadPackagedDatabase();
    const vm::DataManager& db = *database;
    vm::GameManager& game = vm::GameManager::Instance();
    game.dataManager = database;
    game.gameData.gem = 500;
    // Each call makes a new record, so two items with the same id never share a grade, quantity or
    // label.
    auto item = [&db](int id, int grade, int qty = 1, vm::ItemLabel label = vm::ItemLabel::None) {
        auto record = std::make_shared<vm::ItemDynamicData>(vm::ItemDynamicData::Create(id));
        record->Grade = static_cast<vm::ItemGradeConfig::ItemGrade>(grade);
        record->Qty = qty;
        record->Label = label;
        return std::make_shared<vm::ItemData>(db, db.FindItemConfigData(id), record);
    };

    auto record = std::make_shared<vm::CharacterDynamicData>();
    record->Job = vm::DataManager::Job::FIGHTER;
    record->Exp = 420;
    auto& holder = engine.CreateObject("PlayerData");
    auto& play = holder.AddComponent<GalleryPlayer>();
    play.data = std::make_shared<vm::PlayerData>(db, vm::IShopPurchases::None(), record);
    auto& player = engine.CreateObject("Player");
    player.AddComponent<vm::RoguelikeAbilityController>().SetAbility(play.data);
    auto& carried = player.AddComponent<vm::RoguelikeInventoryController>();
    carried.database = &db;
    play.object = player;

    // Each row is id, grade, quantity: {52000, 0, 12} is a stack of twelve in grade 0.
    const int pageItems[][3] = {
        {52000, 0, 12}, {52001, 1, 3}, {50010, 2, 1}, {51021, 3, 1}, {51031, 4, 1},
        {55001, 0, 40}, {51041, 1, 1}, {51051, 2, 1}, {51061, 3, 1}, {51012, 4, 1},
        {50011, 1, 1},  {55004, 2, 7}, {52002, 3, 2}, {51032, 0, 1},
    };
    // Slots start null, which leaves those after the fourteen rows empty. The page must have at
    // least fourteen slots.
    std::vector<std::shared_ptr<vm::ItemData>> page(vm::Global::InventroyPageSlot);
    for (std::size_t i = 0; i < std::size(pageItems); ++i) {
        page[i] = item(pageItems[i][0], pageItems[i][1], pageItems[i][2],
                       i == 4 ? vm::ItemLabel::Decompose : vm::ItemLabel::None);
    }
    carried.SetInventory(0, page);
    carried.SetWeapon(item(50100, 4));
    carried.SetHelm(item(51011, 3));
    carried.SetChest(item(51030, 2));
    carried.SetShoulder(item(51020, 1));
    carried.SetBoots(item(51003, 0));
    carried.SetItem1(item(52000, 0, 5));
    carried.SetItem2(item(52003, 2, 2));

    if (!bank) {
        auto& window = vm::InventoryController::Build(canvas, theme, &holder);
        window.Show();
        return;
    }
    std::vector<std::shared_ptr<vm::ItemData>> stored(vm::Global::BankPageSlot);
    const int bankItems[][3] = {{51013, 4, 1}, {51022, 3, 1},  {51042, 2, 1}, {51052, 1, 1},
                                {51062, 0, 1}, {55002, 2, 25}, {52001, 1, 9}, {50009, 4, 1}};
    // Every second slot is filled: the eight rows land in slots 0, 2, 4 and so on to 14, with gaps
    // between them.
    for (std::size_t i = 0; i < std::size(bankItems); ++i) {
        stored[i * 2] = item(bankItems[i][0], bankItems[i][1], bankItems[i][2]);
    }
    game.SetBank(0, stored);
    auto& window = vm::BankController::Build(canvas, theme, &holder);
    window.Show();
}
