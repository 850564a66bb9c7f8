/*
 * Lists the items lying on a tile and lets the player take them one by one or all at once, by
 * click or by key. SetPathNode or SetDrops fills drops and builds one DropSlot row for each item;
 * Show then opens the window. Each pick goes through Take, where the pickItem callback decides
 * whether the item may leave the list. drops holds what is still to be had, while slots holds the
 * rows on screen, including those hidden after a pick. The tile is kept only so that its marker
 * can be refreshed.
 */
#include "ui/DropsController.h"

#include "data/ItemData.h"
#include "data/Locale.h"
#include "data/WindowParts.h"
#include "dungeon/PathNode.h"
#include "engine/Engine.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/KitTemplates.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Window.h"
#include "foundation/KeyTable.h"

#include <algorithm>

namespace vm {

namespace {

constexpr float SlotHeight = 64;
constexpr float SlotGap = 8;
constexpr float PanelWidth = 560;

} // namespace

static_assert(static_cast<std::size_t>(DropsController::MaxKeyedSlots) == Keys::LootRows.size(),
              "every keyed loot row has its key in the key table");

void DropSlot::SetItem(std::shared_ptr<ItemData> item, int key, const engine::ui::Theme& theme) {
    item_ = std::move(item);
    // With no item the row keeps its earlier icon and text, and PickSlot ignores it.
    if (!item_) {
        return;
    }
    theme.ApplyGrade(*icon, nullptr, static_cast<int>(item_->grade()));
    icon->sprite = item_->Icon;
    const std::string count =
        item_->dynamicData->Qty > 1 ? engine::Format(" x{0}", item_->dynamicData->Qty) : "";
    // key counts from 1, so key 1 reads LootRows[0]. Rows past MaxKeyedSlots get blanks in place
    // of a key name and can be taken only by click or with all the rest.
    const std::string keyText =
        key >= 1 && key <= DropsController::MaxKeyedSlots
            ? engine::Format("<color=#F0DE79>{0}</color>  ", Keys::KeyName(Keys::LootRows[key - 1]))
            : std::string("   ");
    label->text = keyText + item_->Name() + count;
}

void DropSlot::Pick() {
    engine::Debug::Log("Pick");
    if (onClick) {
        onClick(*this);
    }
}

DropsController& DropsController::Build(engine::ui::RectTransform& parent,
                                        const engine::ui::Theme& theme) {
    using namespace window_parts;
    auto& holder = Holder(parent, "Drops");
    // Not modal: the map stays playable while the loot is shown; Esc closes it.
    auto& panel = Panel(holder, "DropsPanel", {PanelWidth, 120}, theme, {false, true});
    auto& self = holder.gameObject().AddComponent<DropsController>();
    self.theme_ = &theme;
    self.window = panel.gameObject().GetComponent<engine::ui::Window>();
    auto& grid = engine::ui::CreateElement("SlotsGrid", &panel);
    grid.Place({0.5f, 0}, {PanelWidth - 40, 0}, {0, 20});
    self.slotsGrid = &grid;
    self.allButton = &AddButton(panel, "All", Locale::All, {0.5f, 1}, {0, -20}, theme);
    self.allLabel = &ButtonLabel(*self.allButton);
    self.allButton->onClick.Add([&self] { self.PickAll(); });
    self.window->onConfirm = [&self] {
        self.PickAll();
    };
    self.window->Hide();
    return self;
}

bool DropsController::IsOpen() const {
    return window->IsOpen();
}

void DropsController::SetPathNode(PathNode& tile) {
    targetNode = engine::Handle<PathNode>(tile);
    SetDrops(tile.GetDrops());
}

void DropsController::SetDrops(std::vector<std::shared_ptr<ItemData>> items) {
    // Layout only adds rows, so the old ones have to go first or they would stay beside the new
    // ones.
    Empty();
    drops = std::move(items);
    Layout();
}

void DropsController::Show() {
    if (!window->IsOpen()) {
        allLabel->text = Locale::All();
        window->Show();
    }
}

void DropsController::Hide() {
    Empty();
    window->Hide();
}

// Clears the rows only; drops keeps its items, which lets PickAll rebuild the list from what is
// left.
void DropsController::Empty() {
    for (auto& slot : slots) {
        if (auto* s = slot.Get()) {
            // Gone from the screen now; the object itself at the end of the frame.
            s->gameObject().SetActive(false);
            s->gameObject().engine().Destroy(s->gameObject());
        }
    }
    slots.clear();
}

void DropsController::Layout() {
    for (std::size_t i = 0; i < drops.size(); ++i) {
        auto& row = engine::ui::CreateElement(engine::Format("DropSlot{0}", i), slotsGrid);
        // Rows are 72 apart, so the third one (i = 2) starts at 144.
        row.Place({0.5f, 0}, {PanelWidth - 40, SlotHeight},
                  {0, static_cast<float>(i) * (SlotHeight + SlotGap)});
        auto& frame = row.gameObject().AddComponent<engine::ui::Image>();
        auto& slot = row.gameObject().AddComponent<DropSlot>();
        slot.icon = &frame;
        slot.label = &engine::ui::AddLabel(row, "Text", "", theme_->fontBody, *theme_);
        slot.button = &row.gameObject().AddComponent<engine::ui::Button>();
        engine::Handle<DropSlot> handle(slot);
        // The button looks its slot up through a handle, so a click that outlives the slot does
        // nothing.
        slot.button->onClick.Add([handle] {
            if (auto* s = handle.Get()) {
                s->Pick();
            }
        });
        slot.onClick = [this](DropSlot& picked) {
            PickSlot(picked);
        };
        slot.SetItem(drops[i], static_cast<int>(i) + 1, *theme_);
        slots.emplace_back(slot);
    }
    const float listHeight = static_cast<float>(drops.size()) * (SlotHeight + SlotGap);
    slotsGrid->sizeDelta.y = listHeight;
    // Three drops give a list of 216, the gap after the last row included, and a panel height of
    // 332.
    window->GetComponent<engine::ui::RectTransform>()->sizeDelta.y = listHeight + 20 + 56 + 40;
}

// A refused item, or a missing pickItem, changes nothing: the item stays on the body and in drops.
// The item must not be passed as a reference into drops itself, because the erase below moves and
// removes those elements.
bool DropsController::Take(const std::shared_ptr<ItemData>& item) {
    if (!pickItem || !pickItem(item)) {
        return false;
    }
    item->RemoveDropFromBody();
    drops.erase(std::remove(drops.begin(), drops.end(), item), drops.end());
    return true;
}

void DropsController::RefreshMarker() {
    if (auto* tile = targetNode.Get()) {
        tile->RefreshMarker();
    }
}

void DropsController::PickSlot(DropSlot& slot) {
    // Held by value: taking the item may destroy the slot that holds it.
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization)
    const std::shared_ptr<ItemData> item = slot.Item();
    if (!item || !Take(item)) {
        return;
    }
    // The row is hidden but stays in slots, so the others keep their places and keys: after the
    // second of three is taken, the third still answers to the third key.
    slot.gameObject().SetActive(false);
    if (drops.empty()) {
        RefreshMarker();
        Hide();
    }
}

void DropsController::PickAll() {
    if (!IsOpen()) {
        return;
    }
    // Take erases from drops, which would break a loop running over drops itself.
    const auto copy = drops;
    for (const auto& item : copy) {
        Take(item);
    }
    if (drops.empty()) {
        Hide();
    } else {
        // Some items were refused. Their rows are built anew from the top, so they close up and
        // their keys count from 1 again.
        Empty();
        Layout();
    }
    RefreshMarker();
}

void DropsController::Update() {
    if (!IsOpen()) {
        return;
    }
    const auto& keys = Keys::LootRows;
    if (engine::Input::GetKeyDown(Keys::TakeAllLoot)) {
        PickAll();
        return;
    }
    for (std::size_t i = 0; i < keys.size() && i < slots.size(); ++i) {
        if (engine::Input::GetKeyDown(keys[i])) {
            // A row already picked is still in slots but inactive; its key is then used up without
            // effect.
            if (auto* slot = slots[i].Get(); slot != nullptr && slot->gameObject().activeSelf()) {
                slot->Pick();
            }
            // The loop must end here: picking the last item hides the window and clears slots. So
            // at most one row is taken by key in a frame.
            return;
        }
    }
}

} // namespace vm
