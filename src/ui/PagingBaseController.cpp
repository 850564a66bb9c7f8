/*
 * Keeps a page of item slots in step with the item list behind it, for the carried inventory and,
 * when asked for, the bank. The Build methods make the slots and page buttons; FinishBuild then
 * collects them and attaches their events. While isLoaded is set, slot events and Update call
 * Sync, which compares each slot with its list entry and with the state last agreed, and settles
 * the differences. Changing page saves the old page before loading the new one, and a locked page
 * button leads to a purchase question.
 */
#include "ui/PagingBaseController.h"

#include "actors/RoguelikeInventoryController.h"
#include "battle/IPlayData.h"
#include "data/GameManager.h"
#include "data/ItemData.h"
#include "data/Locale.h"
#include "data/ShopItemConfigData.h"
#include "data/WindowParts.h"
#include "engine/Engine.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Templates.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/KitTemplates.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slots.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Window.h"
#include "foundation/Global.h"
#include "foundation/KeyTable.h"
#include "ui/DialogController.h"
#include "ui/IAPWindowController.h"
#include "ui/ItemSlot.h"
#include "ui/PagingButtonController.h"
#include "ui/UseItemController.h"

#include <algorithm>
#include <exception>

namespace vm {

namespace {

using Item = std::shared_ptr<ItemData>;

// An item of which nothing is left is an empty entry.
Item Norm(const Item& item) {
    // Both forms of empty become null, so the pointer comparisons in Sync treat them as the same.
    return item != nullptr && !item->IsEmpty() ? item : nullptr;
}

std::string ReplacePrice(std::string text, const std::string& price) {
    // Only the first marker is replaced, and a text without one comes back unchanged. "Buy for
    // _$0_?" with a price of "50 gems" becomes "Buy for 50 gems?".
    const std::string marker = "_$0_";
    if (auto at = text.find(marker); at != std::string::npos) {
        text.replace(at, marker.size(), price);
    }
    return text;
}

} // namespace

// Fills the grid row by row. With 5 columns, slot 7 lands in column 2 of row 1, both counted from
// 0. The template "UI/ItemSlot" must be registered beforehand, which EnsureSlotTemplates sees to.
engine::GameObject& PagingBaseController::BuildGrid(engine::ui::RectTransform& panel,
                                                    const std::string& name, int columns, int rows,
                                                    engine::Vector2 at, int slotType) {
    auto& grid = engine::ui::CreateElement(name, &panel);
    const float step = SlotSize + SlotGap;
    grid.Place({0, 0}, {columns * step - SlotGap, rows * step - SlotGap}, at);
    engine::Templates& templates = panel.gameObject().engine().templates();
    for (int i = 0; i < columns * rows; ++i) {
        engine::GameObject& o = templates.Instantiate("UI/ItemSlot", &grid.transform());
        o.name = engine::Format("Slot{0}", i);
        const int column = i % columns;
        const int row = i / columns;
        o.GetComponent<engine::ui::RectTransform>()->Place(
            {0, 0}, {SlotSize, SlotSize},
            {static_cast<float>(column) * step, static_cast<float>(row) * step});
        auto& slot = o.AddComponent<ItemSlot>();
        slot.type = static_cast<ItemSlot::SlotType>(slotType);
        // The index counts within the grid, not within the whole item list; Load and Sync add the
        // offset of the page themselves.
        slot.index = i;
    }
    return grid.gameObject();
}

engine::GameObject& PagingBaseController::BuildPaging(engine::ui::RectTransform& panel,
                                                      const std::string& name, engine::Vector2 at,
                                                      const engine::ui::Theme& theme) {
    constexpr float width = 72;
    constexpr float height = 48;
    auto& row = engine::ui::CreateElement(name, &panel);
    row.Place({0, 0}, {Global::InventroyPage * (width + SlotGap), height}, at);
    for (int i = 0; i < Global::InventroyPage; ++i) {
        auto& b = engine::ui::CreateElement(engine::Format("Page{0}", i + 1), &row);
        b.Place({0, 0}, {width, height}, {static_cast<float>(i) * (width + SlotGap), 0});
        auto& image = b.gameObject().AddComponent<engine::ui::Image>();
        auto& button = b.gameObject().AddComponent<engine::ui::Button>();
        auto& label = engine::ui::AddLabel(b, "Text", std::to_string(i + 1), theme.fontBody, theme);
        auto& lock = engine::ui::CreateElement("Lock", &b);
        lock.Stretch(10);
        auto& lockImage = lock.gameObject().AddComponent<engine::ui::Image>();
        lockImage.color = engine::Color::clear();
        lockImage.glyph = "◆"; // bought with gems
        lockImage.glyphColor = theme.dim;
        // The lock lies over the button, so it has to let the pointer through. Otherwise a click
        // on a locked page could stop at the icon and no purchase would be offered.
        lockImage.raycastTarget = false;
        auto& page = b.gameObject().AddComponent<PagingButtonController>();
        page.backgroundImage = image;
        page.textLabel = label.gameObject();
        page.lockIcon = lock.gameObject();
        page.button = button;
        page.normalBG = {theme.panel.r * 1.6f, theme.panel.g * 1.6f, theme.panel.b * 1.6f, 1};
        page.selectedBG = theme.accent;
        page.index = i;
        image.color = page.normalBG;
    }
    return row.gameObject();
}

void PagingBaseController::EnsureSlotTemplates(engine::Engine& engine,
                                               const engine::ui::Theme& theme) {
    if (!engine.templates().Has("UI/ItemSlot")) {
        engine::ui::RegisterKitTemplates(engine.templates(), theme);
    }
}

// Needs theme and the slot and paging containers set beforehand: theme is dereferenced at once,
// and a container that is null gets no slots or buttons wired by InitInventory and InitBank.
void PagingBaseController::FinishBuild(engine::ui::RectTransform& panel,
                                       engine::ui::Window& panelWindow,
                                       engine::GameObject* dataObject, bool withBank,
                                       const std::function<void()>& hide) {
    const engine::ui::Theme& look = *theme;
    window_parts::AddButton(panel, "Close", Locale::OK, {1, 1}, {-120, -24}, look)
        .onClick.Add(hide);
    playerDataObject = dataObject;
    Start();
    InitInventory();
    if (withBank) {
        InitBank();
    }
    engine::Handle<PagingBaseController> self(this);
    // Esc closes the panel itself: closing saves all the same.
    panelWindow.onHide.Add([self, hide] {
        // hide runs from here only while the items are loaded, so hiding a window that has not
        // been filled yet does not save anything.
        if (PagingBaseController* w = self.Get(); w != nullptr && w->isLoaded) {
            hide();
        }
    });
    panelWindow.Hide();
}

void PagingBaseController::SaveOrLog(const std::function<void()>& save, const std::string& what) {
    try {
        save();
    } catch (const std::exception& e) {
        engine::Debug::LogError(what + " could not be saved: " + e.what());
    }
}

void PagingBaseController::Start() {
    if (engine::GameObject* object = playerDataObject.Get()) {
        playerData = object->GetComponent<IPlayData>();
    }
}

// Looked up anew at each call, so a change of player is picked up. The result is null before Start
// has found the data, without a player, or when the player lacks the component, so callers have to
// check it.
RoguelikeInventoryController* PagingBaseController::inventoryController() const {
    engine::GameObject* player = playerData != nullptr ? playerData->player() : nullptr;
    return player != nullptr ? player->GetComponent<RoguelikeInventoryController>() : nullptr;
}

void PagingBaseController::InitInventory() {
    CollectSlots(inventorySlotsContainer.Get(), inventoryItemSlots, inventoryGrid_,
                 Global::InventroyPageSlot, false);
    // The question is passed as a function so that its text is read when a locked page is clicked,
    // in the language of that moment.
    ConfigPaging(inventoryPagingContainer.Get(), inventoryPagingButtonControllers,
                 &PagingBaseController::LayoutInventoryPaging,
                 &PagingBaseController::SelectInventoryPage, InventoryPageRow,
                 [] { return Locale::PurchaseInventoryPage(); });
}

void PagingBaseController::InitBank() {
    CollectSlots(bankSlotsContainer.Get(), bankItemSlots, bankGrid_, Global::BankPageSlot, true);
    ConfigPaging(bankPagingContainer.Get(), bankPagingButtonControllers,
                 &PagingBaseController::LayoutBankPaging, &PagingBaseController::SelectBankPage,
                 BankPageRow, [] { return Locale::PurchaseBankPage(); });
}

void PagingBaseController::CollectSlots(engine::GameObject* container,
                                        std::vector<engine::Handle<ItemSlot>>& slots, Grid& grid,
                                        int pageSize, bool bank) {
    // The grid keeps a pointer to the vector, so the vector must live as long as the grid is used.
    // The pointer and the seen list are set even without a container, since Load and Sync index
    // seen for a whole page.
    grid.slots = &slots;
    grid.pageSize = pageSize;
    grid.seen.assign(static_cast<std::size_t>(pageSize), nullptr);
    if (container == nullptr) {
        return;
    }
    slots.clear();
    engine::Handle<PagingBaseController> self(this);
    for (ItemSlot* s : container->GetComponentsInChildren<ItemSlot>(true)) {
        slots.emplace_back(s);
        // Asked of the object, not of the slot: a window built hidden collects its slots
        // before they wake and learn their kit slot.
        auto* kit = s->GetComponent<engine::ui::UIItemSlot>();
        // A slot without a kit slot still holds its place in the list, so the slots after it keep
        // their entries.
        if (kit == nullptr) {
            continue;
        }
        // Carries a change made in a slot to the list at once, instead of at the next Update.
        auto written = [self, bank] {
            PagingBaseController* window = self.Get();
            if (window != nullptr && window->isLoaded) {
                bank ? window->SyncBank() : window->SyncInventory();
            }
        };
        kit->onAssign.Add(written);
        kit->onUnassign.Add(written);
        Selectable(*s);
        s->onOpenItem = [self](BaseSlot& tapped) {
            if (PagingBaseController* window = self.Get()) {
                window->OpenItem(tapped);
            }
        };
    }
}

void PagingBaseController::OpenItem(BaseSlot& slot) {
    if (onOpenItem) {
        onOpenItem(slot);
    } else {
        UseItemController::OpenFrom(slot);
    }
}

void PagingBaseController::Selectable(BaseSlot& slot) {
    auto* kit = slot.GetComponent<engine::ui::UISlotBase>();
    if (kit == nullptr) {
        return;
    }
    engine::Handle<PagingBaseController> self(this);
    engine::Handle<BaseSlot> handle(slot);
    // Added before the slot's own tap opens the item window, so that window sees the choice.
    kit->onClick.Add([self, handle] {
        if (PagingBaseController* window = self.Get()) {
            window->Select(handle.Get());
        }
    });
}

// layout and select are member pointers, which lets the inventory and the bank share this code.
// Whether a page is locked is tested at the click, so a page bought after this set-up can be
// selected without new wiring.
void PagingBaseController::ConfigPaging(
    engine::GameObject* container, std::vector<engine::Handle<PagingButtonController>>& buttons,
    void (PagingBaseController::*layout)(), void (PagingBaseController::*select)(int), int shopRow,
    const std::function<std::string()>& question) {
    if (container == nullptr) {
        return;
    }
    buttons.clear();
    engine::Handle<PagingBaseController> self(this);
    for (PagingButtonController* b :
         container->GetComponentsInChildren<PagingButtonController>(true)) {
        buttons.emplace_back(b);
        b->onClick.Add([self, layout, select, shopRow, question](PagingButtonController& button) {
            PagingBaseController* window = self.Get();
            if (window == nullptr) {
                return;
            }
            if (button.pageEnabled()) {
                (window->*select)(button.index);
            } else {
                window->AskPurchase(shopRow, layout, question());
            }
        });
    }
}

// Asks before a page is bought and pays only on confirm. The price shown is worked out from how
// often the row has been bought, read when the question opens.
void PagingBaseController::AskPurchase(int shopRow, void (PagingBaseController::*layout)(),
                                       const std::string& question) {
    GameManager& game = GameManager::Instance();
    auto row = game.dataManager != nullptr ? game.dataManager->FindShopItem(shopRow) : nullptr;
    if (row == nullptr) {
        engine::Debug::LogError(engine::Format("No shop row {0} to buy a page with", shopRow));
        return;
    }
    auto* parent =
        dialogParent != nullptr ? dialogParent : GetComponent<engine::ui::RectTransform>();
    if (parent == nullptr) {
        return;
    }
    static const engine::ui::Theme fallback;
    const int price = row->Gem(game.NumberOfPurchasedForItem(*row));
    DialogController& dialog = DialogController::Create(*parent, false, theme ? *theme : fallback);
    engine::Handle<PagingBaseController> self(this);
    dialog.confirmClick = [self, row, layout](DialogController&) {
        PagingBaseController* window = self.Get();
        GameManager& gm = GameManager::Instance();
        bool paid = false;
        // Two failures are kept apart: an exception is logged and ends here, while a plain false
        // leads to HandleNotEnoughForPurchase.
        try {
            paid = gm.Purchase(*row, GameManager::PaymentType::GEM);
        } catch (const std::exception& e) {
            // Nothing was paid or saved; the page stays locked.
            engine::Debug::LogError(std::string("The page could not be bought: ") + e.what());
            return;
        }
        // The payment comes before this check, so a window that has gone meanwhile does not block
        // the purchase; only the update of its own display is skipped.
        if (window == nullptr) {
            return;
        }
        if (!paid) {
            window->HandleNotEnoughForPurchase(row->ID);
            return;
        }
        // The new page takes picks at once, not only after the next level.
        if (RoguelikeInventoryController* carried = window->inventoryController()) {
            carried->usedSlots = gm.inventorySlot();
        }
        (window->*layout)();
    };
    dialog.Show(ReplacePrice(question, engine::Format("{0} {1}", price, Locale::Crystal())));
}

void PagingBaseController::HandleNotEnoughForPurchase(int shopRow) {
    engine::Debug::Log("HandleNotEnoughForPurchase");
    if (onNotEnoughForPurchase) {
        onNotEnoughForPurchase(shopRow);
    }
    if (IAPWindowController* purchase = IAPWindowController::Find()) {
        purchase->Show();
    }
}

void PagingBaseController::Layout(std::vector<engine::Handle<PagingButtonController>>& buttons,
                                  int open, int current) {
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (PagingButtonController* b = buttons[i].Get()) {
            // With 3 open pages and page 1 current, buttons 0 to 2 are enabled, later ones are
            // locked and button 1 is selected.
            b->SetEnable(static_cast<int>(i) < open);
            b->SetSelected(static_cast<int>(i) == current);
        }
    }
}

void PagingBaseController::LayoutInventoryPaging() {
    Layout(inventoryPagingButtonControllers, GameManager::Instance().inventoryPage(),
           currentInventoryPage);
}

void PagingBaseController::LayoutBankPaging() {
    Layout(bankPagingButtonControllers, GameManager::Instance().bankPage(), currentBankPage);
}

// Copies one page of the list into the slots and records it in seen as the agreed state. The list
// must reach to the end of the page, since no bounds are checked here.
void PagingBaseController::Load(Grid& grid, int page, bool bank) {
    RoguelikeInventoryController* carried = bank ? nullptr : inventoryController();
    if (!bank && carried == nullptr) {
        return;
    }
    const auto& entries = GameManager::Instance().bank;
    grid.loading = true;
    for (int i = 0; i < grid.pageSize; ++i) {
        // With 20 slots to a page, slot 3 of page 2 is entry 43.
        const auto at = static_cast<std::size_t>(i) +
                        static_cast<std::size_t>(grid.pageSize) * static_cast<std::size_t>(page);
        Item item = bank ? entries[at] : carried->inventory[at];
        if (static_cast<std::size_t>(i) < grid.slots->size()) {
            if (ItemSlot* s = (*grid.slots)[static_cast<std::size_t>(i)].Get()) {
                s->SetItem(item);
            }
        }
        grid.seen[static_cast<std::size_t>(i)] = Norm(item);
    }
    grid.loading = false;
}

void PagingBaseController::LoadInventoryItems() {
    Load(inventoryGrid_, currentInventoryPage, false);
}

void PagingBaseController::LoadBankItems() {
    Load(bankGrid_, currentBankPage, true);
}

// Merges changes made on two sides. For each place it weighs the list entry (now), the slot
// (shown) and the state last agreed (seen). A slot that changed wins over the list, and a change
// in the list alone is put into the slot. Items are compared by pointer, so a stack whose quantity
// changed in place counts as unchanged.
void PagingBaseController::Sync(Grid& grid, int page, bool bank) {
    RoguelikeInventoryController* carried = bank ? nullptr : inventoryController();
    if (grid.loading || grid.slots == nullptr || (!bank && carried == nullptr)) {
        return;
    }
    GameManager& game = GameManager::Instance();
    const auto base = static_cast<std::size_t>(grid.pageSize) * static_cast<std::size_t>(page);
    auto live = [&](std::size_t i) {
        return bank ? game.bank[base + i] : carried->inventory[base + i];
    };
    std::vector<Item> entries(static_cast<std::size_t>(grid.pageSize));
    std::vector<Item> displaced;
    bool changed = false;
    // SetItem below can raise the slot's events; the flag keeps them from starting another Sync
    // over half-merged entries.
    grid.loading = true;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Item now = Norm(live(i));
        const Item& seen = grid.seen[i];
        ItemSlot* s = i < grid.slots->size() ? (*grid.slots)[i].Get() : nullptr;
        // The kit slot is read, not the ItemSlot: in a swap both kit slots change before either
        // raises its events.
        const Item shown = s != nullptr && s->slot ? Norm(SlotItemData(*s->slot)) : now;
        Item entry = now;
        if (shown != seen) {
            // If the place was empty, the list gained B and the player put C there, C stays and B
            // goes to displaced to find another place. When A and B merely swap slots, the list
            // still equals seen, so nothing is displaced.
            entry = shown;
            if (now != seen && now != nullptr && now != shown) {
                displaced.push_back(now);
            }
        } else if (now != seen && s != nullptr) {
            s->SetItem(now);
        }
        // Compared with the raw entry, not the normalized one, so a used-up item still lying in
        // the list is also written back as null.
        changed = changed || entry != live(i);
        entries[i] = entry;
        grid.seen[i] = entry;
    }
    grid.loading = false;
    if (changed) {
        if (bank) {
            game.SetBank(page, entries);
        } else {
            carried->SetInventory(page, entries);
        }
    }
    // Runs after the page is written, so the search for a free place sees the merged page and does
    // not take a slot the player has just filled.
    for (const Item& item : displaced) {
        bool placed = false;
        if (bank) {
            for (int at = 0; at < game.bankSlot() && !placed; ++at) {
                if (Norm(game.bank[static_cast<std::size_t>(at)]) == nullptr) {
                    std::vector<Item> one{item};
                    // The bank is written a page at a time, so placing one item needs a copy of
                    // its whole page. With 20 slots to a page, free entry 23 is slot 3 of page 1.
                    const int onPage = at / grid.pageSize;
                    std::vector<Item> pageItems(game.bank.begin() + onPage * grid.pageSize,
                                                game.bank.begin() + (onPage + 1) * grid.pageSize);
                    pageItems[static_cast<std::size_t>(at % grid.pageSize)] = item;
                    game.SetBank(onPage, pageItems);
                    placed = true;
                }
            }
        } else {
            placed = carried->PickItem(item);
        }
        if (!placed) {
            engine::Debug::LogError(
                engine::Format("No free slot for {0}; it was not kept", item->Name()));
        }
    }
    // seen now matches the slots, so the second pass only brings list changes into them, displaces
    // nothing and ends the recursion.
    if (!displaced.empty()) {
        // A moved arrival may have landed on the page on show.
        Sync(grid, page, bank);
    }
}

void PagingBaseController::SyncInventory() {
    Sync(inventoryGrid_, currentInventoryPage, false);
}

void PagingBaseController::SyncBank() {
    // A window built without a bank has no bank slots and skips this.
    if (!bankItemSlots.empty()) {
        Sync(bankGrid_, currentBankPage, true);
    }
}

void PagingBaseController::SaveInventory() {
    // Slot changes have to reach the list first. RemoveDropFromBody is then called only for items
    // on the page on show.
    SyncInventory();
    for (const auto& handle : inventoryItemSlots) {
        if (ItemSlot* s = handle.Get(); s != nullptr && s->Item() != nullptr) {
            s->Item()->RemoveDropFromBody();
        }
    }
}

void PagingBaseController::SaveBank() {
    SyncBank();
    for (const auto& handle : bankItemSlots) {
        if (ItemSlot* s = handle.Get(); s != nullptr && s->Item() != nullptr) {
            s->Item()->RemoveDropFromBody();
        }
    }
}

void PagingBaseController::SelectInventoryPage(int value) {
    if (value == currentInventoryPage) {
        return;
    }
    // The page has to be saved before its number changes, because Sync takes its offset from
    // currentInventoryPage. The other way round, items shown from page 0 could be written over
    // page 1. Loading then resets seen for the new page.
    SaveInventory();
    currentInventoryPage = value;
    LoadInventoryItems();
    LayoutInventoryPaging();
}

void PagingBaseController::SelectBankPage(int value) {
    if (value == currentBankPage) {
        return;
    }
    SaveBank();
    currentBankPage = value;
    LoadBankItems();
    LayoutBankPaging();
}

void PagingBaseController::DropSelected() {
    BaseSlot* slot = selected_.Get();
    Item item = slot != nullptr ? slot->Item() : nullptr;
    auto* parent =
        dialogParent != nullptr ? dialogParent : GetComponent<engine::ui::RectTransform>();
    if (item == nullptr || !item->Droppable() || parent == nullptr) {
        return;
    }
    static const engine::ui::Theme fallback;
    DialogController& dialog = DialogController::Create(*parent, false, theme ? *theme : fallback);
    engine::Handle<BaseSlot> handle(slot);
    dialog.confirmClick = [handle, item](DialogController&) {
        // Only the item asked about goes, even if the slot changed meanwhile.
        if (BaseSlot* s = handle.Get(); s != nullptr && s->Item() == item) {
            // Clearing the slot is enough for a slot of these grids: the next Sync finds it
            // changed from seen and writes null to the list.
            s->ClearItem();
        }
    };
    dialog.Show(Locale::ConfirmDrop());
}

void PagingBaseController::Update() {
    if (!isLoaded) {
        return;
    }
    // Needed besides the slot events, because a list can also change without any slot being
    // touched, as when an item is picked up.
    SyncInventory();
    SyncBank();
    for (auto* slots : {&inventoryItemSlots, &bankItemSlots}) {
        for (const auto& handle : *slots) {
            // A stack that grew in place shows its new quantity.
            if (ItemSlot* s = handle.Get(); s != nullptr && s->Item() != nullptr) {
                s->RefreshItem();
            }
        }
    }
    // A question in front takes the keys.
    const engine::ui::Window* own = GetComponentInChildren<engine::ui::Window>(true);
    for (const engine::ui::Window* window :
         engine::ui::UiSystem::Of(gameObject().engine()).OpenWindows()) {
        // The window's own panel is left out, because it would otherwise block its own keys while
        // open. Windows that are not modal do not block them either.
        if (window->modal && window != own) {
            return;
        }
    }
    BaseSlot* slot = selected_.Get();
    if (slot == nullptr || slot->Item() == nullptr) {
        return;
    }
    if (Keys::AnyDown(Keys::Confirm)) {
        OpenItem(*slot);
    } else if (engine::Input::GetKeyDown(Keys::DropItem)) {
        DropSelected();
    }
}

} // namespace vm
