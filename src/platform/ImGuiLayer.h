#pragma once

#include <SDL2/SDL.h>
#include <vector>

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

private:
    // This ImGui reads a key by whether it is down when its frame begins: a key pressed and
    // released between two frames (a quick Backspace) would never be seen. Such a release is
    // held back until the frame that saw the key down has ended.
    std::vector<SDL_Scancode> downThisFrame_;
    std::vector<SDL_Event> heldReleases_;
};

} // namespace platform
