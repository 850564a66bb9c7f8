/*
 * Registers builder functions that turn a bare object into a styled interface element. Each
 * builder adds the root RectTransform first, then the background image, child elements and the
 * control component, and where the control needs its parts it is handed them directly. Item and
 * equipment slots go through one shared builder. All the builders share a single immutable copy of
 * the theme. Decorations do not take the pointer, so hits land on the root's background.
 */
#include "engine/ui/KitTemplates.h"

#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/ui/Controls.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slots.h"

namespace engine::ui {

namespace {

// Creation goes through the current Engine, so a template can only be built while there is one.
RectTransform& Child(RectTransform& parent, const std::string& name) {
    return CreateElement(name, &parent);
}

Image& AddImage(RectTransform& r, Color color, ImageShape shape = ImageShape::Fill) {
    Image& image = r.gameObject().AddComponent<Image>();
    image.color = color;
    image.shape = shape;
    return image;
}

// The object must arrive without a RectTransform, since one is added here. Templates of another
// size overwrite sizeDelta afterwards and keep the centre anchors.
RectTransform& Root(GameObject& object) {
    RectTransform& r = object.AddComponent<RectTransform>();
    r.Place({0.5f, 0.5f}, {96, 96});
    return r;
}

// A factor above 1 brightens instead: the slots use 1.6 on the panel colour. Alpha is kept and
// nothing is clamped, so channels may pass 1.
Color Darker(Color c, float f) {
    return {c.r * f, c.g * f, c.b * f, c.a};
}

// What item and equipment slots share: the background, the grade frame, icon, quantity, mark.
void BuildItemSlot(UIItemSlot& slot, RectTransform& root, const Theme& theme) {
    // This background keeps raycastTarget on and is the slot's only hit area; the images above it
    // switch it off and labels start with it off.
    AddImage(root, Darker(theme.panel, 1.6f));
    RectTransform& frame = Child(root, "Frame");
    frame.Stretch();
    Image& frameImage = AddImage(frame, theme.dim, ImageShape::Frame);
    frameImage.frameWidth = 3;
    frameImage.raycastTarget = false;
    RectTransform& icon = Child(root, "Icon");
    // An inset of 14 on each side leaves 68 x 68 for the icon in a 96 x 96 slot.
    icon.Stretch(14);
    // The icon starts fully transparent, so an empty slot shows only its background and frame.
    Image& iconImage = AddImage(icon, Color::clear());
    iconImage.raycastTarget = false;
    RectTransform& qty = Child(root, "Qty");
    // Anchor and pivot are both the bottom-right corner, so negative offsets move inwards: in a 96
    // x 96 slot the box spans x 28 to 88 and y 62 to 92.
    qty.Place({1, 1}, {60, 30}, {-8, -4});
    Label& qtyLabel = qty.gameObject().AddComponent<Label>();
    qtyLabel.fontSize = theme.fontSmall;
    qtyLabel.color = theme.text;
    qtyLabel.alignment = TextAlign::Right;
    qtyLabel.outline = true;
    RectTransform& mark = Child(root, "Grade");
    mark.Place({0, 0}, {30, 30}, {8, 6});
    Label& markLabel = mark.gameObject().AddComponent<Label>();
    markLabel.fontSize = theme.fontSmall;
    markLabel.outline = true;
    RectTransform& dispose = Child(root, "Mark");
    // Pinned to the top-right corner: x 66 to 88 and y 8 to 30 in a 96 x 96 slot, clear of the
    // grade label, which ends at x 38.
    dispose.Place({1, 0}, {22, 22}, {-8, 8});
    Image& disposeImage = AddImage(dispose, theme.accent, ImageShape::Circle);
    disposeImage.raycastTarget = false;
    disposeImage.glyph = "×";
    disposeImage.glyphColor = theme.panel;
    // An empty slot carries no mark; it shows once an item marked for decomposing arrives.
    dispose.gameObject().SetActive(false);
    slot.icon = iconImage;
    slot.gradeFrame = frameImage;
    slot.gradeMark = markLabel;
    slot.quantityLabel = qtyLabel;
    slot.markImage = disposeImage;
    // Only the address is stored, so the theme passed in must outlive the slot. The templates pass
    // their shared copy, not the caller's theme.
    slot.theme = &theme;
}

} // namespace

// The label ignores the pointer by default, so presses on the text still reach the element beneath
// it.
Label& AddLabel(RectTransform& parent, const std::string& name, const std::string& text,
                float fontSize, const Theme& theme) {
    RectTransform& r = Child(parent, name);
    r.Stretch();
    Label& label = r.gameObject().AddComponent<Label>();
    label.text = text;
    label.fontSize = fontSize;
    label.color = theme.text;
    label.alignment = TextAlign::Center;
    return label;
}

void RegisterKitTemplates(Templates& templates, const Theme& theme) {
    // The templates keep their own copy: the theme may go before they do.
    auto t = std::make_shared<const Theme>(theme);
    // Capturing t by value shares ownership, so the one theme copy lives as long as any builder
    // that holds it.
    templates.Register("UI/Panel", [t](GameObject& o) {
        RectTransform& r = Root(o);
        AddImage(r, t->panel);
        RectTransform& frame = Child(r, "Frame");
        frame.Stretch();
        Image& f = AddImage(frame, t->frame, ImageShape::Frame);
        f.frameWidth = 1.5f;
        f.raycastTarget = false;
    });
    templates.Register("UI/Button", [t](GameObject& o) {
        RectTransform& r = Root(o);
        r.sizeDelta = {160, 56};
        // The face is the accent at 55 percent and the frame is the full accent, which keeps the
        // border visible against it.
        AddImage(r, Darker(t->accent, 0.55f));
        RectTransform& frame = Child(r, "Frame");
        frame.Stretch();
        Image& f = AddImage(frame, t->accent, ImageShape::Frame);
        f.raycastTarget = false;
        o.AddComponent<Button>();
        AddLabel(r, "Text", "", t->fontBody, *t);
    });
    templates.Register("UI/Bar", [t](GameObject& o) {
        RectTransform& r = Root(o);
        r.sizeDelta = {400, 30};
        AddImage(r, Darker(t->panel, 1.4f));
        RectTransform& fill = Child(r, "Fill");
        // The inset of 3 leaves room for the border: in a 400 x 30 bar the fill area is 394 x 24.
        fill.Stretch(3);
        Image& f = AddImage(fill, t->accent);
        f.raycastTarget = false;
        RectTransform& frame = Child(r, "Frame");
        frame.Stretch();
        AddImage(frame, t->frame, ImageShape::Frame).raycastTarget = false;
        auto& bar = o.AddComponent<ProgressBar>();
        // The bar gets the inner image, not the background, so the background stays whole whatever
        // part of the fill is drawn.
        bar.fill = f;
        Label& text = AddLabel(r, "Text", "", t->fontSmall, *t);
        text.outline = true;
        bar.label = text;
    });
    templates.Register("UI/ItemSlot", [t](GameObject& o) {
        RectTransform& r = Root(o);
        BuildItemSlot(o.AddComponent<UIItemSlot>(), r, *t);
    });
    templates.Register("UI/EquipSlot", [t](GameObject& o) {
        RectTransform& r = Root(o);
        // UIEquipSlot is passed as a UIItemSlot, so a change in the shared builder alters both
        // templates.
        BuildItemSlot(o.AddComponent<UIEquipSlot>(), r, *t);
    });
    templates.Register("UI/SpellSlot", [t](GameObject& o) {
        RectTransform& r = Root(o);
        AddImage(r, Darker(t->panel, 1.6f));
        RectTransform& frame = Child(r, "Frame");
        frame.Stretch();
        AddImage(frame, t->frame, ImageShape::Frame).raycastTarget = false;
        RectTransform& icon = Child(r, "Icon");
        // This inset is smaller than the item slot's: the icon gets 72 x 72 of the 96 x 96.
        icon.Stretch(12);
        Image& iconImage = AddImage(icon, Color::clear());
        iconImage.raycastTarget = false;
        RectTransform& cd = Child(r, "Cooldown");
        cd.Stretch();
        Label& cdLabel = cd.gameObject().AddComponent<Label>();
        cdLabel.fontSize = t->fontTitle * 1.3f;
        cdLabel.bold = true;
        cdLabel.color = t->text;
        cdLabel.alignment = TextAlign::Center;
        cdLabel.outline = true;
        RectTransform& key = Child(r, "Key");
        // Unlike the icon and the cool-down text, this label is not handed to the slot component
        // below; it is reached through its child name.
        key.Place({0, 0}, {30, 30}, {6, 4});
        Label& keyLabel = key.gameObject().AddComponent<Label>();
        keyLabel.fontSize = t->fontSmall;
        keyLabel.color = t->accent;
        keyLabel.outline = true;
        auto& slot = o.AddComponent<UISpellSlot>();
        slot.icon = iconImage;
        slot.cooldownLabel = cdLabel;
    });
}

} // namespace engine::ui
