/*
 * Places the camera each frame, jittered while a shake runs and otherwise over its target, then
 * applies the wheel zoom and passes a clicked tile to selectTile. Shake and SetCameraTarget leave
 * behind the state that Update reads, and TileAt resolves a click with a ray from mainCamera.
 */
#include "actors/RoguelikeCameraController.h"

#include "dungeon/MapObject.h"
#include "dungeon/MapTemplates.h"
#include "dungeon/PathNode.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Layers.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/Time.h"

#include <algorithm>
#include <cmath>

namespace vm {

void RoguelikeCameraController::Awake() {
    if (mainCamera.IsNone()) {
        mainCamera = GetComponent<engine::Camera>();
    }
}

void RoguelikeCameraController::Shake(float duration) {
    shakeDuration = duration;
    originalPos = transform().position();
}

void RoguelikeCameraController::SetCameraTarget(engine::GameObject* target) {
    cameraTarget = target;
    if (target != nullptr) {
        transform().SetPosition(target->transform().position() + offset);
    }
}

void RoguelikeCameraController::Update() {
    if (shakeDuration > 0) {
        // A look: the shake draws from the looks stream, never from the rules'.
        transform().SetPosition(originalPos +
                                engine::LooksRandom::InsideUnitSphere() * shakeAmount);
        // With decreaseFactor 1 a duration of 0.5 lasts half a game second; a factor of 2 would
        // halve that.
        shakeDuration -= engine::Time::deltaTime() * decreaseFactor;
    } else if (engine::GameObject* target = cameraTarget.Get()) {
        transform().SetPosition(target->transform().position() + offset + clearance);
    }
    const bool overMap = !engine::Input::IsPointerOverUI();
    if (const float wheel = engine::Input::mouseScrollDelta().y; wheel != 0 && overMap) {
        if (engine::Camera* camera = mainCamera.Get()) {
            // The step is a power, so notches multiply: from 9, a wheel value of 1 gives 8.1 and
            // -1 gives 10. The clamp keeps the size within the zoom limits however far the wheel
            // turns.
            camera->orthographicSize = std::clamp(
                camera->orthographicSize * std::pow(ZoomStep, wheel), NearestZoom, FarthestZoom);
        }
    }
    if (engine::Input::GetMouseButtonDown(0) && overMap && selectTile) {
        if (PathNode* tile = TileAt(engine::Input::mousePosition())) {
            selectTile(*tile);
        }
    }
}

PathNode* RoguelikeCameraController::TileAt(engine::Vector2 screen) const {
    engine::Camera* camera = mainCamera.Get();
    if (camera == nullptr) {
        return nullptr;
    }
    // Looked up each time: the layers are defined when the first tile is built.
    const std::uint32_t mask = engine::Layers::GetMask({GroundLayer, "UI"});
    auto hit =
        engine::Physics::Raycast(camera->ScreenPointToRay(screen), engine::Physics::Infinity, mask);
    if (!hit) {
        return nullptr;
    }
    // The collider that was hit may sit on a child of the map object, hence the search upward. A
    // hit with no MapObject above it gives no tile.
    auto* mapObject = hit->gameObject().GetComponentInParent<MapObject>();
    return mapObject != nullptr ? mapObject->pathNode.Get() : nullptr;
}

} // namespace vm
