#include "platform/ImGuiImmediate.h"

#include "engine/Log.h"
#include "platform/FontLibrary.h"

#include <algorithm>
#include <imgui.h>
#include <string>

namespace platform {

namespace {

// The size the developer menu's texts are drawn at; other sizes scale it.
constexpr float FontPixels = 25.0f;

constexpr ImGuiWindowFlags PlainWindow = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                         ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                                         ImGuiWindowFlags_NoSavedSettings |
                                         ImGuiWindowFlags_NoFocusOnAppearing;

// Grows the string under an ImGui text field as the text grows.
int ResizeString(ImGuiInputTextCallbackData* data) {
    if (data->EventFlag == ImGuiInputTextFlags_CallbackResize) {
        auto* text = static_cast<std::string*>(data->UserData);
        text->resize(static_cast<std::size_t>(data->BufTextLen));
        data->Buf = text->data();
    }
    return 0;
}

std::string Id(std::string_view label, std::string_view id) {
    std::string text(label);
    text += "##";
    text += id;
    return text;
}

} // namespace

ImGuiImmediate::ImGuiImmediate() {
    // Opaque controls: the game's interface beneath must not show through the menu.
    ImGuiStyle& style = ImGui::GetStyle();
    for (ImGuiCol colour : {ImGuiCol_Button, ImGuiCol_ButtonHovered, ImGuiCol_ButtonActive,
                            ImGuiCol_FrameBg, ImGuiCol_FrameBgHovered, ImGuiCol_FrameBgActive}) {
        style.Colors[colour].w = 1.0f;
    }
    std::string error;
    auto file = FindFont({"DejaVu Sans", "", false}, &error);
    if (!file) {
        engine::Debug::LogWarning("Developer menu: ImGui keeps its own font: " + error);
        return;
    }
    ImGuiIO& io = ImGui::GetIO();
    ImFontConfig config;
    config.FontNo = file->index;
    io.Fonts->AddFontDefault();
    font_ = io.Fonts->AddFontFromFileTTF(file->path.c_str(), FontPixels, &config);
}

int ImGuiImmediate::PushLook(const engine::GuiLook& look) {
    if (font_ != nullptr) {
        ImGui::PushFont(font_);
    }
    if (look.fontSize > 0) {
        float base = font_ != nullptr ? font_->FontSize : ImGui::GetFontSize();
        ImGui::SetWindowFontScale(static_cast<float>(look.fontSize) / base);
    }
    if (look.textColor) {
        const engine::Color c = *look.textColor;
        ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(c.r, c.g, c.b, c.a));
        return 1;
    }
    return 0;
}

void ImGuiImmediate::PopLook(const engine::GuiLook& look, int colours) {
    ImGui::PopStyleColor(colours);
    if (look.fontSize > 0) {
        ImGui::SetWindowFontScale(1.0f);
    }
    if (font_ != nullptr) {
        ImGui::PopFont();
    }
}

engine::Vector2 ImGuiImmediate::ScreenSize() const {
    const ImVec2 size = ImGui::GetIO().DisplaySize;
    return {size.x, size.y};
}

void ImGuiImmediate::BeginArea(const engine::GuiRect& area) {
    // The area is as wide as its widest control and as high as its controls, up to the area:
    // the game keeps the pointer everywhere else, and what the screen cannot hold scrolls.
    ImGui::SetNextWindowPos(ImVec2(area.x, area.y));
    ImGui::SetNextWindowSizeConstraints(ImVec2(0, 0), ImVec2(area.width, area.height));
    ImGui::SetNextWindowBgAlpha(0.9f);
    ImGui::Begin("##area", nullptr, PlainWindow | ImGuiWindowFlags_AlwaysAutoResize);
    inArea_ = true;
}

void ImGuiImmediate::EndArea() {
    if (inArea_) {
        ImGui::End();
        inArea_ = false;
    }
}

bool ImGuiImmediate::TextField(std::string_view id, std::string& text, engine::Vector2 size,
                               const engine::GuiLook& look) {
    int colours = PushLook(look);
    // The field is as high as asked: the padding centres the line in it.
    float padding = std::max(0.0f, (size.y - ImGui::GetFontSize()) * 0.5f);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(8, padding));
    ImGui::SetNextItemWidth(size.x);
    ImGuiInputTextFlags flags = ImGuiInputTextFlags_CallbackResize;
    if (look.masked) {
        flags |= ImGuiInputTextFlags_Password;
    }
    bool changed = ImGui::InputText(Id("", id).c_str(), text.data(), text.capacity() + 1, flags,
                                    ResizeString, &text);
    ImGui::PopStyleVar();
    PopLook(look, colours);
    return changed;
}

bool ImGuiImmediate::Button(std::string_view label, engine::Vector2 size,
                            const engine::GuiLook& look) {
    int colours = PushLook(look);
    bool pressed = ImGui::Button(std::string(label).c_str(), ImVec2(size.x, size.y));
    PopLook(look, colours);
    return pressed;
}

bool ImGuiImmediate::ButtonAt(const engine::GuiRect& rect, std::string_view label) {
    // One small window per button: ImGui places controls only inside windows.
    ImGui::SetNextWindowPos(ImVec2(rect.x, rect.y));
    ImGui::SetNextWindowSize(ImVec2(rect.width, rect.height));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    std::string window = "##at" + std::to_string(static_cast<int>(rect.x)) + "," +
                         std::to_string(static_cast<int>(rect.y));
    ImGui::Begin(window.c_str(), nullptr,
                 PlainWindow | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoScrollbar);
    bool pressed = ImGui::Button(std::string(label).c_str(), ImVec2(rect.width, rect.height));
    ImGui::End();
    ImGui::PopStyleVar(2);
    return pressed;
}

} // namespace platform
