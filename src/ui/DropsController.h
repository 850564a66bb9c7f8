#pragma once

#include "battle/BattleSeams.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/Theme.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine::ui {
class Button;
class Image;
class Label;
class RectTransform;
class Window;
} // namespace engine::ui

namespace vm {

class ItemData;
class PathNode;

// One item of the loot window: its grade frame, name and the number key that takes it.
class DropSlot final : public engine::Component {
public:
    engine::ui::Image* icon = nullptr;
    engine::ui::Label* label = nullptr;
    engine::ui::Button* button = nullptr;
    std::function<void(DropSlot&)> onClick;

    const std::shared_ptr<ItemData>& Item() const { return item_; }
    void SetItem(std::shared_ptr<ItemData> item, int key, const engine::ui::Theme& theme);
    // The slot's button: writes "Pick" to the debug log and runs onClick.
    void Pick();

private:
    std::shared_ptr<ItemData> item_;
};

// The loot window of the player's tile: a slot per item lying there, picked one by one (a
// click or its number key) or all at once (All, or `a`). Picking neither locks the input nor
// ends the turn.
class DropsController final : public engine::Component, public ILootWindow {
public:
    static constexpr int MaxKeyedSlots = 9;

    static DropsController& Build(engine::ui::RectTransform& parent,
                                  const engine::ui::Theme& theme);

    engine::ui::RectTransform* slotsGrid = nullptr;
    engine::ui::Label* allLabel = nullptr;
    engine::ui::Button* allButton = nullptr;
    std::vector<engine::Handle<DropSlot>> slots;
    engine::Handle<PathNode> targetNode;
    std::vector<std::shared_ptr<ItemData>> drops;
    engine::ui::Window* window = nullptr;
    // Bound by the scene: the player's pick (false when it does not fit; the hint is shown).
    std::function<bool(const std::shared_ptr<ItemData>&)> pickItem;

    void SetPathNode(PathNode& tile) override;
    bool HasDrops() const override { return !drops.empty(); }
    // Empties the window and lays out these items (the tile's drops, or any list to show).
    void SetDrops(std::vector<std::shared_ptr<ItemData>> items);
    void Show() override;
    void Hide() override;
    bool IsOpen() const override;
    void PickAll();
    // A tap on a slot.
    void PickSlot(DropSlot& slot);
    // The number keys and `a`, while the window is open.
    void Update() override;

private:
    void Empty();
    void Layout();
    // Takes the item when it fits: off its body and out of the list.
    bool Take(const std::shared_ptr<ItemData>& item);
    void RefreshMarker();

    const engine::ui::Theme* theme_ = nullptr;
};

} // namespace vm
