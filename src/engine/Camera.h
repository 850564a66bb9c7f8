#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

// A top-down orthographic view of the x-z plane: world x runs to the right of the screen and
// world z up it. The camera's position gives the centre of the view (x, z) and the height its
// rays start from (y); its rotation is not used. Screen points are pixels of the view from its
// top-left corner, y downward; their z is a distance below the camera.
class Camera : public Component {
public:
    // Half the height of the view in world units: smaller is closer.
    float orthographicSize = 5;
    Color backgroundColor{0.05f, 0.05f, 0.07f, 1};

    // The platform sets the size of the view in pixels every frame (and whenever it changes).
    void SetPixelSize(int width, int height);
    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }
    float aspect() const {
        return pixelHeight_ > 0 ? static_cast<float>(pixelWidth_) / pixelHeight_ : 1.0f;
    }
    // Pixels per world unit at the current zoom.
    float PixelsPerUnit() const;

    // x, y in pixels; z the distance below the camera.
    Vector3 WorldToScreenPoint(Vector3 world) const;
    // The world point under a screen point, screen.z below the camera.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    // The ray straight down through the world point under a screen point, from the camera's
    // height (a camera at or below the ground casts from just above it).
    Ray ScreenPointToRay(Vector2 screen) const;
    Ray ScreenPointToRay(Vector3 screen) const {
        return ScreenPointToRay(Vector2{screen.x, screen.y});
    }
    // The world rectangle in view on the x-z plane: min x, min z, max x, max z.
    void ViewBounds(float& minX, float& minZ, float& maxX, float& maxZ) const;

    // The enabled camera tagged "MainCamera", else the first one enabled; none without any.
    static Camera* main();

    void OnEnable() override;
    void OnDisable() override;
    ~Camera() override;

private:
    int pixelWidth_ = 1280;
    int pixelHeight_ = 720;
    bool listed_ = false;
};

} // namespace engine
