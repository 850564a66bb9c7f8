#pragma once

#include "engine/Component.h"

#include <string>
#include <string_view>

namespace engine::ui {
class RectTransform;
}

namespace vm {

// The hidden developer menu: a hidden control tapped TapCount times opens it over the whole
// screen; it asks for the access code and then offers commands that drive the live game. It is
// drawn with the immediate-mode GUI and its controls take the pointer and the keys, so nothing
// pressed on it reaches the game.
class DebugTools final : public engine::Component {
public:
    // Kept for the life of the process, across scenes: a code once typed stays valid, and the
    // menu's visibility follows the tap count.
    static bool showDebugUI;
    static std::string cheatKey;
    static int taps;
    // The advert a book amendment needs counts as watched.
    static bool skipAd;

    // The texts of the four input fields.
    std::string itemKey;
    std::string statusKey;
    std::string skillKey;
    std::string levelKey;
    int TapCount = 5;

    // The menu on `canvas` with its hidden control, a bare patch in the top-left corner.
    static DebugTools& Build(engine::ui::RectTransform& canvas);

    // One tap on the hidden control (the menu's "Exit" is one more): from TapCount on, every
    // tap shows the menu on odd counts and hides it on even ones.
    void Trigger();
    bool ValidateCheatKey() const;
    void OnGUI() override;

    // The process's state back to a fresh start.
    static void ResetSession();
    // The code the menu asks for: the build's setting unless replaced (tests use their own).
    static void SetAccessCode(std::string code);

    // The size every control of the menu has, in screen pixels, and its font size.
    static constexpr float ControlWidth = 350;
    static constexpr float ControlHeight = 100;
    static constexpr int FontSize = 25;

private:
    void DrawCommands();
    void AddItem() const;
    void AddStatus() const;
    void AddSkill() const;
    static void TestEnemyData();
};

} // namespace vm
