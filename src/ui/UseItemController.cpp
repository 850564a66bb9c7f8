/*
 * Shows one item with the actions it allows and applies the chosen one to the slot it was opened
 * from. OpenFrom sets what that slot permits and calls ShowItem, which keeps the opener and the
 * item and lays out texts and buttons. Selling, decomposing and dropping pass through Ask before a
 * Confirm method changes anything, while amending waits for an advert reward that Update polls.
 * Steps that may finish later keep handles and look them up again, because the window, the slot or
 * the run can be gone by then.
 */
#include "ui/UseItemController.h"

#include "battle/IItemTurnLoop.h"
#include "data/DataUtils.h"
#include "data/GameManager.h"
#include "data/ItemData.h"
#include "data/Locale.h"
#include "data/WindowParts.h"
#include "devtools/DebugTools.h"
#include "engine/Engine.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Services.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/KitTemplates.h"
#include "engine/ui/Layouts.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slots.h"
#include "engine/ui/Window.h"
#include "foundation/Utils.h"
#include "services/AdManager.h"
#include "ui/BaseSlot.h"
#include "ui/DialogController.h"
#include "ui/EquipSlot.h"
#include "ui/IInventoryWindow.h"
#include "ui/ItemSlot.h"

#include <algorithm>
#include <string_view>

namespace vm {

namespace {

constexpr float PanelWidth = 720;
constexpr float PanelHeight = 640;
constexpr float SlotSize = 96;
constexpr int ButtonColumns = 4;
constexpr float ButtonWidth = 160;
constexpr float ButtonGap = 10;

// Returns a reference to the pointer itself, so that Awake can set it and the destructor can clear
// it through the same function.
UseItemController*& LastBuilt() {
    static UseItemController* instance = nullptr;
    return instance;
}

// A line of a layout: its height follows its wrapped text.
engine::ui::Label& InfoLabel(engine::ui::RectTransform& layout, const std::string& name,
                             float fontSize, const engine::ui::Theme& theme) {
    engine::ui::Label& label = engine::ui::AddLabel(layout, name, "", fontSize, theme);
    label.wrap = true;
    return label;
}

// The kit's item slot, shown without drag and drop.
engine::ui::UIItemSlot& DisplaySlot(engine::ui::RectTransform& panel,
                                    const engine::ui::Theme& theme) {
    engine::Templates& templates = engine::Engine::Current().templates();
    // The kit is registered on first need, so the window can be built before anything else has
    // asked for these templates.
    if (!templates.Has("UI/ItemSlot")) {
        engine::ui::RegisterKitTemplates(templates, theme);
    }
    engine::GameObject& object =
        templates.Instantiate("UI/ItemSlot", &panel.gameObject().transform());
    object.name = "Slot";
    auto* rect = object.GetComponent<engine::ui::RectTransform>();
    rect->Place({0, 0}, {SlotSize, SlotSize}, {30, 30});
    auto* itemSlot = object.GetComponent<engine::ui::UIItemSlot>();
    // The slot here is a picture of the item, so nothing may be dragged out of it or dropped into
    // it.
    itemSlot->dragAndDropEnabled = false;
    return *itemSlot;
}

// The fields are copied at this moment, so a quantity that changes later shows after the next
// ShowItem. The payload shares ownership of the item.
std::shared_ptr<engine::ui::SlotItem> SlotItemOf(const std::shared_ptr<ItemData>& item) {
    auto shown = std::make_shared<engine::ui::SlotItem>();
    shown->id = item->ID();
    shown->icon = item->Icon;
    // The window shows the item as its slots do: the glyph of its kind in its grade's frame.
    shown->glyph = ItemGlyph(item->ItemSubType(), item->Name());
    shown->quantity = item->Qty();
    shown->stackable = item->Stackable();
    shown->itemType = static_cast<int>(item->ItemType());
    shown->grade = static_cast<int>(item->grade());
    shown->label = static_cast<int>(item->Label());
    shown->payload = item;
    return shown;
}

} // namespace

UseItemController* UseItemController::Instance() {
    return LastBuilt();
}

UseItemController::~UseItemController() {
    // A window built later has taken the pointer over in its Awake, and destroying the older one
    // must leave that in place.
    if (LastBuilt() == this) {
        LastBuilt() = nullptr;
    }
}

UseItemController& UseItemController::Build(engine::ui::RectTransform& parent,
                                            const engine::ui::Theme& theme, AdManager* ads) {
    using namespace window_parts;
    auto& holder = Holder(parent, ObjectName);
    auto& panel = Panel(holder, "UseInfoPanel", {PanelWidth, PanelHeight}, theme, {true, true});
    engine::ui::Window* panelWindow = panel.gameObject().GetComponent<engine::ui::Window>();
    engine::ui::UIItemSlot& shownSlot = DisplaySlot(panel, theme);

    // Name, level, kind and value beside the slot.
    auto& head = engine::ui::CreateElement("Head", &panel);
    // The slot covers 30 to 126, so the text starts at 156 and is 720 - 96 - 90 = 534 wide. It
    // ends at 690, which leaves 30 on the right as on the left.
    head.Place({0, 0}, {PanelWidth - SlotSize - 90, 150}, {SlotSize + 60, 24});
    auto& headLayout = head.gameObject().AddComponent<engine::ui::VerticalLayout>();
    headLayout.spacing = 4;
    headLayout.fitLabels = true;
    engine::ui::Label& name = InfoLabel(head, "Name", theme.fontTitle, theme);
    name.bold = true;
    engine::ui::Label& level = InfoLabel(head, "Level", theme.fontBody, theme);
    engine::ui::Label& kind = InfoLabel(head, "Type", theme.fontBody, theme);
    engine::ui::Label& gold = InfoLabel(head, "Gold", theme.fontBody, theme);
    gold.color = theme.accent;

    // Core stat, extra attributes and description below.
    auto& body = engine::ui::CreateElement("Body", &panel);
    body.Place({0.5f, 0}, {PanelWidth - 60, PanelHeight - 300}, {0, 190});
    auto& bodyLayout = body.gameObject().AddComponent<engine::ui::VerticalLayout>();
    bodyLayout.spacing = 14;
    bodyLayout.fitLabels = true;
    engine::ui::Label& core = InfoLabel(body, "CoreStats", theme.fontBody, theme);
    engine::ui::Label& extra = InfoLabel(body, "ExtraStats", theme.fontSmall, theme);
    engine::ui::Label& text = InfoLabel(body, "Description", theme.fontSmall, theme);

    auto& buttons = engine::ui::CreateElement("Buttons", &panel);
    // Four columns take 4 * 170 - 10 = 670, since no gap follows the last one. The height holds
    // two rows of 56 and one gap, 122 in all, because up to six buttons can be shown.
    buttons.Place({0.5f, 1},
                  {ButtonColumns * (ButtonWidth + ButtonGap) - ButtonGap, 2 * 56 + ButtonGap},
                  {0, -24});
    auto& grid = buttons.gameObject().AddComponent<engine::ui::GridLayout>();
    grid.columns = ButtonColumns;
    grid.cellSize = {ButtonWidth, 56};
    grid.spacing = {ButtonGap, ButtonGap};

    auto& self = holder.gameObject().AddComponent<UseItemController>();
    // The address is kept, and Ask uses it long after Build to make its dialogs, so the theme has
    // to outlive the window.
    self.theme_ = &theme;
    // May be null: every use of ads_ tests it first, and amending then depends on skipAd alone.
    self.ads_ = ads;
    self.buttonRow_ = &buttons;
    self.parent = &parent;
    self.window = panelWindow;
    self.slot = &shownSlot;
    self.itemName = &name;
    self.levelText = &level;
    self.typeText = &kind;
    self.goldText = &gold;
    self.goldContainer = gold.gameObject().GetComponent<engine::ui::RectTransform>();
    self.coreStats = &core;
    self.extraStats = &extra;
    self.extraStatsLayout = extra.gameObject().GetComponent<engine::ui::RectTransform>();
    self.description = &text;

    // Holds the addresses of the members that receive the button and its label, so one loop can
    // fill them, together with the method the button runs.
    struct Action {
        engine::ui::Button** button;
        engine::ui::Label** text;
        const char* name;
        void (UseItemController::*operation)();
    };
    const Action actions[] = {
        {&self.useButton, &self.useText, "Use", &UseItemController::Use},
        {&self.equipButton, &self.equipText, "Equip", &UseItemController::Equip},
        {&self.unequipButton, &self.unequipText, "Unequip", &UseItemController::Unequip},
        {&self.toGoldButton, &self.toGoldText, "ToGold", &UseItemController::ToGold},
        {&self.amdButton, &self.amdText, "Amend", &UseItemController::Amendment},
        {&self.fixButton, &self.fixText, "Fix", &UseItemController::Fix},
        {&self.pickupButton, &self.pickupText, "Pickup", &UseItemController::Pickup},
        {&self.dropButton, &self.dropText, "Drop", &UseItemController::Drop},
    };
    for (const Action& action : actions) {
        engine::ui::Button& button = AddButton(buttons, action.name, "", {0, 0}, {}, theme);
        *action.button = &button;
        *action.text = &ButtonLabel(button);
        // Copied out of the table because the handler runs after Build has returned, when the
        // table no longer exists.
        auto operation = action.operation;
        button.onClick.Add([&self, operation] { (self.*operation)(); });
    }
    // Has to follow the loop, as it writes through the label pointers set there.
    self.SetLabels();
    self.window->Hide();
    // The game's own bindings; tests put their doubles in their place.
    self.equip = [](BaseSlot& slot) {
        // The inventory is looked up at each click, so it may be built or replaced after this
        // window. With none present the action does nothing.
        if (IInventoryWindow* inventory = IInventoryWindow::Latest) {
            inventory->Equip(slot);
        }
    };
    self.unequip = [](BaseSlot& slot) {
        if (IInventoryWindow* inventory = IInventoryWindow::Latest) {
            inventory->Unequip(slot);
        }
    };
    self.isEquipSlot = [](const BaseSlot& slot) {
        return dynamic_cast<const EquipSlot*>(&slot) != nullptr;
    };
    self.skipAd = [] {
        return DebugTools::skipAd;
    };
    return self;
}

// Does nothing when no window is built, when the slot is empty, or when a run is going on and it
// is not the player's turn.
void UseItemController::OpenFrom(BaseSlot& slot) {
    UseItemController* window = Instance();
    if (window == nullptr || slot.Item() == nullptr || !window->ValidToShow()) {
        return;
    }
    // A grid slot says what its item may do from here; an equipment slot allows both.
    const auto* gridSlot = dynamic_cast<const ItemSlot*>(&slot);
    window->canUseItem = gridSlot == nullptr || gridSlot->canUseItem;
    window->canEquipItem = gridSlot == nullptr || gridSlot->canEquipItem;
    // The two permissions have to be set before this call, since ShowItem lays out the Use and
    // Equip buttons from them.
    window->ShowItem(slot, slot.Item());
}

void UseItemController::Awake() {
    LastBuilt() = this;
}

void UseItemController::SetLabels() {
    useText->text = Locale::Use();
    equipText->text = Locale::Equip();
    unequipText->text = Locale::Unequip();
    dropText->text = Locale::Drop();
    pickupText->text = Locale::Pickup();
    toGoldText->text = actionForSell ? Locale::Sell() : Locale::Decompose();
    fixText->text = Locale::FixBook();
    amdText->text = Locale::Amend();
}

// May be called while the window is open: the new item replaces the old one in place. A null item
// leaves what is shown untouched.
void UseItemController::ShowItem(BaseSlot& opener, std::shared_ptr<ItemData> item) {
    if (!item) {
        return;
    }
    itemSlot = &opener;
    itemData = std::move(item);
    slot->Assign(SlotItemOf(itemData));
    // The labels of the moment: the language or the sell mode may have changed since.
    SetLabels();
    LayoutInfo(*itemData);
    LayoutActions(*itemData);
    if (!window->IsOpen()) {
        window->Show();
    }
}

bool UseItemController::ValidToShow() const {
    // With no run to ask, as in town, the window may open at any time.
    const IItemTurnLoop* manager = dungeonManager.Get();
    return manager == nullptr || manager->playerTurn();
}

void UseItemController::Hide() {
    if (window->IsOpen()) {
        window->Hide();
    }
}

bool UseItemController::IsOpen() const {
    return window->IsOpen();
}

void UseItemController::LayoutInfo(const ItemData& item) {
    itemName->text = item.Name();
    levelText->text = engine::Format("Lv {0}", item.configData->Level);
    typeText->text = DataUtils::ItemSubTypeName(item.ItemSubType());

    // The line shows what the gold button pays: the decompose value where it decomposes, else
    // the sale price.
    const bool valued = item.Decomposable() || item.Saleable();
    // An item that is both decomposable and saleable shows its decompose value, or its sale price
    // in sell mode. One that is just saleable shows its sale price in either mode, while
    // LayoutActions offers the gold button for it in sell mode alone.
    const bool decomposes = !actionForSell && item.Decomposable();
    goldContainer->gameObject().SetActive(valued);
    goldText->text =
        valued ? engine::Format("{0}", decomposes ? item.DecomposeValue() : item.SellValue())
               : std::string();

    coreStats->text.clear();
    const ExtraStats& core = item.CoreStats();
    // The line has room for one stat, so the first key with a value other than zero is taken and
    // the rest are passed over. If all are zero the line stays empty.
    for (std::size_t i = 0; i < ExtraStats::KeyCount; ++i) {
        if (core[i] != 0) {
            const std::string key(ExtraStats::VariableKeys[i]);
            coreStats->text = engine::Format("<size=40>{0}</size>  {1}",
                                             Locale::GetValueByKey(key).value_or(key), core[i]);
            break;
        }
    }

    const std::string extra = DataUtils::FormatExtraDisplay(item.ExtraStats(), true);
    if (extra.empty()) {
        extraStats->text.clear();
    } else {
        extraStats->text = Locale::ExtraAttributes() + extra;
    }
    if (extraStatsLayout != nullptr) {
        extraStatsLayout->gameObject().SetActive(!extra.empty());
    }
    description->text = item.Description();
}

void UseItemController::LayoutActions(const ItemData& item) {
    const BaseSlot* opener = itemSlot.Get();
    // An opener that is gone counts as an ordinary slot. This flag makes Equip and Unequip exclude
    // each other.
    const bool fromEquipSlot = opener != nullptr && isEquipSlot && isEquipSlot(*opener);
    LayoutButton(*equipButton, !fromEquipSlot && item.Equipable() && canEquipItem);
    LayoutButton(*unequipButton, fromEquipSlot && item.Unequipable());
    LayoutButton(*useButton, item.Useable() && canUseItem);
    LayoutButton(*dropButton, item.Droppable());
    LayoutButton(*toGoldButton, item.Decomposable() || (actionForSell && item.Saleable()));
    // Amend is offered when an advert is ready to be shown or when adverts are skipped, so that
    // pressing it can lead to a reward.
    const bool advert = (ads_ != nullptr && ads_->IsBookAmendAdRead()) || (skipAd && skipAd());
    LayoutButton(*amdButton, item.Amendable() && advert);
    LayoutButton(*pickupButton, false);
    LayoutButton(*fixButton, false);
    // The row is as wide as its shown buttons, so that they sit in the middle.
    int shown = 0;
    // Pickup and Fix are left out of the count because they have just been hidden.
    for (const engine::ui::Button* button :
         {useButton, equipButton, unequipButton, toGoldButton, amdButton, dropButton}) {
        shown += button->gameObject().activeSelf() ? 1 : 0;
    }
    // Three buttons give 3 * 170 - 10 = 500. Six are held to four columns, 670, and wrap into a
    // second row. None counts as one, because the formula would otherwise give a width of -10.
    const int columns = std::clamp(shown, 1, ButtonColumns);
    buttonRow_->sizeDelta.x = static_cast<float>(columns) * (ButtonWidth + ButtonGap) - ButtonGap;
}

void UseItemController::LayoutButton(engine::ui::Button& button, bool enable) {
    // A hidden button is inactive, which also leaves it out of the grid.
    button.gameObject().SetActive(enable);
}

// Tests for the ending "Pct", so "CritDmgPct" gives "%" and "Str" gives an empty unit. The length
// is tested first because the unsigned subtraction would wrap round for a key shorter than three
// characters.
std::string UseItemController::FindUnit(const std::string& key) {
    constexpr std::string_view pct = "Pct";
    return key.size() >= pct.size() && key.compare(key.size() - pct.size(), pct.size(), pct) == 0
               ? "%"
               : "";
}

// Needs a run with a player to act on. In town there is no manager, so the press has no effect and
// the window stays open.
void UseItemController::Use() {
    IItemTurnLoop* manager = dungeonManager.Get();
    engine::GameObject* player = manager != nullptr ? manager->player() : nullptr;
    if (player == nullptr || !itemData) {
        return;
    }
    auto use = itemData->UseTo(*player);
    if (!use) {
        return;
    }
    engine::Handle<UseItemController> self(this);
    engine::Handle<IItemTurnLoop> turnLoop = dungeonManager;
    // The opener is copied now because the window may have been given another slot by the time the
    // use is finished, and it is this slot that has to be refreshed.
    engine::Handle<BaseSlot> opener = itemSlot;
    use->Then(
        [self, turnLoop, opener](bool endsTurn) {
            if (BaseSlot* s = opener.Get()) {
                s->RefreshItem();
            }
            if (UseItemController* window = self.Get()) {
                window->Hide();
            }
            IItemTurnLoop* dm = turnLoop.Get();
            // The use itself says whether it costs the turn. The run is looked up again, as it may
            // have ended in the meantime.
            if (endsTurn && dm != nullptr) {
                dm->EndTurn(IItemTurnLoop::EndTurnAction::Inventroy)
                    .Catch([](const std::exception_ptr& error) {
                        engine::Debug::LogWarning(engine::ExceptionMessage(error));
                    });
            }
        },
        [](const std::exception_ptr& error) {
            // Nothing was used and the turn goes on.
            engine::Debug::Log(engine::ExceptionMessage(error));
        });
}

void UseItemController::Equip() {
    // If the slot is gone, or no binding is set, nothing is equipped and the window just closes.
    if (BaseSlot* opener = itemSlot.Get(); opener != nullptr && equip) {
        equip(*opener);
    }
    Hide();
}

void UseItemController::Unequip() {
    if (BaseSlot* opener = itemSlot.Get(); opener != nullptr && unequip) {
        unequip(*opener);
    }
    Hide();
}

// Runs confirm at once, before returning, when the player has switched the question off or there
// is no parent to hold a dialog; remember is not called then. Otherwise both run when the dialog
// is confirmed, and cancelling changes neither the setting nor the item.
void UseItemController::Ask(const std::string& question, bool noReminder,
                            std::function<void(bool)> remember, std::function<void()> confirm) {
    if (noReminder || parent == nullptr) {
        confirm();
        return;
    }
    DialogController& dialog = DialogController::Create(*parent, true, *theme_);
    // Both functions are moved into the handler, because the dialog is answered after this call
    // has returned.
    dialog.confirmClick = [remember = std::move(remember),
                           confirm = std::move(confirm)](DialogController& d) {
        remember(d.Remember());
        confirm();
    };
    dialog.cancelClick = [] {
    };
    dialog.Show(question);
}

void UseItemController::ToGold() {
    // The mode is fixed at the press, so what is carried out matches the question asked even if
    // actionForSell changes while the dialog is open.
    const bool sell = actionForSell;
    GameManager& game = GameManager::Instance();
    engine::Handle<UseItemController> self(this);
    // Selling and decomposing share one reminder setting: switching the question off for one
    // silences it for the other too.
    Ask(
        sell ? Locale::ConfirmSell() : Locale::ConfirmDecompose(), game.noReminderForDecompose(),
        [](bool value) { GameManager::Instance().SetNoReminderForDecompose(value); },
        [self, sell] {
            if (UseItemController* window = self.Get()) {
                window->ConfirmToGold(sell);
            }
        });
}

void UseItemController::ConfirmToGold(bool sell) {
    // The slot may have gone while the dialog was open. Then nothing is paid and the window
    // closes.
    BaseSlot* opener = itemSlot.Get();
    if (opener == nullptr) {
        Hide();
        return;
    }
    GameManager& game = GameManager::Instance();
    // Value, item and quantity are all read before the slot is emptied: the value is what gets
    // paid, and the other two are needed to undo the step if the save fails.
    const int value = sell ? opener->SellValue() : opener->DecomposeValue();
    const std::shared_ptr<ItemData> item = opener->Item();
    const int qty = item ? item->Qty() : 0;
    if (item) {
        // The item is shared, so clearing the slot alone would leave its quantity standing for
        // other holders such as itemData.
        item->SetQty(0);
    }
    opener->ClearItem();
    // In a run a decomposed item pays the run's gold, saved with the run; anything else pays
    // the account's gold, saved at once with the item's removal. A run saved for later while
    // the player is in town is not the one playing: town pays the account.
    const bool inRun = dungeonManager.Get() != nullptr && game.dungeonData;
    if (!sell && inRun) {
        game.DungeonEarnGold(static_cast<float>(value));
    } else {
        try {
            // The slot was cleared above so that this save holds the gold and the removal
            // together. Paying first could store the gold with the item still in its slot.
            game.EarnGoldForItem(static_cast<float>(value));
        } catch (const engine::SaveStoreError& error) {
            // Neither is stored: the item comes back and the player is told.
            engine::Debug::LogError(std::string("The item was not given up: ") + error.what());
            // The quantity goes back before the item does, so the slot receives the full stack:
            // one of 5 was set to 0 and is 5 again. The early return leaves the window open on the
            // item.
            if (item) {
                item->SetQty(qty);
                opener->SetItem(item);
            }
            game.onHint(error.what());
            return;
        }
    }
    Hide();
}

void UseItemController::Drop() {
    engine::Handle<UseItemController> self(this);
    // Dropping has a reminder setting of its own, apart from the one for selling and decomposing.
    Ask(
        Locale::ConfirmDrop(), GameManager::Instance().noReminderForDrop(),
        [](bool value) { GameManager::Instance().SetNoReminderForDrop(value); },
        [self] {
            if (UseItemController* window = self.Get()) {
                window->ConfirmDrop();
            }
        });
}

// Empties the slot as ConfirmToGold does, but pays nothing. An opener that is gone just closes the
// window.
void UseItemController::ConfirmDrop() {
    if (BaseSlot* opener = itemSlot.Get()) {
        if (const std::shared_ptr<ItemData> item = opener->Item()) {
            item->SetQty(0);
        }
        opener->ClearItem();
    }
    Hide();
}

void UseItemController::Amendment() {
    if (!itemData || !itemData->Amendable()) {
        return;
    }
    // The book is noted before the advert starts, because the reward comes in through Update in
    // some later frame, when the window may show another item.
    amendItem_ = itemData;
    if (ads_ != nullptr && ads_->ShowBookAmendAd()) {
        return;
    }
    if (skipAd && skipAd()) {
        EarnReward();
        return;
    }
    // No advert was shown and none may be skipped, so no reward is due. Forgetting the book keeps
    // a later stray reward from being spent on it.
    amendItem_.reset();
}

void UseItemController::Update() {
    // Asking for the reward also uses it up, so one reward amends one book. It is taken even when
    // no book is waiting.
    if (ads_ == nullptr || !ads_->ConsumeBookAmendReward()) {
        return;
    }
    if (!amendItem_) {
        engine::Debug::LogWarning(
            "A book-amend reward arrived with no book waiting for it; dropped");
        return;
    }
    EarnReward();
}

void UseItemController::EarnReward() {
    // The member is emptied before the book is changed, so the same request cannot be rewarded
    // twice.
    const std::shared_ptr<ItemData> book = std::move(amendItem_);
    amendItem_.reset();
    if (!book) {
        return;
    }
    book->RefreshSkill();
    if (book != itemData) {
        // The window moved on to another item: the book keeps its new skills for its next use.
        return;
    }
    // The new skills can change what the item allows, so the buttons are laid out again. The book
    // is then used at once, which has an effect only with a player in a run.
    LayoutActions(*itemData);
    Use();
}

void UseItemController::Fix() {
    if (itemData) {
        itemData->Fix();
    }
}

} // namespace vm
