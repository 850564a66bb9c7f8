#pragma once

#include "dungeon/MapSeams.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"

#include <functional>

namespace engine {
class Camera;
}

namespace vm {

class PathNode;

// The battle scene's camera (the object "Camera"): it follows the player at a fixed offset,
// shakes on demand, turns a tap on the map into a tile selection and zooms with the wheel. A
// tap or a wheel turn over the interface never reaches the map.
//
// The shake jitters the camera's world position around where it stood when the shake began;
// the follow resumes the frame after and puts it back at the target's position + offset.
class RoguelikeCameraController : public engine::Component,
                                  public ICameraShake,
                                  public ICameraFollow {
public:
    static constexpr float DefaultFOWVision = 3.98f;
    // The half height of the view in tiles, as the scene opens and at its nearest and
    // farthest; a notch of the wheel takes it a tenth nearer or back.
    static constexpr float DefaultZoom = 9;
    static constexpr float NearestZoom = 4;
    static constexpr float FarthestZoom = 30;
    static constexpr float ZoomStep = 0.9f;

    engine::Handle<engine::GameObject> cameraTarget;
    engine::Vector3 offset{0, 10, 0};
    // Added to the follow: the HUD moves the view so that the player's tile and its neighbours
    // stay clear of the controls along the bottom of the screen.
    engine::Vector3 clearance{0, 0, 0};
    engine::Handle<engine::GameObject> fogOfWar;
    engine::Handle<engine::Camera> mainCamera;
    float FOWVision = DefaultFOWVision;
    float shakeDuration = 0;
    float shakeAmount = 0.05f;
    float decreaseFactor = 1;
    engine::Vector3 originalPos;
    // The battle scene's tile selection (DungeonManager.SelectTile); none ignores taps.
    std::function<void(PathNode&)> selectTile;

    void Awake() override;
    void Update() override;

    void Shake(float duration) override;
    // Follows `target` from now on, the camera at once at its place over it.
    void SetCameraTarget(engine::GameObject* target) override;
    // The tile under a screen point (window pixels), through the camera's ray against the
    // ground and the interface layers; none off the map.
    PathNode* TileAt(engine::Vector2 screen) const;
};

} // namespace vm
