#pragma once

// The immediate-mode GUI as a test sees it: what each event draws, and the presses and the
// typing of the next event.

#include "engine/ImmediateGui.h"

#include <map>
#include <string>
#include <vector>

namespace devtools_test {

class FakeImmediateGui final : public engine::ImmediateGui {
public:
    struct Control {
        enum class Kind { Field, Button, ButtonAt } kind;
        // The button's label, or the field's id.
        std::string label;
        engine::Vector2 size;
        engine::GuiLook look;
        engine::GuiRect rect;
        // Whether it was inside a layout area.
        bool inArea = false;
    };

    engine::Vector2 screen{1280, 720};
    // The controls of the last event.
    std::vector<Control> drawn;
    std::vector<engine::GuiRect> areas;
    // The button pressed in the next event, and the texts typed into fields by id.
    std::string press;
    std::map<std::string, std::string> typing;
    bool pressed = false;

    engine::Vector2 ScreenSize() const override { return screen; }
    void BeginArea(const engine::GuiRect& area) override {
        areas.push_back(area);
        open_ = true;
    }
    void EndArea() override { open_ = false; }
    bool TextField(std::string_view id, std::string& text, engine::Vector2 size,
                   const engine::GuiLook& look) override {
        drawn.push_back({Control::Kind::Field, std::string(id), size, look, {}, open_});
        auto typed = typing.find(std::string(id));
        if (typed == typing.end()) {
            return false;
        }
        text = typed->second;
        typing.erase(typed);
        return true;
    }
    bool Button(std::string_view label, engine::Vector2 size,
                const engine::GuiLook& look) override {
        drawn.push_back({Control::Kind::Button, std::string(label), size, look, {}, open_});
        return Take(label);
    }
    bool ButtonAt(const engine::GuiRect& rect, std::string_view label) override {
        drawn.push_back({Control::Kind::ButtonAt,
                         std::string(label),
                         {rect.width, rect.height},
                         {},
                         rect,
                         open_});
        return Take(label);
    }

    std::vector<std::string> Labels() const {
        std::vector<std::string> labels;
        for (const Control& c : drawn) {
            labels.push_back(c.label);
        }
        return labels;
    }
    const Control* Find(const std::string& label) const {
        for (const Control& c : drawn) {
            if (c.label == label) {
                return &c;
            }
        }
        return nullptr;
    }

private:
    bool Take(std::string_view label) {
        if (press.empty() || label != press) {
            return false;
        }
        press.clear();
        pressed = true;
        return true;
    }
    bool open_ = false;
};

} // namespace devtools_test
