#pragma once

#include "engine/Component.h"
#include "engine/ui/Theme.h"

#include <functional>
#include <string>

namespace engine::ui {
class Label;
class RectTransform;
class Window;
} // namespace engine::ui

namespace vm {

// The disclaimer the player accepts once before the first game, in the player's language.
class DisclaimerController final : public engine::Component {
public:
    static DisclaimerController& Build(engine::ui::RectTransform& parent,
                                       const engine::ui::Theme& theme);

    engine::ui::Window* window = nullptr;
    engine::ui::Label* text = nullptr;
    engine::ui::Label* acceptLabel = nullptr;
    engine::ui::Label* declineLabel = nullptr;
    std::function<void()> acceptHandler;

    // The text asset of a language: "Disclaimer/disclaimer_en", "_cn" or "_tw".
    static std::string AssetPath(int language);

    void Show();
    // Hides, remembers the acceptance (saved), reports it and runs acceptHandler.
    void Accept();
    void Decline();
};

} // namespace vm
