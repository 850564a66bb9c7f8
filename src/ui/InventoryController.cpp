/*
 * Builds the inventory window and carries the player's items between the carried inventory and the
 * slots on screen. Show copies the carried items into the slots, and Hide writes the slots back
 * and saves the game. Between the two, while isLoaded is set, the slots hold the current state,
 * and ReloadCalculateStats writes the equipment back early so that the stats follow a change.
 * Equip and Unequip move items between the equipment slots and the grid page on show. The order of
 * EquipmentSlots ties the filling and the saving together.
 */
#include "ui/InventoryController.h"

#include "actors/CombatSeams.h"
#include "actors/RoguelikeAbilityController.h"
#include "actors/RoguelikeAnimationController.h"
#include "actors/RoguelikeInventoryController.h"
#include "battle/IPlayData.h"
#include "data/GameManager.h"
#include "data/ItemData.h"
#include "data/Locale.h"
#include "data/LocaleBinding.h"
#include "data/WindowParts.h"
#include "engine/AudioSource.h"
#include "engine/Engine.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Templates.h"
#include "engine/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Controls.h"
#include "engine/ui/KitTemplates.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slots.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Window.h"
#include "foundation/AudioController.h"
#include "foundation/AudioManager.h"
#include "foundation/Extensions.h"
#include "foundation/KeyTable.h"
#include "ui/EquipSlot.h"
#include "ui/ItemSlot.h"
#include "ui/UseItemController.h"

namespace vm {

namespace {

// Build also measures the grid's left edge back from this width.
constexpr float PanelWidth = 1240;
constexpr float PanelHeight = 720;

// One equipment slot to build. Column and row count steps of a slot and its gap, so Boots at
// column 1, row 2 stands one step right of and two steps below Shoulders.
struct EquipPlace {
    const char* name;
    UIItemType type;
    int column, row;
    // The kind whose glyph the empty slot shows, so that it says what it takes.
    UIItemSubType shows;
};

} // namespace

InventoryController& InventoryController::Build(engine::ui::RectTransform& parent,
                                                const engine::ui::Theme& theme,
                                                engine::GameObject* playerDataObject) {
    using namespace window_parts;
    engine::Engine& engine = parent.gameObject().engine();
    EnsureSlotTemplates(engine, theme);
    auto& holder = Holder(parent, ObjectName);
    auto& panel = Panel(holder, PanelName, {PanelWidth, PanelHeight}, theme,
                        {.modal = true, .closeOnEscape = true});
    panel.gameObject().AddComponent<engine::ui::CanvasGroup>();

    // The nine slots on the left: the body's pieces, then the two quick-use slots.
    const float step = SlotSize + SlotGap;
    using Kind = UIItemSubType;
    // The order matters: the slots made from this table are later assigned to the fields by index.
    const EquipPlace places[] = {
        {"Shoulders", UIItemType::Shoulders, 0, 0, Kind::LightShoulders},
        {"Helm", UIItemType::Helm, 1, 0, Kind::LightHelm},
        {"Gloves", UIItemType::Gloves, 2, 0, Kind::LightGloves},
        {"Weapon", UIItemType::Weapon, 0, 1, Kind::SingleHandSword},
        {"Chest", UIItemType::Chest, 1, 1, Kind::LightChest},
        {"Pants", UIItemType::Pants, 2, 1, Kind::LightPants},
        {"Boots", UIItemType::Boots, 1, 2, Kind::LightBoots},
        {"Item1", UIItemType::Consumable, 0, 3, Kind::Potion},
        {"Item2", UIItemType::Consumable, 2, 3, Kind::Potion},
    };
    std::vector<engine::GameObject*> equipObjects;
    for (const EquipPlace& p : places) {
        engine::GameObject& o = engine.templates().Instantiate("UI/EquipSlot", &panel.transform());
        o.name = p.name;
        o.GetComponent<engine::ui::RectTransform>()->Place(
            {0, 0}, {SlotSize, SlotSize},
            {32 + static_cast<float>(p.column) * step, 32 + static_cast<float>(p.row) * step});
        auto* kit = o.GetComponent<engine::ui::UIEquipSlot>();
        kit->equipType = static_cast<int>(p.type);
        kit->emptyGlyph = ItemGlyph(p.shows, p.name);
        kit->emptyGlyphColor = {theme.dim.r, theme.dim.g, theme.dim.b, 0.8f};
        o.AddComponent<EquipSlot>();
        equipObjects.push_back(&o);
    }

    // The attributes and the gold under them.
    auto& stats = engine::ui::CreateElement("Stats", &panel);
    // The equipment takes four rows, 0 to 3, so the stats start 8 units below the fourth step.
    stats.Place({0, 0}, {320, 180}, {32, 32 + 4 * step + 8});
    // A stat's value under its caption's name, so the player can tell the numbers apart; the
    // level stands alone.
    auto stat = [&](const char* name, int column, int row,
                    const char* captionKey = nullptr) -> engine::ui::Label& {
        // Cells are 150 wide in columns 160 apart and rows 40 apart: Wis, at column 1 and row 3,
        // lands at 160, 120.
        auto& cell = engine::ui::CreateElement(name, &stats);
        cell.Place({0, 0}, {150, 36},
                   {static_cast<float>(column) * 160, static_cast<float>(row) * 40});
        if (captionKey != nullptr) {
            auto& caption = engine::ui::AddLabel(cell, "Caption", "", theme.fontBody, theme);
            // The key is copied into the binding because it may be asked for again after Build has
            // returned. A key without a text falls back to the stat's name.
            LocaleBinding::BindText(caption, [key = std::string(captionKey), name] {
                return Locale::GetValueByKey(key).value_or(name);
            });
            caption.color = theme.dim;
            caption.alignment = engine::TextAlign::Left;
        }
        auto& label = engine::ui::AddLabel(cell, "Text", "", theme.fontBody, theme);
        // Caption and value share one cell, the caption at its left edge and the value at its
        // right; a stat without a caption takes the left edge itself.
        label.alignment =
            captionKey != nullptr ? engine::TextAlign::Right : engine::TextAlign::Left;
        return label;
    };

    auto& self = holder.gameObject().AddComponent<InventoryController>();
    // Kept by address, so the theme has to outlive the window.
    self.theme = &theme;
    self.dialogParent = &holder;
    self.window = panel.gameObject().GetComponent<engine::ui::Window>();
    self.canvasGroup = panel.gameObject().GetComponent<engine::ui::CanvasGroup>();
    self.Level = stat("Level", 0, 0);
    self.Str = stat("Str", 0, 1, "ExtraStr");
    self.Dex = stat("Dex", 1, 1, "ExtraDex");
    self.Int = stat("Int", 0, 2, "ExtraInt");
    self.Con = stat("Con", 1, 2, "ExtraCon");
    self.Will = stat("Will", 0, 3, "ExtraWil");
    self.Wis = stat("Wis", 1, 3, "ExtraWis");
    auto& gold = engine::ui::CreateElement("Gold", &panel);
    gold.Place({0, 1}, {320, 40}, {32, -32});
    self.goldLabel = engine::ui::AddLabel(gold, "Text", "", theme.fontBody, theme);
    self.goldLabel->alignment = engine::TextAlign::Left;
    self.goldLabel->color = theme.accent;
    self.audioSource = holder.gameObject().AddComponent<engine::AudioSource>();
    // The equip sound is one of the game's effects: the effect volume's slider sets it.
    self.audioSource->outputGroup = AudioController::EffectGroup;

    // Entry i must be the field for entry i of the table above: the slot made as "Helm" is second
    // in both. This is not the order of EquipmentSlots.
    engine::Handle<EquipSlot>* fields[] = {&self.shoulderSlot, &self.helmSlot,  &self.glovesSlot,
                                           &self.weaponSlot,   &self.chestSlot, &self.pantsSlot,
                                           &self.bootsSlot,    &self.item1Slot, &self.item2Slot};
    for (std::size_t i = 0; i < equipObjects.size(); ++i) {
        EquipSlot* slot = equipObjects[i]->GetComponent<EquipSlot>();
        slot->inventory = self;
        *fields[i] = slot;
        self.Selectable(*slot);
        // The slot keeps a handle to the window, so a tap after the window is gone opens nothing.
        engine::Handle<InventoryController> window(self);
        slot->onOpenItem = [window](BaseSlot& tapped) {
            if (InventoryController* w = window.Get()) {
                w->OpenItem(tapped);
            }
        };
    }

    // The grid on the right, its page buttons above it.
    const float gridLeft = PanelWidth - 32 - 7 * step + SlotGap;
    // Seven columns take 7 steps less the last gap. Measured back from the panel's right side,
    // that leaves a margin of 32 there, the same as on the left.
    self.inventoryPagingContainer = BuildPaging(panel, "InventoryPaging", {gridLeft, 32}, theme);
    self.inventorySlotsContainer = BuildGrid(panel, "InventorySlots", 7, 3, {gridLeft, 96},
                                             static_cast<int>(ItemSlot::SlotType::INVENTORY));
    // The callback is Hide of this class, which writes the slots back before it closes the window.
    self.FinishBuild(panel, *self.window, playerDataObject, false, [&self] { self.Hide(); });
    return self;
}

// The newest window takes over Latest from an earlier one. Without a "GUI" object, UIController is
// not set here, and the refusals further down check for that before they show a hint.
void InventoryController::Awake() {
    Latest = this;
    if (engine::GameObject* gui = engine::Find("GUI")) {
        UIController = gui->GetComponent<IBattleHUD>();
    }
    engine::Handle<InventoryController> self(this);
    // The token is kept for OnDestroy. A gold change reaches the label just while the window is
    // loaded; Show refreshes the label for changes made in the meantime.
    goldToken_ = GameManager::Instance().onGoldUpdate.Add([self] {
        if (InventoryController* w = self.Get(); w != nullptr && w->isLoaded) {
            w->RefreshGold();
        }
    });
    listeningGold_ = true;
}

// Latest is cleared only when it still points here: if a second window was made before this one
// goes, the second keeps its place. The flag keeps a window that never woke from removing a
// listener it never added.
void InventoryController::OnDestroy() {
    if (Latest == this) {
        Latest = nullptr;
    }
    if (listeningGold_) {
        GameManager::Instance().onGoldUpdate.Remove(goldToken_);
    }
}

// The index is a contract: Show fills slot i from entry i of its list of worn items, and
// SaveEquipments writes by the same numbers, 0 for the shoulders to 8 for the second item. Helm is
// 3 here but second in Build's table. A change of order has to be made in all three places, or
// pieces are saved as the wrong kind. An entry is null when its slot is gone.
std::array<EquipSlot*, 9> InventoryController::EquipmentSlots() const {
    return {shoulderSlot.Get(), glovesSlot.Get(), weaponSlot.Get(), helmSlot.Get(), chestSlot.Get(),
            pantsSlot.Get(),    bootsSlot.Get(),  item1Slot.Get(),  item2Slot.Get()};
}

// True from the end of a successful Show to the start of Hide, which is not quite the same as the
// Window component being open.
bool InventoryController::IsOpen() const {
    return isLoaded;
}

void InventoryController::Show() {
    if (slotMap.empty()) {
        // The two consumable slots are left out, so Equip finds no target for a consumable and
        // refuses it.
        slotMap = {{UIItemType::Shoulders, shoulderSlot}, {UIItemType::Gloves, glovesSlot},
                   {UIItemType::Weapon, weaponSlot},      {UIItemType::Helm, helmSlot},
                   {UIItemType::Chest, chestSlot},        {UIItemType::Pants, pantsSlot},
                   {UIItemType::Boots, bootsSlot}};
    }
    if (playerData == nullptr) {
        Start();
    }
    RoguelikeInventoryController* carried = inventoryController();
    // Returning here leaves isLoaded as it was; on a window not yet loaded, a later Hide then
    // saves nothing over the carried items.
    if (carried == nullptr) {
        engine::Debug::LogError("The inventory window has no player to show");
        return;
    }
    // The slots wake with their window: filled before it, they would drop what they are given,
    // and closing would then write the empty slots back over the carried items.
    if (window != nullptr) {
        window->Show();
    }
    ReloadStats();
    LayoutInventoryPaging();
    LoadInventoryItems();
    RefreshGold();
    const std::shared_ptr<ItemData> worn[] = {
        carried->Shoulder(), carried->Gloves(), carried->Weapon(),
        carried->Helm(),     carried->Chest(),  carried->Pants(),
        carried->Boots(),    carried->Item1(),  carried->Item2()};
    const auto slots = EquipmentSlots();
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (EquipSlot* slot = slots[i]) {
            // Switched off around this one SetItem: the piece comes from the carried equipment, so
            // there is no change to recalculate. Empty entries are set too, which clears what the
            // slot held at the last opening.
            slot->needToReloadInventory = false;
            slot->SetItem(worn[i]);
            slot->needToReloadInventory = true;
        }
    }
    // SwitchWeapon compares against this, so it has to start from the weapon the player already
    // holds.
    currentWeaponData = carried->Weapon();
    // Set after every slot is filled. Earlier, a ReloadCalculateStats during the filling would
    // write half-empty slots over the carried equipment.
    isLoaded = true;
    shownFrame_ = engine::Time::frameCount();
}

// Safe to call twice: the flag is cleared first, so a second call, or one that comes back while
// the window closes, returns at once. SaveEquipments does not look at the flag and still writes.
void InventoryController::Hide() {
    if (!isLoaded) {
        return;
    }
    isLoaded = false;
    SaveInventory();
    SaveEquipments();
    // Comes after both writes, so the saved game has the items as the slots last held them.
    SaveOrLog([] { GameManager::Instance().SavePlayerData(); }, "The inventory");
    if (window != nullptr && window->IsOpen()) {
        window->Hide();
    }
    // Raised last, when the items are stored and the window is closed.
    onInventoryHiden();
}

// The base class's update runs on every frame, whether or not the key is pressed.
void InventoryController::Update() {
    PagingBaseController::Update();
    if (!engine::Input::GetKeyDown(Keys::Inventory)) {
        return;
    }
    if (isLoaded) {
        // The `i` that opened the window this frame does not close it again.
        if (shownFrame_ != engine::Time::frameCount()) {
            Hide();
        }
    } else if (openOnKey) {
        // A window that holds the keys (a question, the settings) keeps them.
        for (const engine::ui::Window* other :
             engine::ui::UiSystem::Of(gameObject().engine()).OpenWindows()) {
            if (other->modal) {
                return;
            }
        }
        Show();
    }
}

// Reads the numbers from the character's ability, not from the slots. Without a player, an ability
// controller or its data, the labels keep their last text.
void InventoryController::ReloadStats() {
    RoguelikeInventoryController* carried = inventoryController();
    auto* ability =
        carried != nullptr ? carried->GetComponent<RoguelikeAbilityController>() : nullptr;
    const ICharacter* data = ability != nullptr ? ability->ability() : nullptr;
    if (data == nullptr) {
        return;
    }
    auto set = [](const engine::Handle<engine::ui::Label>& label, const std::string& text) {
        if (engine::ui::Label* l = label.Get()) {
            l->text = text;
        }
    };
    set(Level, engine::Format("<size=40>LV </size>{0}", data->GetLevel()));
    set(Str, engine::Format("{0}", data->GetStr()));
    set(Dex, engine::Format("{0}", data->GetDex()));
    set(Int, engine::Format("{0}", data->GetInt()));
    set(Con, engine::Format("{0}", data->GetCon()));
    set(Wis, engine::Format("{0}", data->GetWis()));
    set(Will, engine::Format("{0}", data->GetWil()));
}

void InventoryController::RefreshGold() {
    if (engine::ui::Label* label = goldLabel.Get()) {
        label->text = IntExtensions::Format(GameManager::Instance().dungeonGold());
    }
}

// Writes all nine slots back to the carried equipment, whether the window counts as open or not;
// Hide relies on that, having cleared isLoaded before the call.
void InventoryController::SaveEquipments() {
    RoguelikeInventoryController* carried = inventoryController();
    if (carried == nullptr) {
        return;
    }
    const auto slots = EquipmentSlots();
    // A missing slot leaves its entry as it is.
    auto store = [&slots](std::size_t i, auto write) {
        if (slots[i] == nullptr) {
            return;
        }
        std::shared_ptr<ItemData> item = slots[i]->Item();
        if (item != nullptr) {
            item->RemoveDropFromBody();
        }
        // An empty slot writes null, which is how a piece that was taken off leaves the carried
        // equipment.
        write(std::move(item));
    };
    using Item = RoguelikeInventoryController::Item;
    store(0, [carried](Item item) { carried->SetShoulder(std::move(item)); });
    store(1, [carried](Item item) { carried->SetGloves(std::move(item)); });
    store(2, [carried](Item item) { carried->SetWeapon(std::move(item)); });
    store(3, [carried](Item item) { carried->SetHelm(std::move(item)); });
    store(4, [carried](Item item) { carried->SetChest(std::move(item)); });
    store(5, [carried](Item item) { carried->SetPants(std::move(item)); });
    store(6, [carried](Item item) { carried->SetBoots(std::move(item)); });
    store(7, [carried](Item item) { carried->SetItem1(std::move(item)); });
    store(8, [carried](Item item) { carried->SetItem2(std::move(item)); });
}

// The order is what makes the numbers right: the slots are written to the carried equipment, the
// ability reloads, and the labels are read from it last.
void InventoryController::ReloadCalculateStats() {
    // A closed window's slots are behind the carried equipment: they write nothing.
    if (isLoaded) {
        SaveEquipments();
    }
    if (RoguelikeInventoryController* carried = inventoryController()) {
        if (auto* ability = carried->GetComponent<RoguelikeAbilityController>()) {
            ability->ReloadData();
        }
    }
    ReloadStats();
}

// Weapons are compared by sub-type, not by item: changing one single-hand sword for another leaves
// the animation alone, while changing it for bare hands (null) or another kind switches it. Two
// empty hands count as the same.
void InventoryController::SwitchWeapon(const std::shared_ptr<ItemData>& itemData) {
    const bool same = (currentWeaponData == nullptr && itemData == nullptr) ||
                      (currentWeaponData != nullptr && itemData != nullptr &&
                       currentWeaponData->ItemSubType() == itemData->ItemSubType());
    if (!same) {
        RoguelikeInventoryController* carried = inventoryController();
        auto* animation =
            carried != nullptr ? carried->GetComponent<RoguelikeAnimationController>() : nullptr;
        if (animation != nullptr) {
            // The switch is not waited for, and its failure is dropped: the item stays equipped
            // whatever the animation does.
            animation->SwitchWeapon(itemData.get()).Catch([](const std::exception_ptr&) {});
        }
    }
    // Updated even when the sub-type is the same or no animation controller was found, so the next
    // comparison starts from the latest weapon.
    currentWeaponData = itemData;
}

// Takes the first empty slot of the page on show; other pages are not tried. On false nothing has
// changed and the item is still the caller's to keep.
bool InventoryController::AddToInventory(const std::shared_ptr<ItemData>& itemData) {
    for (const auto& handle : inventoryItemSlots) {
        ItemSlot* slot = handle.Get();
        if (slot != nullptr && slot->Item() == nullptr) {
            slot->SetItem(itemData);
            return true;
        }
    }
    return false;
}

// The same search as AddToInventory without placing anything: after a true, an AddToInventory on
// the unchanged page succeeds.
bool InventoryController::HasRoomOnPage() const {
    for (const auto& handle : inventoryItemSlots) {
        if (const ItemSlot* slot = handle.Get(); slot != nullptr && slot->Item() == nullptr) {
            return true;
        }
    }
    return false;
}

// Every refusal comes before the first change, so a false leaves both slots as they were.
bool InventoryController::Equip(BaseSlot& otherSlot) {
    std::shared_ptr<ItemData> item = otherSlot.Item();
    if (item == nullptr) {
        return false;
    }
    auto it = slotMap.find(item->ItemType());
    EquipSlot* target = it != slotMap.end() ? it->second.Get() : nullptr;
    if (target == nullptr) {
        return false;
    }
    std::shared_ptr<ItemData> old = target->Item();
    // The replaced piece needs a free slot of the page on show; the one the new piece leaves
    // counts when it is on that page.
    bool fromPage = false;
    for (const auto& handle : inventoryItemSlots) {
        // Compares the slots themselves, not their items: true when the new piece is taken from
        // one of the grid slots on show.
        fromPage = fromPage || handle.Get() == &otherSlot;
    }
    // On a full page, a helm taken from that page can still be swapped, because its own slot
    // becomes free. A helm coming from elsewhere is refused, as the old one would have nowhere to
    // go.
    if (old != nullptr && !fromPage && !HasRoomOnPage()) {
        if (UIController != nullptr) {
            UIController->ShowHints(Locale::InventoryIsFull());
        }
        return false;
    }
    // The source is emptied before the old piece is put back. On a full page the other order would
    // find no free slot, and since AddToInventory's answer is not checked here, the old piece
    // would be lost. The local pointer keeps the new item alive in between.
    otherSlot.ClearItem();
    target->SetItem(item);
    if (old != nullptr) {
        // The old piece goes to the first free slot, not always the one just left: with the third
        // slot free and the new piece taken from the sixth, it lands in the third.
        AddToInventory(old);
    }
    onInventoryActionFinished();
    return true;
}

// Works in the reverse order of Equip: the item is placed first and its slot emptied only on
// success, so a full page leaves the piece worn.
bool InventoryController::Unequip(BaseSlot& otherSlot) {
    std::shared_ptr<ItemData> item = otherSlot.Item();
    if (item == nullptr) {
        return false;
    }
    if (AddToInventory(item)) {
        otherSlot.ClearItem();
        onInventoryActionFinished();
        return true;
    }
    if (UIController != nullptr) {
        UIController->ShowHints(Locale::InventoryIsFull());
    }
    return false;
}

// The label is refreshed here directly, without counting on the gold event. A closed window needs
// nothing, as Show reads the gold anew.
void InventoryController::EarnGold(int gold) {
    GameManager::Instance().DungeonEarnGold(static_cast<float>(gold));
    if (isLoaded) {
        RefreshGold();
    }
}

void InventoryController::PlayEquipSFX() {
    engine::Debug::Log("PlayEquipSFX");
    if (engine::AudioSource* source = audioSource.Get()) {
        source->PlayOneShot(AudioManager::GetEquipAudio());
    }
}

// Raises the same event that Equip and Unequip raise by themselves on success; calling it after
// one of those would report the action twice.
void InventoryController::ActionFinshed() {
    onInventoryActionFinished();
}

// Reaches the nine equipment slots and leaves the grid's slots as they are.
void InventoryController::EnableEquipmentSlots(bool value) {
    for (EquipSlot* slot : EquipmentSlots()) {
        if (slot != nullptr) {
            slot->SetDragAndDropEnabled(value);
        }
    }
}

// Acts on the panel's whole group and leaves isLoaded alone, so a disabled window can still be
// hidden and its items saved.
void InventoryController::Disabled() {
    if (engine::ui::CanvasGroup* group = canvasGroup.Get()) {
        group->Disable();
    }
}

void InventoryController::Enabled() {
    if (engine::ui::CanvasGroup* group = canvasGroup.Get()) {
        group->Enable();
    }
}

} // namespace vm
