#pragma once

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/Theme.h"

#include <string>

namespace engine::ui {
class Image;
class Label;
class RectTransform;
class Window;
} // namespace engine::ui

namespace vm {

// The credits window of the start screen.
class TeamInfoController final : public engine::Component {
public:
    static TeamInfoController& Build(engine::ui::RectTransform& parent,
                                     const engine::ui::Theme& theme);

    engine::ui::Window* teamWindow = nullptr;
    engine::ui::Label* teamDetailLabel = nullptr;

    void Show();
    void Hide();
};

// A picture in three language versions: the target shows the one of the current language
// when it starts.
class ImageLanguageSelector final : public engine::Component {
public:
    std::string en, tw, cn;
    engine::Handle<engine::ui::Image> target;

    void Start() override;
};

} // namespace vm
