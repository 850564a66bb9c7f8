/*
 * Builds the elements a window is made of as children of a given parent: holder, panel, text
 * lines, buttons and loading bar. Each builder creates and places an element, adds its components
 * and returns a reference to what the caller goes on with. A window is built from the outside in,
 * since Panel looks for the holder's mark on its parent and Line takes its width from the panel.
 * The overloads with a Locale text run the plain string ones first and then bind the label.
 */
#include "data/WindowParts.h"

#include "data/LocaleBinding.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/KitTemplates.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Window.h"

namespace vm::window_parts {

using engine::Vector2;
using engine::ui::RectTransform;
using engine::ui::Theme;

namespace {

// Marks a window's holder: the window it holds brings it in front of the other windows.
class HolderMark final : public engine::Component {
public:
    // The mark does nothing by itself; Panel only asks whether its parent carries one.
    HolderMark() { SkipFrameHooks(); }
};

} // namespace

RectTransform& Holder(RectTransform& parent, const std::string& name) {
    RectTransform& holder = engine::ui::CreateElement(name, &parent);
    holder.Stretch();
    holder.gameObject().AddComponent<HolderMark>();
    return holder;
}

RectTransform& Panel(RectTransform& parent, const std::string& name, Vector2 size,
                     const Theme& theme, PanelOptions options) {
    RectTransform& panel = engine::ui::CreateElement(name, &parent);
    panel.Place({0.5f, 0.5f}, size);
    auto& image = panel.gameObject().AddComponent<engine::ui::Image>();
    image.color = theme.panel;
    auto& window = panel.gameObject().AddComponent<engine::ui::Window>();
    window.modal = options.modal;
    window.closeOnEscape = options.closeOnEscape;
    // Only the direct parent is asked, so a panel built under an unmarked element keeps its place
    // among its siblings when shown.
    if (parent.GetComponent<HolderMark>() != nullptr) {
        // The window opened last is the one in front, whichever of the scene's windows was
        // built first: an item window over the inventory it came from, the settlement over the
        // death window.
        engine::Handle<engine::GameObject> holder(parent.gameObject());
        // The callback keeps a handle and not the reference, because it runs long after this call
        // and the holder may be gone by then.
        window.onShow.Add([holder] {
            if (engine::GameObject* h = holder.Get()) {
                h->transform().SetAsLastSibling();
            }
        });
    }
    return panel;
}

engine::ui::Label& Line(RectTransform& panel, const std::string& name, const std::string& text,
                        float y, float fontSize, const Theme& theme, float height) {
    RectTransform& row = engine::ui::CreateElement(name, &panel);
    // The width is read from the panel once, so the panel needs its size before its lines are
    // added. A panel 600 wide gives a row of 560; font size 20 with height 0 gives a row 32 high.
    row.Place({0.5f, 0}, {panel.sizeDelta.x - 40, height > 0 ? height : fontSize * 1.6f}, {0, y});
    return engine::ui::AddLabel(row, "Text", text, fontSize, theme);
}

engine::ui::Label& Line(RectTransform& panel, const std::string& name, LocaleText text, float y,
                        float fontSize, const Theme& theme, float height) {
    // The empty std::string also picks the other overload; passing `text` on would call this one
    // again.
    engine::ui::Label& label = Line(panel, name, std::string(), y, fontSize, theme, height);
    LocaleBinding::BindText(label, text);
    return label;
}

engine::ui::Button& AddButton(RectTransform& panel, const std::string& name, LocaleText text,
                              Vector2 anchor, Vector2 offset, const Theme& theme) {
    engine::ui::Button& button = AddButton(panel, name, std::string(), anchor, offset, theme);
    LocaleBinding::BindText(ButtonLabel(button), text);
    return button;
}

engine::ui::Button& AddButton(RectTransform& panel, const std::string& name,
                              const std::string& text, Vector2 anchor, Vector2 offset,
                              const Theme& theme) {
    RectTransform& r = engine::ui::CreateElement(name, &panel);
    r.Place(anchor, {160, 56}, offset);
    auto& image = r.gameObject().AddComponent<engine::ui::Image>();
    image.color = theme.accent;
    // ButtonLabel finds the label by the child name "Text", so the two must change together.
    engine::ui::AddLabel(r, "Text", text, theme.fontBody, theme);
    return r.gameObject().AddComponent<engine::ui::Button>();
}

engine::ui::Label& ButtonLabel(engine::ui::Button& button) {
    // Needs a button with a "Text" child that carries a Label, as AddButton makes it; the result
    // is used without a test.
    auto* text = button.gameObject().transform().Find("Text");
    return *text->gameObject().GetComponent<engine::ui::Label>();
}

engine::ui::ProgressBar& LoadingBar(RectTransform& parent, const std::string& name, Vector2 anchor,
                                    Vector2 offset, const Theme& theme) {
    auto& bar = engine::ui::CreateElement(name, &parent);
    bar.Place(anchor, {800, 24}, offset);
    bar.gameObject().AddComponent<engine::ui::Image>().color = theme.dim;
    auto& fill = engine::ui::CreateElement("Fill", &bar);
    fill.Stretch(3);
    auto& fillImage = fill.gameObject().AddComponent<engine::ui::Image>();
    fillImage.color = theme.accent;
    auto& progress = bar.gameObject().AddComponent<engine::ui::ProgressBar>();
    // The bar must know its fill image before SetValue, so that the starting value has an image to
    // act on.
    progress.fill = engine::Handle<engine::ui::Image>(fillImage);
    progress.SetValue(0);
    return progress;
}

// Show and Hide are called only on a change, so this can be called again and again with the same
// `open`.
bool Follow(engine::ui::Window& window, bool open) {
    if (open && !window.IsOpen()) {
        window.Show();
    } else if (!open && window.IsOpen()) {
        window.Hide();
    }
    return open;
}

} // namespace vm::window_parts
