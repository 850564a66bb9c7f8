#pragma once

#include <SDL2/SDL.h>

namespace platform {

// Dear ImGui on the SDL window and renderer, for the developer menu: components draw it in
// OnGUI between BeginFrame and EndFrame.
class ImGuiLayer {
public:
    ImGuiLayer(SDL_Window* window, SDL_Renderer* renderer);
    ~ImGuiLayer();
    ImGuiLayer(const ImGuiLayer&) = delete;
    ImGuiLayer& operator=(const ImGuiLayer&) = delete;

    // True when ImGui takes the event for itself (a click on one of its windows, typing).
    bool ProcessEvent(const SDL_Event& event);
    void BeginFrame();
    void EndFrame();
    bool WantsMouse() const;
    bool WantsKeyboard() const;
};

} // namespace platform
