/*
 * Lays out a modal window with an inventory page beside a bank page, and moves their contents in
 * and out as it opens and closes. Build makes the controls once; Show fills both grids, and Hide
 * writes them back and then saves through the game manager. The inherited isLoaded flag ties the
 * two together: Hide does its work only after a Show that got to its end.
 */
#include "ui/BankController.h"

#include "data/GameManager.h"
#include "data/Locale.h"
#include "data/WindowParts.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Templates.h"
#include "engine/ui/Controls.h"
#include "engine/ui/KitTemplates.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Window.h"
#include "ui/ItemSlot.h"

namespace vm {

BankController& BankController::Build(engine::ui::RectTransform& parent,
                                      const engine::ui::Theme& theme,
                                      engine::GameObject* playerDataObject) {
    using namespace window_parts;
    engine::Engine& engine = parent.gameObject().engine();
    EnsureSlotTemplates(engine, theme);
    const float step = SlotSize + SlotGap;
    // Seven slots take seven steps less the gap after the last one: slots of 60 with gaps of 4
    // would give 7 x 64 - 4 = 444.
    const float inventoryWidth = 7 * step - SlotGap;
    const float width = 32 + inventoryWidth + 48 + 7 * step - SlotGap + 32;
    const float height = 96 + 5 * step - SlotGap + 112;
    auto& holder = Holder(parent, ObjectName);
    auto& panel = Panel(holder, "Window (Bank)", {width, height}, theme,
                        {.modal = true, .closeOnEscape = true});
    auto& self = holder.gameObject().AddComponent<BankController>();
    self.theme = &theme;
    self.dialogParent = &holder;
    self.window = panel.gameObject().GetComponent<engine::ui::Window>();

    self.inventoryPagingContainer = BuildPaging(panel, "InventoryPaging", {32, 32}, theme);
    self.inventorySlotsContainer = BuildGrid(panel, "InventorySlots", 7, 3, {32, 96},
                                             static_cast<int>(ItemSlot::SlotType::INVENTORY));
    // Repeats the first three terms of the width above, so a change to the margin or the middle
    // space has to be made in both places.
    const float bankLeft = 32 + inventoryWidth + 48;
    self.bankPagingContainer = BuildPaging(panel, "BankPaging", {bankLeft, 32}, theme);
    self.bankSlotsContainer = BuildGrid(panel, "BankSlots", 7, 5, {bankLeft, 96},
                                        static_cast<int>(ItemSlot::SlotType::BANK));
    // Nothing is used or worn from the bank window.
    for (const char* grid : {"InventorySlots", "BankSlots"}) {
        for (ItemSlot* slot :
             panel.transform().Find(grid)->gameObject().GetComponentsInChildren<ItemSlot>(true)) {
            slot->canUseItem = false;
            slot->canEquipItem = false;
        }
    }
    self.FinishBuild(panel, *self.window, playerDataObject, true, [&self] { self.Hide(); });
    return self;
}

void BankController::Show() {
    if (playerData == nullptr) {
        Start();
    }
    // This way out does not set isLoaded, so a Hide after a failed first Show does not write back
    // slots that were never filled.
    if (inventoryController() == nullptr) {
        engine::Debug::LogError("The bank window has no player to show");
        return;
    }
    // The slots wake with their window: filled before it, they would drop what they are given.
    if (window != nullptr) {
        window->Show();
    }
    LayoutInventoryPaging();
    LayoutBankPaging();
    LoadInventoryItems();
    LoadBankItems();
    isLoaded = true;
}

void BankController::Hide() {
    if (!isLoaded) {
        return;
    }
    // Cleared before the saving and closing, so a call that comes back through the close callback
    // given in Build ends at the check above instead of saving again.
    isLoaded = false;
    SaveBank();
    SaveInventory();
    SaveOrLog([] { GameManager::Instance().SaveItem(); }, "The bank");
    if (window != nullptr && window->IsOpen()) {
        window->Hide();
    }
}

} // namespace vm
