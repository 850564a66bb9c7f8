#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/ui/Graphics.h"

namespace engine::ui {
class Button;
class Image;
} // namespace engine::ui

namespace vm {

// One page button of an inventory or bank grid: the page number when the page is open, a lock
// when it still has to be bought, and the look of the page on show.
class PagingButtonController : public engine::Component {
public:
    engine::Handle<engine::ui::Image> backgroundImage;
    engine::Handle<engine::GameObject> textLabel;
    engine::Handle<engine::GameObject> lockIcon;
    engine::Handle<engine::ui::Button> button;
    // The background of a page not on show and of the page on show.
    engine::Color normalBG = engine::Color::white();
    engine::Color selectedBG = engine::Color::white();
    engine::Event<PagingButtonController&> onClick;
    // The page this button opens, from 0.
    int index = 0;

    bool pageEnabled() const { return pageEnabled_; }

    void Start() override;
    void SetEnable(bool value);
    void SetSelected(bool value);
    // The button's own click.
    void Click() { onClick(*this); }

private:
    bool pageEnabled_ = false;
    bool listening_ = false;
};

} // namespace vm
