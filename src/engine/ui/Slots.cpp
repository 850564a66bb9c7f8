/*
 * Keeps an item or spell in a slot, draws it on the slot's child images and labels, and answers
 * the pointer. State changes come first, then the redraw, then the events, so listeners find the
 * slot up to date. A drag starts on the source slot, which fills the shared drag image; the drop
 * arrives at the target slot, which pulls the item over; the end of the drag redraws the source.
 * Hover tips live in the event system and are matched to a slot by owner.
 */
#include "engine/ui/Slots.h"

#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Theme.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace engine::ui {

bool UISlotBase::AcceptsPointer(PointerEventKind kind) const {
    return kind == PointerEventKind::Click;
}

void UISlotBase::OnPointer(PointerEvent& event) {
    if (event.kind == PointerEventKind::Click) {
        onClick();
    }
}

// Null is refused before Unassign, so the current item survives. Replacing an item raises
// onUnassign, then onAssign.
bool UIItemSlot::Assign(std::shared_ptr<SlotItem> item) {
    if (item == nullptr) {
        return false;
    }
    Unassign();
    item_ = std::move(item);
    Show();
    onAssign();
    return true;
}

void UIItemSlot::Unassign() {
    item_.reset();
    Show();
    UiSystem::Of(gameObject().engine()).events().HideTip(gameObject());
    onUnassign();
}

bool UIItemSlot::CanHold(const SlotItem& item) const {
    return !acceptRule || acceptRule(item);
}

bool UIItemSlot::CanStack(const SlotItem& target, const SlotItem& source) {
    return target.stackable && target.id == source.id;
}

bool UIItemSlot::PerformSlotSwap(UIItemSlot& source) {
    // These copies keep both items alive while the slots' own pointers are overwritten.
    std::shared_ptr<SlotItem> mine = item_;
    std::shared_ptr<SlotItem> theirs = source.item_;
    if (theirs == nullptr || !CanHold(*theirs)) {
        return false;
    }
    // Merging 2 into 3 leaves 5 here and 0 in the source's item, so anyone else holding that
    // shared item sees it used up. The source raises onUnassign; this slot raises nothing.
    if (mine != nullptr && CanStack(*mine, *theirs)) {
        mine->quantity += theirs->quantity;
        theirs->quantity = 0;
        RefreshQty();
        source.Unassign();
        return true;
    }
    // An empty target sends nothing back, so the source's rule is asked only when there is an item
    // to return.
    if (mine != nullptr && !source.CanHold(*mine)) {
        return false;
    }
    // Both slots are set before either raises its events, so a listener never sees the item
    // in two places or in none.
    source.item_ = mine;
    item_ = theirs;
    source.Show();
    Show();
    if (mine != nullptr) {
        source.onAssign();
    } else {
        source.onUnassign();
    }
    onAssign();
    return true;
}

void UIItemSlot::RefreshQty() {
    if (Label* q = quantityLabel.Get()) {
        bool shown = item_ != nullptr && item_->stackable;
        q->gameObject().SetActive(shown);
        q->text = shown ? std::to_string(item_->quantity) : std::string();
    }
}

void UIItemSlot::Show() {
    if (Image* i = icon.Get()) {
        i->sprite = item_ ? item_->icon : std::string();
        i->glyph = item_ ? item_->glyph : emptyGlyph;
        i->glyphColor = item_ ? item_->iconColor : emptyGlyphColor;
        // Undoes the fading that BeginDrag put on the icon.
        i->tint = Color::white();
    }
    if (theme != nullptr) {
        if (Image* frame = gradeFrame.Get()) {
            theme->ApplyGrade(*frame, gradeMark.Get(), item_ ? item_->grade : -1);
        }
    }
    if (Image* mark = markImage.Get()) {
        mark->gameObject().SetActive(item_ != nullptr && item_->label != 0);
    }
    RefreshQty();
}

// Hovering works even with drag and drop turned off, so such a slot still shows its tip.
bool UIItemSlot::AcceptsPointer(PointerEventKind kind) const {
    switch (kind) {
    case PointerEventKind::Enter:
    case PointerEventKind::Exit:
        return true;
    case PointerEventKind::BeginDrag:
    case PointerEventKind::Drag:
    case PointerEventKind::EndDrag:
    case PointerEventKind::Drop:
        return dragAndDropEnabled;
    default:
        return UISlotBase::AcceptsPointer(kind);
    }
}

void UIItemSlot::ShowTip() {
    EventSystem& events = UiSystem::Of(gameObject().engine()).events();
    if (item_ == nullptr || item_->tooltip.empty()) {
        events.HideTip(gameObject());
        return;
    }
    HoverTip tip;
    tip.text = item_->tooltip;
    // The grade indexes the theme's array, so one out of range leaves the text unstyled.
    if (theme != nullptr && item_->grade >= 0 && item_->grade < Theme::GradeCount) {
        const Mark& grade = theme->grades[static_cast<std::size_t>(item_->grade)];
        const std::size_t cut = tip.text.find('\n');
        const std::string title = tip.text.substr(0, cut);
        // Without the npos test, cut + 1 would wrap to 0 and the title would appear again as the
        // second line.
        const std::string rest =
            cut == std::string::npos ? std::string() : tip.text.substr(cut + 1);
        // Two hex digits for a channel: 0.5 * 255 rounds to 128, which is 80. The clamp keeps both
        // digit indexes within 0 to 15.
        auto hex = [](float v) {
            const int n = static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
            const char* digits = "0123456789ABCDEF";
            return std::string{digits[n / 16], digits[n % 16]};
        };
        tip.text = "<color=#" + hex(grade.color.r) + hex(grade.color.g) + hex(grade.color.b) + ">" +
                   title + "</color>";
        if (!rest.empty()) {
            tip.text += "\n" + grade.glyph + " " + rest;
        }
    }
    tip.beside = GetComponent<RectTransform>()->rect();
    if (theme != nullptr) {
        tip.panel = theme->panel;
        tip.frame = theme->frame;
        tip.text_ = theme->text;
        tip.fontSize = theme->fontSmall;
    }
    // HideTip compares this owner, so another slot's Exit or Unassign can't remove this tip.
    tip.owner = &gameObject();
    events.hoverTip = std::move(tip);
}

// A slot hidden under the pointer must not leave its tip behind.
void UIItemSlot::OnDisable() {
    UiSystem::Of(gameObject().engine()).events().HideTip(gameObject());
}

void UIItemSlot::OnPointer(PointerEvent& event) {
    switch (event.kind) {
    case PointerEventKind::Enter:
        ShowTip();
        break;
    case PointerEventKind::Exit:
        UiSystem::Of(gameObject().engine()).events().HideTip(gameObject());
        break;
    case PointerEventKind::BeginDrag: {
        UiSystem::Of(gameObject().engine()).events().HideTip(gameObject());
        // An empty slot leaves the event unaccepted and sets no drag image.
        if (item_ == nullptr) {
            return;
        }
        event.accepted = true;
        EventSystem& events = UiSystem::Of(gameObject().engine()).events();
        DragImage image;
        image.glyph = item_->glyph;
        image.sprite = item_->icon;
        image.glyphColor = item_->iconColor;
        if (Image* i = icon.Get()) {
            image.color = i->color;
            const Rect& r = i->GetComponent<RectTransform>()->rect();
            image.size = {r.width, r.height};
            i->tint = {1, 1, 1, 0.35f}; // the item stays here until a drop takes it
        }
        image.position = event.position;
        events.dragImage = image;
        break;
    }
    case PointerEventKind::Drop: {
        auto* source = event.other != nullptr ? event.other->GetComponent<UIItemSlot>() : nullptr;
        // A slot dropped on itself must stop here: a stackable item would merge with itself, 4
        // becoming 8 and then 0, and be unassigned.
        if (source == nullptr || source == this || !source->IsAssigned()) {
            return;
        }
        // Read before the exchange, since item_ is replaced by it. It is true for a merge too.
        bool swap = item_ != nullptr;
        // A hook replaces the default entirely, including its CanHold and CanStack checks.
        event.accepted = swapHook ? swapHook(*this, *source) : PerformSlotSwap(*source);
        if (event.accepted) {
            Complete(item_, swap);
        }
        break;
    }
    case PointerEventKind::EndDrag:
        // Taken or not, the slot shows what it holds now.
        Show();
        break;
    default:
        UISlotBase::OnPointer(event);
        break;
    }
}

// PerformSlotSwap asks this for both directions, so an item coming back in exchange must also fit
// the equipment type.
bool UIEquipSlot::CanHold(const SlotItem& item) const {
    return item.itemType == equipType && UIItemSlot::CanHold(item);
}

// Checked before the base class unassigns, so a refused item leaves the worn one in place.
bool UIEquipSlot::Assign(std::shared_ptr<SlotItem> item) {
    if (item == nullptr || !CanHold(*item)) {
        return false;
    }
    return UIItemSlot::Assign(std::move(item));
}

// The base Assign calls this override, so filling an empty slot raises onAssign alone.
void UIEquipSlot::Unassign() {
    if (!IsAssigned()) {
        Show();
        return; // an empty equipment slot raises nothing
    }
    UIItemSlot::Unassign();
}

void UIEquipSlot::Complete(const std::shared_ptr<SlotItem>&, bool) {
    onComplete();
}

bool UISpellSlot::Assign(std::shared_ptr<SlotSpell> spell) {
    if (spell == nullptr) {
        return false;
    }
    Unassign();
    spell_ = std::move(spell);
    if (Image* i = icon.Get()) {
        i->sprite = spell_->icon;
        i->glyph = spell_->glyph;
        i->glyphColor = spell_->iconColor;
    }
    RefreshCooldown();
    onAssign();
    return true;
}

// Raises onUnassign even when the slot was already empty, so every successful Assign raises it
// first.
void UISpellSlot::Unassign() {
    spell_.reset();
    if (Image* i = icon.Get()) {
        i->sprite.clear();
        i->glyph.clear();
    }
    RefreshCooldown();
    onUnassign();
}

// A cool-down of 3 shows "3" over a greyed icon; 0 or no spell hides the label and restores the
// white tint.
void UISpellSlot::RefreshCooldown() {
    if (Label* l = cooldownLabel.Get()) {
        bool shown = spell_ != nullptr && spell_->cooldown > 0;
        l->gameObject().SetActive(shown);
        l->text = shown ? std::to_string(spell_->cooldown) : std::string();
    }
    if (Image* i = icon.Get()) {
        i->tint = spell_ != nullptr && spell_->cooldown > 0 ? Color{0.45f, 0.45f, 0.5f, 1}
                                                            : Color::white();
    }
}

bool UISpellSlot::AcceptsPointer(PointerEventKind kind) const {
    return kind == PointerEventKind::LongPress || UISlotBase::AcceptsPointer(kind);
}

void UISpellSlot::OnPointer(PointerEvent& event) {
    if (event.kind == PointerEventKind::LongPress) {
        if (spell_ != nullptr) {
            // Remembers that onTooltipShow was raised, so each hide answers a show even if the
            // spell is removed meanwhile.
            tooltipShown_ = true;
            onTooltipShow();
        }
    } else if (event.kind == PointerEventKind::LongPressEnd) {
        // Hidden also when the spell went during the press: a shown tooltip never stays.
        if (tooltipShown_) {
            tooltipShown_ = false;
            onTooltipHide();
        }
    } else if (event.kind == PointerEventKind::Click) {
        // Unlike the base slot, an empty one raises no click, so listeners can count on a spell
        // being there.
        if (spell_ != nullptr) {
            onClick();
        }
    }
}

} // namespace engine::ui
