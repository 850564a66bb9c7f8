#pragma once

#include "engine/Math.h"

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A rectangle of the immediate-mode GUI in screen pixels: left, top, width, height, y down.
struct GuiRect {
    float x = 0, y = 0, width = 0, height = 0;
    bool operator==(const GuiRect&) const = default;
};

// How a control is drawn: its font size in pixels (0 for the GUI's own), its text colour (none
// for the style's own), and for a text field whether its text is masked.
struct GuiLook {
    int fontSize = 0;
    std::optional<Color> textColor;
    bool masked = false;
};

// The immediate-mode GUI that components draw with in OnGUI: a control is drawn and read in the
// same call, at fixed screen pixels, and is gone when the next event does not draw it. The
// platform lends one while it draws; tests lend their own.
class ImmediateGui {
public:
    virtual ~ImmediateGui() = default;

    // The screen's size in the pixels the rectangles are given in.
    virtual Vector2 ScreenSize() const = 0;

    // A layout area: until EndArea, the stacked controls below follow one another downwards
    // from its top-left corner. What does not fit scrolls.
    virtual void BeginArea(const GuiRect& area) = 0;
    virtual void EndArea() = 0;
    // A stacked text field of `size`, editing `text` in place; `id` tells fields of equal text
    // apart. True when the text changed in this event.
    virtual bool TextField(std::string_view id, std::string& text, Vector2 size,
                           const GuiLook& look) = 0;
    // A stacked button of `size`; true when it was pressed in this event.
    virtual bool Button(std::string_view label, Vector2 size, const GuiLook& look) = 0;
    // A button at a fixed rectangle of the screen; true when it was pressed in this event.
    virtual bool ButtonAt(const GuiRect& rect, std::string_view label) = 0;

    // The GUI lent for the drawing under way, or none outside it.
    static ImmediateGui* Current();

    // Lends `gui` while it lives and puts the previous one back.
    class Scope {
    public:
        explicit Scope(ImmediateGui& gui);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        ImmediateGui* previous_;
    };
};

} // namespace engine
