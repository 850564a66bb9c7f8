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

void RoguelikeCameraController::Update() {
    if (shakeDuration > 0) {
        transform().SetPosition(originalPos + engine::Random::InsideUnitSphere() * shakeAmount);
        shakeDuration -= engine::Time::deltaTime() * decreaseFactor;
    } else if (engine::GameObject* target = cameraTarget.Get()) {
        transform().SetPosition(target->transform().position() + offset + clearance);
    }
    if (engine::Input::GetMouseButtonDown(0) && !engine::Input::IsPointerOverUI() && selectTile) {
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
    auto* mapObject = hit->gameObject().GetComponentInParent<MapObject>();
    return mapObject != nullptr ? mapObject->pathNode.Get() : nullptr;
}

} // namespace vm
