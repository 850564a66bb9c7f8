#pragma once

#include "ui/PagingBaseController.h"

namespace engine::ui {
class RectTransform;
class Window;
} // namespace engine::ui

namespace vm {

// The bank window of the town: a page of the carried inventory and a page of the account's
// bank side by side, items moved between them by drag and drop.
class BankController : public PagingBaseController {
public:
    static constexpr const char* ObjectName = "BankWindow";

    // The window under `parent`, closed; `playerDataObject` carries the IPlayData.
    static BankController& Build(engine::ui::RectTransform& parent, const engine::ui::Theme& theme,
                                 engine::GameObject* playerDataObject);

    engine::ui::Window* window = nullptr;

    void Show();
    // Saves the player and the account together; a second close saves nothing.
    void Hide();
    bool IsOpen() const { return isLoaded; }
};

} // namespace vm
