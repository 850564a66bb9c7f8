#pragma once

#include "engine/Component.h"
#include "engine/ui/Theme.h"

#include <cstdint>
#include <optional>
#include <string>

namespace engine::ui {
class Label;
class RectTransform;
class Window;
} // namespace engine::ui

namespace vm {

// A strip at the top of the screen that tells the player a save failed (GameManager's
// onSaveFailed) and what it means; it stays for a few seconds of real time and lets play go
// on underneath. Each scene that has save points carries one.
class SaveFailedNotice final : public engine::Component {
public:
    static constexpr float ShownSeconds = 8.0f;

    static SaveFailedNotice& Build(engine::ui::RectTransform& canvas,
                                   const engine::ui::Theme& theme);
    ~SaveFailedNotice() override;

    void Update() override;
    void Show(const std::string& message);
    bool IsShown() const;

    engine::ui::Window* window = nullptr;
    engine::ui::Label* label = nullptr;

private:
    // A notice whose time was not up when its scene ended (a save that failed as the town
    // handed over to the battle): the next scene's notice shows it for its full time.
    static inline std::string unfinished_;

    std::optional<std::uint64_t> listener_;
    float left_ = 0;
};

} // namespace vm
