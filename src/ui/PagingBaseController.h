#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/ui/Theme.h"
#include "ui/BaseSlot.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Engine;
}
namespace engine::ui {
class RectTransform;
class Window;
} // namespace engine::ui

namespace vm {

class IPlayData;
class ItemData;
class ItemSlot;
class PagingButtonController;
class RoguelikeInventoryController;

// What the inventory and bank windows share: the paged grids of the carried inventory and of
// the bank, their page buttons, and the buying of locked pages for gems.
//
// A grid works on the live entries: every change of a slot is written through at once, and an
// item that arrived in an entry of the page on show while the window was open (a pick, a shop
// delivery) is shown, never overwritten. When the player's change and an arrival meet in one
// entry, the player's change stays and the arrival moves to the next free entry.
class PagingBaseController : public engine::Component {
public:
    static constexpr int InventoryPageRow = 70001;
    static constexpr int BankPageRow = 70002;

    std::vector<engine::Handle<PagingButtonController>> inventoryPagingButtonControllers;
    std::vector<engine::Handle<PagingButtonController>> bankPagingButtonControllers;
    IPlayData* playerData = nullptr;
    int currentInventoryPage = 0;
    int currentBankPage = 0;
    // The window is open.
    bool isLoaded = false;
    engine::Handle<engine::GameObject> playerDataObject;
    std::vector<engine::Handle<ItemSlot>> inventoryItemSlots;
    std::vector<engine::Handle<ItemSlot>> bankItemSlots;
    engine::Handle<engine::GameObject> inventorySlotsContainer;
    engine::Handle<engine::GameObject> bankSlotsContainer;
    engine::Handle<engine::GameObject> inventoryPagingContainer;
    engine::Handle<engine::GameObject> bankPagingContainer;
    // The panel the purchase question opens under, and its look.
    engine::ui::RectTransform* dialogParent = nullptr;
    const engine::ui::Theme* theme = nullptr;
    // Opens the shop's purchase window when a page cannot be paid (the shop row); bound by the
    // scene.
    std::function<void(int)> onNotEnoughForPurchase;
    // Opens the item window on a slot in the scene's own way; none opens the scene's item
    // window (UseItemController).
    std::function<void(BaseSlot&)> onOpenItem;

    void Start() override;
    // Shows arrivals in the page on show while the window is open; Enter and Delete on the
    // selected slot.
    void Update() override;

    RoguelikeInventoryController* inventoryController() const;
    void InitInventory();
    void InitBank();
    void LayoutInventoryPaging();
    void LayoutBankPaging();
    void LoadInventoryItems();
    void LoadBankItems();
    void SaveInventory();
    void SaveBank();
    void SelectInventoryPage(int value);
    void SelectBankPage(int value);
    void HandleNotEnoughForPurchase(int shopRow);

    // The slot the keys act on: the last one tapped.
    BaseSlot* selectedSlot() const { return selected_.Get(); }
    void Select(BaseSlot* slot) { selected_ = slot; }
    // Asks, then drops the selected slot's item (when the item may be dropped).
    void DropSelected();
    // The item window on `slot` (a tap on it, or Enter while it is selected).
    void OpenItem(BaseSlot& slot);

protected:
    static constexpr float SlotSize = 96;
    static constexpr float SlotGap = 8;
    // A grid of kit item slots with their ItemSlot under `panel`, its top left at `at`.
    static engine::GameObject& BuildGrid(engine::ui::RectTransform& panel, const std::string& name,
                                         int columns, int rows, engine::Vector2 at, int slotType);
    // Five page buttons in a row under `panel`, its top left at `at`.
    static engine::GameObject& BuildPaging(engine::ui::RectTransform& panel,
                                           const std::string& name, engine::Vector2 at,
                                           const engine::ui::Theme& theme);
    // Registers the kit's slot templates where the scene has not.
    static void EnsureSlotTemplates(engine::Engine& engine, const engine::ui::Theme& theme);
    // The last step of a window's build: its close button (and Esc) run `hide`, the player is
    // found, the grids and page buttons are collected, and the panel starts closed.
    void FinishBuild(engine::ui::RectTransform& panel, engine::ui::Window& panelWindow,
                     engine::GameObject* dataObject, bool withBank,
                     const std::function<void()>& hide);
    // Runs a save; a store that fails is logged and the items stay as they are in the game,
    // for the next save to store.
    static void SaveOrLog(const std::function<void()>& save, const std::string& what);
    // Every slot of the window that the keys may select (the equipment slots too).
    void Selectable(BaseSlot& slot);
    // Writes the slots of the page on show through to the entries, keeps the arrivals.
    void SyncInventory();
    void SyncBank();

private:
    // One grid: its slots, page size and the entries behind them.
    struct Grid {
        std::vector<engine::Handle<ItemSlot>>* slots = nullptr;
        std::vector<std::shared_ptr<ItemData>> seen; // what each slot last agreed on
        int pageSize = 0;
        bool loading = false;
    };
    void ConfigPaging(engine::GameObject* container,
                      std::vector<engine::Handle<PagingButtonController>>& buttons,
                      void (PagingBaseController::*layout)(),
                      void (PagingBaseController::*select)(int), int shopRow,
                      const std::function<std::string()>& question);
    void AskPurchase(int shopRow, void (PagingBaseController::*layout)(),
                     const std::string& question);
    void Layout(std::vector<engine::Handle<PagingButtonController>>& buttons, int open,
                int current);
    void CollectSlots(engine::GameObject* container, std::vector<engine::Handle<ItemSlot>>& slots,
                      Grid& grid, int pageSize, bool bank);
    void Load(Grid& grid, int page, bool bank);
    void Sync(Grid& grid, int page, bool bank);

    Grid inventoryGrid_;
    Grid bankGrid_;
    engine::Handle<BaseSlot> selected_;
};

} // namespace vm
