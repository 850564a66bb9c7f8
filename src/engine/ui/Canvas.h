#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

enum class RenderMode : std::uint8_t {
    // Fills the window: reference pixels scaled to it.
    ScreenSpace,
    // A panel of its own size that follows an object of the world (bars and texts over
    // characters), drawn at the same scale as the screen.
    WorldSpace,
};

// The root of a tree of elements. Canvases draw after the scene, lower sortingOrder first, and
// in the order they were made when equal; inside a canvas, in tree order.
class Canvas : public Component {
public:
    Canvas() { SkipFrameHooks(); }

    RenderMode renderMode = RenderMode::ScreenSpace;
    int sortingOrder = 0;
    Handle<GameObject> follow;
    Vector3 worldOffset{0, 0, 0};
    // Screen offset of a world-space canvas in reference pixels (up is negative).
    Vector2 screenOffset{0, 0};

    void OnEnable() override;
    void OnDisable() override;
    ~Canvas() override;

    long long order() const { return order_; }

private:
    long long order_ = 0;
    bool listed_ = false;
};

} // namespace engine::ui
