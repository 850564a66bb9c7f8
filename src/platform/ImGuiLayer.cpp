/*
 * Owns the Dear ImGui context and its SDL2 backends. Events enter through ProcessEvent, and
 * BeginFrame and EndFrame enclose the building of each ImGui frame. Key presses are noted in
 * downThisFrame_ until EndFrame, which also passes on the releases held back meanwhile.
 */
#include "platform/ImGuiLayer.h"

#include <algorithm>
#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>

namespace platform {

ImGuiLayer::ImGuiLayer(SDL_Window* window, SDL_Renderer* renderer) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // The developer menu keeps no layout file in the working folder.
    io.IniFilename = nullptr;
    ImGui::StyleColorsDark();
    ImGui_ImplSDL2_InitForSDLRenderer(window);
    ImGui_ImplSDLRenderer_Init(renderer);
}

ImGuiLayer::~ImGuiLayer() {
    // The backends go before the context, since their shutdown still works on it.
    ImGui_ImplSDLRenderer_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

bool ImGuiLayer::ProcessEvent(const SDL_Event& event) {
    if (event.type == SDL_KEYDOWN) {
        downThisFrame_.push_back(event.key.keysym.scancode);
    } else if (event.type == SDL_KEYUP &&
               std::find(downThisFrame_.begin(), downThisFrame_.end(), event.key.keysym.scancode) !=
                   downThisFrame_.end()) {
        // A quick tap can bring press and release before the same frame. Holding the release lets
        // that frame see the key down; returning here keeps the event from reaching ImGui twice.
        heldReleases_.push_back(event);
        return ImGui::GetIO().WantCaptureKeyboard;
    }
    ImGui_ImplSDL2_ProcessEvent(&event);
    const ImGuiIO& io = ImGui::GetIO();
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
        return io.WantCaptureMouse;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
        return io.WantCaptureKeyboard;
    default:
        return false;
    }
}

void ImGuiLayer::BeginFrame() {
    ImGui_ImplSDLRenderer_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
}

void ImGuiLayer::EndFrame() {
    ImGui::Render();
    ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
    // The frame has seen its keys down: their releases count from the next one.
    downThisFrame_.clear();
    // Delivered only after rendering, so the release takes effect in the next frame.
    for (SDL_Event& release : heldReleases_) {
        ImGui_ImplSDL2_ProcessEvent(&release);
    }
    heldReleases_.clear();
}

bool ImGuiLayer::WantsMouse() const {
    return ImGui::GetIO().WantCaptureMouse;
}
bool ImGuiLayer::WantsKeyboard() const {
    return ImGui::GetIO().WantCaptureKeyboard;
}

} // namespace platform
