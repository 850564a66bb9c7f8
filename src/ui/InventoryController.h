#pragma once

#include "battle/BattleSeams.h"
#include "data/ItemTypes.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "ui/IInventoryWindow.h"
#include "ui/PagingBaseController.h"

#include <map>
#include <memory>

namespace engine {
class AudioSource;
}
namespace engine::ui {
class CanvasGroup;
class Label;
class RectTransform;
class Window;
} // namespace engine::ui

namespace vm {

class EquipSlot;
class IBattleHUD;
class ItemData;

// The inventory window: one page of the carried inventory beside the seven equipment slots, the
// two quick-use slots, the player's attributes and the run's gold. In battle it sits on the
// object "InventoryWindow", where the turn loop switches its equipment slots off while the
// NPCs act.
class InventoryController : public PagingBaseController,
                            public IEquipmentSlots,
                            public IInventoryWindow {
public:
    static constexpr const char* ObjectName = "InventoryWindow";
    static constexpr const char* PanelName = "Window (Inventory)";

    // The window under `parent`, closed, with its grid of 21 slots, five page buttons and the
    // nine slots; `playerDataObject` carries the IPlayData.
    static InventoryController& Build(engine::ui::RectTransform& parent,
                                      const engine::ui::Theme& theme,
                                      engine::GameObject* playerDataObject);

    engine::Handle<engine::ui::Label> Str, Dex, Int, Con, Will, Wis, Level;
    engine::Handle<EquipSlot> shoulderSlot, glovesSlot, weaponSlot, helmSlot, chestSlot, pantsSlot,
        bootsSlot, item1Slot, item2Slot;
    engine::Handle<engine::ui::Label> goldLabel;
    engine::Handle<engine::AudioSource> audioSource;
    engine::Event<> onInventoryActionFinished;
    engine::Event<> onInventoryHiden;
    // The battle HUD ("GUI"); none in town.
    IBattleHUD* UIController = nullptr;
    // The weapon the player's animation holds.
    std::shared_ptr<ItemData> currentWeaponData;
    std::map<UIItemType, engine::Handle<EquipSlot>> slotMap;
    engine::ui::Window* window = nullptr;
    engine::Handle<engine::ui::CanvasGroup> canvasGroup;
    // `i` opens the window while no window that holds the keys is open (and always closes it).
    bool openOnKey = false;

    void Awake() override;
    void OnDestroy() override;
    // `i` opens and closes the window; the rest is the base's.
    void Update() override;

    void Show();
    void Hide();
    bool IsOpen() const;
    // Moves the slot's item into the equipment slot of its type; the piece it replaces goes to
    // the first free slot of the page on show. Refused (false, nothing changes) when the item
    // has no equipment slot or the replaced piece finds no room.
    bool Equip(BaseSlot& otherSlot) override;
    // Into the first free slot of the page on show; "Inventory is full" in battle otherwise.
    bool Unequip(BaseSlot& otherSlot) override;
    bool AddToInventory(const std::shared_ptr<ItemData>& itemData);
    void EarnGold(int gold);
    void RefreshGold();
    void ReloadStats();
    void SaveEquipments();
    void ReloadCalculateStats() override;
    void SwitchWeapon(const std::shared_ptr<ItemData>& itemData) override;
    void PlayEquipSFX() override;
    void ActionFinshed() override;
    void EnableEquipmentSlots(bool value) override;
    void Disabled();
    void Enabled();

    // The nine slots in the order of the carried entries (Shoulder to Item2).
    std::array<EquipSlot*, 9> EquipmentSlots() const;

private:
    bool HasRoomOnPage() const;

    engine::Event<>::Token goldToken_{};
    bool listeningGold_ = false;
    long long shownFrame_ = -1;
};

} // namespace vm
