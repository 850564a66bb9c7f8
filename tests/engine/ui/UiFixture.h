#pragma once

#include "engine/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "support/Harness.h"

#include <functional>
#include <string>

namespace ui_test {

using namespace engine::ui;
using engine::Vector2;

// A fresh engine with a screen-space canvas at 1920 x 1080 (one pixel a reference pixel unless
// a test sets another screen), and a pointer driven in reference pixels.
class UiFixture {
public:
    testing_support::EngineFixture fx;
    UiSystem& ui = UiSystem::Of(fx.engine());
    engine::InputState input;
    RectTransform* canvas = nullptr;
    static constexpr float Frame = 1.0f / 60.0f;

    UiFixture() {
        ui.SetScreen(1920, 1080);
        canvas = &MakeCanvas("Canvas");
    }

    RectTransform& MakeCanvas(const std::string& name, int sortingOrder = 0) {
        RectTransform& root = CreateElement(name, nullptr);
        root.gameObject().AddComponent<Canvas>().sortingOrder = sortingOrder;
        return root;
    }

    // An element with an image, pinned at `anchor` of its parent.
    RectTransform& Box(const std::string& name, RectTransform* parent, Vector2 anchor, Vector2 size,
                       Vector2 offset = {0, 0}) {
        RectTransform& r = CreateElement(name, parent != nullptr ? parent : canvas);
        r.Place(anchor, size, offset);
        r.gameObject().AddComponent<Image>();
        return r;
    }

    // One frame: what `events` writes into the input, then the interface's turn.
    void Step(const std::function<void()>& events = {}, float dt = Frame) {
        input.BeginFrame();
        if (events) {
            events();
        }
        ui.Process(input, dt);
    }
    Vector2 Pixels(Vector2 reference) const { return reference * ui.scale(); }
    void MoveTo(Vector2 p) {
        Step([&] { input.PointerMoved(Pixels(p)); });
    }
    void Press(Vector2 p) {
        Step([&] { input.PointerPressed(0, Pixels(p)); });
    }
    void Release(Vector2 p) {
        Step([&] { input.PointerReleased(0, Pixels(p)); });
    }
    void Hold(float seconds) {
        for (float t = 0; t < seconds; t += Frame) {
            Step();
        }
    }
    void Click(Vector2 p) {
        MoveTo(p);
        Press(p);
        Release(p);
    }
    // Press at `from`, move in steps to `to`, release there.
    void DragTo(Vector2 from, Vector2 to) {
        MoveTo(from);
        Press(from);
        for (int i = 1; i <= 4; ++i) {
            MoveTo(from + (to - from) * (static_cast<float>(i) / 4));
        }
        Release(to);
    }
    void Key(engine::KeyCode key) {
        Step([&] { input.KeyPressed(key); });
        Step([&] { input.KeyReleased(key); });
    }
};

} // namespace ui_test
