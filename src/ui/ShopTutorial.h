#pragma once

#include "engine/ui/Theme.h"

#include <functional>

namespace engine {
class GameObject;
}
namespace engine::ui {
class RectTransform;
}

namespace vm {

// The skill-enhancement tutorial of the town: a note that gold buys masteries in the shop, with
// a button that closes it and one that opens the shop. It removes itself when closed.
class ShopTutorial {
public:
    static constexpr const char* ObjectName = "EnhanceTutorial";

    // The message in the current language.
    static const std::string& Message();
    static engine::GameObject& Create(engine::ui::RectTransform& parent,
                                      const engine::ui::Theme& theme,
                                      const std::function<void()>& openShop);
};

} // namespace vm
