/*
 * Converts between world and screen positions with one scale, pixels per world unit, measured from
 * the camera's position at the centre of the view. The two conversions undo each other, so a
 * change of sign or scale in one must be made in the other. Cameras also share a list that they
 * join when enabled and leave when disabled or destroyed, and the main camera is picked from it.
 */
#include "engine/Camera.h"

#include "engine/GameObject.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {
// Enabled cameras in the order they were enabled; the renderer asks every frame, so the
// lookup must not walk the scene.
std::vector<Camera*>& Enabled() {
    static std::vector<Camera*> cameras;
    return cameras;
}
constexpr float MinimumRayHeight = 1.0f;
} // namespace

void Camera::SetPixelSize(int width, int height) {
    pixelWidth_ = std::max(1, width);
    pixelHeight_ = std::max(1, height);
}

float Camera::PixelsPerUnit() const {
    // The floor keeps a zero or negative size from dividing by zero or flipping the view.
    float size = std::max(orthographicSize, 1e-4f);
    return static_cast<float>(pixelHeight_) / (2.0f * size);
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    Vector3 eye = transform().position();
    float ppu = PixelsPerUnit();
    // In a 1280 by 720 view of size 5 a unit is 72 pixels, so a point 2 right of and 1 up from the
    // camera lands at (784, 288).
    return {pixelWidth_ * 0.5f + (world.x - eye.x) * ppu,
            pixelHeight_ * 0.5f - (world.z - eye.z) * ppu, eye.y - world.y};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    Vector3 eye = transform().position();
    float ppu = PixelsPerUnit();
    return {eye.x + (screen.x - pixelWidth_ * 0.5f) / ppu, eye.y - screen.z,
            eye.z - (screen.y - pixelHeight_ * 0.5f) / ppu};
}

Ray Camera::ScreenPointToRay(Vector2 screen) const {
    Vector3 eye = transform().position();
    Vector3 ground = ScreenToWorldPoint({screen.x, screen.y, eye.y});
    return {{ground.x, std::max(eye.y, MinimumRayHeight), ground.z}, Vector3::down()};
}

void Camera::ViewBounds(float& minX, float& minZ, float& maxX, float& maxZ) const {
    Vector3 eye = transform().position();
    float halfH = std::max(orthographicSize, 1e-4f);
    float halfW = halfH * aspect();
    minX = eye.x - halfW;
    maxX = eye.x + halfW;
    minZ = eye.z - halfH;
    maxZ = eye.z + halfH;
}

Camera* Camera::main() {
    Camera* first = nullptr;
    for (Camera* c : Enabled()) {
        // A tagged camera wins wherever it stands in the list, so the first one is only remembered
        // until the search ends.
        if (c->gameObject().CompareTag("MainCamera")) {
            return c;
        }
        if (first == nullptr) {
            first = c;
        }
    }
    return first;
}

void Camera::OnEnable() {
    if (!listed_) {
        Enabled().push_back(this);
        listed_ = true;
    }
}

void Camera::OnDisable() {
    if (listed_) {
        auto& list = Enabled();
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        listed_ = false;
    }
}

// A camera destroyed while still listed would leave a dangling pointer in the shared list; listed_
// makes a repeated removal do nothing.
Camera::~Camera() {
    OnDisable();
}

} // namespace engine
