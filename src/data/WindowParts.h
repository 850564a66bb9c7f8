#pragma once

#include "engine/Math.h"
#include "engine/ui/Theme.h"

#include <string>

namespace engine::ui {
class Button;
class Label;
class ProgressBar;
class RectTransform;
class Window;
} // namespace engine::ui

namespace vm::window_parts {

// A text of Locale by its key (`Locale::OK`): a label made from one follows the language.
using LocaleText = std::string (*)();

// The pieces every game window is made of. A window's controller sits on a holder that stays
// active, so that it can open the panel that a hidden (inactive) panel cannot open itself. A
// panel shown brings its holder in front of the holders beside it.
engine::ui::RectTransform& Holder(engine::ui::RectTransform& parent, const std::string& name);

struct PanelOptions {
    bool modal = true;
    // A window the game waits on answers only its buttons.
    bool closeOnEscape = false;
};

// A panel centred in `parent`, `size` reference pixels, with its window component.
engine::ui::RectTransform& Panel(engine::ui::RectTransform& parent, const std::string& name,
                                 engine::Vector2 size, const engine::ui::Theme& theme,
                                 PanelOptions options = {});

// A line of text across the panel, its top `y` below the panel's top; `height` 0 fits one line.
engine::ui::Label& Line(engine::ui::RectTransform& panel, const std::string& name,
                        const std::string& text, float y, float fontSize,
                        const engine::ui::Theme& theme, float height = 0);
engine::ui::Label& Line(engine::ui::RectTransform& panel, const std::string& name, LocaleText text,
                        float y, float fontSize, const engine::ui::Theme& theme, float height = 0);

// A button of the panel anchored at `anchor` (0-1 of the panel), moved by `offset`; the label
// shows `text` and can be changed later through the returned button's "Text" child.
engine::ui::Button& AddButton(engine::ui::RectTransform& panel, const std::string& name,
                              const std::string& text, engine::Vector2 anchor,
                              engine::Vector2 offset, const engine::ui::Theme& theme);
engine::ui::Button& AddButton(engine::ui::RectTransform& panel, const std::string& name,
                              LocaleText text, engine::Vector2 anchor, engine::Vector2 offset,
                              const engine::ui::Theme& theme);

// The label of a button made by AddButton.
engine::ui::Label& ButtonLabel(engine::ui::Button& button);

// A loading bar of the theme at `anchor` of `parent`, empty.
engine::ui::ProgressBar& LoadingBar(engine::ui::RectTransform& parent, const std::string& name,
                                    engine::Vector2 anchor, engine::Vector2 offset,
                                    const engine::ui::Theme& theme);

// Opens or closes the window to match `open`; returns `open`.
bool Follow(engine::ui::Window& window, bool open);

} // namespace vm::window_parts
