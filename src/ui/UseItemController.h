#pragma once

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/Theme.h"

#include <functional>
#include <memory>
#include <string>

namespace engine::ui {
class Button;
class Label;
class RectTransform;
class UIItemSlot;
class Window;
} // namespace engine::ui

namespace vm {

class AdManager;
class BaseSlot;
class IItemTurnLoop;
class ItemData;

// The item window ("Window (Use Info)"): what an item is (name, level, kind, value, its main
// core stat, extra attributes, description) and what the slot it was opened from lets the
// player do with it: use, equip, unequip, drop, sell or decompose, and amend a spell book after
// a rewarded advert.
class UseItemController final : public engine::Component {
public:
    static constexpr const char* ObjectName = "Window (Use Info)";

    // The window last built; none before any.
    static UseItemController* Instance();

    // A new window under `parent` (hidden). `ads` may be null: no amend then.
    static UseItemController& Build(engine::ui::RectTransform& parent,
                                    const engine::ui::Theme& theme, AdManager* ads);

    ~UseItemController() override;

    // The battle scene's turn loop; none in town.
    engine::Handle<IItemTurnLoop> dungeonManager;
    // Where confirmation dialogs are made.
    engine::ui::RectTransform* parent = nullptr;

    engine::ui::Label* itemName = nullptr;
    engine::ui::Label* coreStats = nullptr;
    engine::ui::Label* extraStats = nullptr;
    engine::ui::Label* description = nullptr;
    engine::ui::Label* levelText = nullptr;
    engine::ui::Label* typeText = nullptr;
    engine::ui::Label* goldText = nullptr;
    engine::ui::RectTransform* extraStatsLayout = nullptr;
    engine::ui::RectTransform* goldContainer = nullptr;
    engine::ui::Window* window = nullptr;
    engine::ui::UIItemSlot* slot = nullptr;

    engine::ui::Button* useButton = nullptr;
    engine::ui::Button* equipButton = nullptr;
    engine::ui::Button* unequipButton = nullptr;
    engine::ui::Button* dropButton = nullptr;
    engine::ui::Button* pickupButton = nullptr;
    engine::ui::Button* toGoldButton = nullptr;
    engine::ui::Button* fixButton = nullptr;
    engine::ui::Button* amdButton = nullptr;
    engine::ui::Label* useText = nullptr;
    engine::ui::Label* equipText = nullptr;
    engine::ui::Label* unequipText = nullptr;
    engine::ui::Label* dropText = nullptr;
    engine::ui::Label* pickupText = nullptr;
    engine::ui::Label* toGoldText = nullptr;
    engine::ui::Label* fixText = nullptr;
    engine::ui::Label* amdText = nullptr;

    // Whether the opening slot allows use and equipping; each slot copies its own in before it
    // opens the window.
    bool canUseItem = true;
    bool canEquipItem = true;
    // Set by the scene: the gold button sells (true) or decomposes (false).
    bool actionForSell = false;

    engine::Handle<BaseSlot> itemSlot;
    std::shared_ptr<ItemData> itemData;

    // Bound by the scene to the inventory window: equip the item of a slot, unequip the item of
    // an equipment slot, and tell an equipment slot from the others.
    std::function<void(BaseSlot&)> equip;
    std::function<void(BaseSlot&)> unequip;
    std::function<bool(const BaseSlot&)> isEquipSlot;
    // Bound by the developer menu: amends without the advert.
    std::function<bool()> skipAd;

    // The window becomes the Instance.
    void Awake() override;
    // Polls the advert service for the book-amend reward.
    void Update() override;

    void ShowItem(BaseSlot& itemSlot, std::shared_ptr<ItemData> itemData);
    // A slot's tap: the window of the scene shows the slot's item, when it may be shown now.
    static void OpenFrom(BaseSlot& slot);
    // In town, or while it is the player's turn.
    bool ValidToShow() const;
    void Hide();
    bool IsOpen() const;

    void Use();
    void Equip();
    void Unequip();
    void Drop();
    void ToGold();
    void Amendment();
    void Fix();
    void Pickup() {}

    void LayoutInfo(const ItemData& item);
    void LayoutActions(const ItemData& item);
    static void LayoutButton(engine::ui::Button& button, bool enable);
    // "%" for a key that ends with "Pct", else the empty text.
    static std::string FindUnit(const std::string& key);
    // The advert's reward: the book that asked for it gets new skills, and when the window
    // still shows it, it is read again at once.
    void EarnReward();

private:
    // Asks `question` unless `noReminder`; a confirmed dialog stores its remember box through
    // `remember` before `confirm` runs.
    void Ask(const std::string& question, bool noReminder, std::function<void(bool)> remember,
             std::function<void()> confirm);
    void ConfirmToGold(bool sell);
    void ConfirmDrop();
    void SetLabels();

    const engine::ui::Theme* theme_ = nullptr;
    AdManager* ads_ = nullptr;
    engine::ui::RectTransform* buttonRow_ = nullptr;
    // The book whose window asked for the amend advert, until its reward arrives.
    std::shared_ptr<ItemData> amendItem_;
};

} // namespace vm
