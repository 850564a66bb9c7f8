#pragma once

#include "engine/ImmediateGui.h"

struct ImFont;

namespace platform {

// The engine's immediate-mode GUI on Dear ImGui. Made after the ImGui context and before its
// first frame (the fonts join the atlas that the first frame builds); used between
// ImGuiLayer::BeginFrame and EndFrame.
class ImGuiImmediate final : public engine::ImmediateGui {
public:
    ImGuiImmediate();

    engine::Vector2 ScreenSize() const override;
    void BeginArea(const engine::GuiRect& area) override;
    void EndArea() override;
    bool TextField(std::string_view id, std::string& text, engine::Vector2 size,
                   const engine::GuiLook& look) override;
    bool Button(std::string_view label, engine::Vector2 size, const engine::GuiLook& look) override;
    bool ButtonAt(const engine::GuiRect& rect, std::string_view label) override;

private:
    // Pushes the look's font and colour; returns how many colours were pushed.
    int PushLook(const engine::GuiLook& look);
    void PopLook(const engine::GuiLook& look, int colours);

    // DejaVu Sans at the menu's size, or none (then ImGui's own font, scaled).
    ImFont* font_ = nullptr;
    bool inArea_ = false;
};

} // namespace platform
