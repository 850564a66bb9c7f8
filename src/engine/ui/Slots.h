#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/PointerEvents.h"

#include <functional>
#include <memory>
#include <string>

namespace engine::ui {

class Theme;

// What an item slot shows of an item. The game keeps its own record in `payload`; the kit only
// reads the fields here. Moving an item between slots moves this object, so nothing is copied
// and nothing is lost on the way.
struct SlotItem {
    std::string id; // items with the same id and a stackable kind merge
    std::string icon;
    std::string glyph;
    Color iconColor = Color::white();
    int quantity = 1;
    bool stackable = false;
    int itemType = 0;
    int grade = 0; // 0 to 4
    int label = 0; // the player's mark
    // What a hover shows beside the slot: a title (drawn in the grade's colour) and, after a
    // line break, a line that the grade's glyph leads; empty shows nothing.
    std::string tooltip;
    std::shared_ptr<void> payload;
};

// What a spell slot shows of a spell.
struct SlotSpell {
    int id = 0;
    std::string icon;
    std::string glyph;
    Color iconColor = Color::white();
    int cooldown = 0; // turns left; shown on the slot while above 0
    std::shared_ptr<void> payload;
};

// The common part of the three slots: an icon, a click event, and the pointer handling.
class UISlotBase : public Component, public IPointerHandler {
public:
    UISlotBase() { SkipFrameHooks(); }

    Handle<Image> icon;
    Event<> onClick;
    Event<> onAssign;
    Event<> onUnassign;

    virtual bool IsAssigned() const = 0;

    bool AcceptsPointer(PointerEventKind kind) const override;
    void OnPointer(PointerEvent& event) override;
};

// A slot of a grid of items: icon, quantity, grade frame, mark; it can be dragged onto another
// slot, which swaps, merges or refuses. The swap is a hook the game may replace.
class UIItemSlot : public UISlotBase {
public:
    bool dragAndDropEnabled = true;
    // What the empty slot shows of what it takes (an equipment slot's kind), dimmed.
    std::string emptyGlyph;
    Color emptyGlyphColor{1, 1, 1, 0.3f};
    Handle<Label> quantityLabel;
    Handle<Image> gradeFrame;
    Handle<Label> gradeMark;
    Handle<Image> markImage;
    // Grade frames and glyphs; none leaves the frame as it is.
    const Theme* theme = nullptr;

    // Moves the dropped slot's item here (target is this slot): true when the drop is done.
    // Replaceable; the default is PerformSlotSwap.
    std::function<bool(UIItemSlot& target, UIItemSlot& source)> swapHook;
    // Extra rule on what this slot takes (besides its own kind's); none takes everything.
    std::function<bool(const SlotItem& item)> acceptRule;

    const std::shared_ptr<SlotItem>& GetItemInfo() const { return item_; }
    bool IsAssigned() const override { return item_ != nullptr; }

    // None gives false. Otherwise unassigns, shows and keeps the item and raises onAssign.
    virtual bool Assign(std::shared_ptr<SlotItem> item);
    // Clears the slot and raises onUnassign (also when it was empty).
    virtual void Unassign();
    // Whether this slot may hold the item.
    virtual bool CanHold(const SlotItem& item) const;
    // The same id and a stackable kind.
    static bool CanStack(const SlotItem& target, const SlotItem& source);
    // The default drop: merge equal stackables into this slot, else exchange the two items
    // when each slot may hold the other's; false (nothing changes) when it may not.
    bool PerformSlotSwap(UIItemSlot& source);
    // After a drop on this slot was done.
    virtual void Complete(const std::shared_ptr<SlotItem>& /*item*/, bool /*swap*/) {}
    // Shows the quantity again (after it changed).
    void RefreshQty();

    bool AcceptsPointer(PointerEventKind kind) const override;
    void OnPointer(PointerEvent& event) override;
    void OnDisable() override;

protected:
    void Show();
    void ShowTip();

private:
    std::shared_ptr<SlotItem> item_;
};

// A slot that holds only items of its equipment type; raises onComplete after a drop on it.
class UIEquipSlot : public UIItemSlot {
public:
    int equipType = 0;
    Event<> onComplete;

    bool CanHold(const SlotItem& item) const override;
    bool Assign(std::shared_ptr<SlotItem> item) override;
    void Unassign() override;
    void Complete(const std::shared_ptr<SlotItem>& item, bool swap) override;
};

// A slot of a spell: click to cast, a long press shows its tooltip until the press ends.
class UISpellSlot : public UISlotBase {
public:
    Handle<Label> cooldownLabel;
    Event<> onTooltipShow;
    Event<> onTooltipHide; // the end of the long press

    const std::shared_ptr<SlotSpell>& GetSpellInfo() const { return spell_; }
    bool IsAssigned() const override { return spell_ != nullptr; }

    bool Assign(std::shared_ptr<SlotSpell> spell);
    void Unassign();
    // Shows the cool-down again (after it changed).
    void RefreshCooldown();

    bool AcceptsPointer(PointerEventKind kind) const override;
    void OnPointer(PointerEvent& event) override;

private:
    std::shared_ptr<SlotSpell> spell_;
    bool tooltipShown_ = false;
};

} // namespace engine::ui
