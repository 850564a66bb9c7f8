/*
 * Ties a floor tile to its node, shows its range marker and turns contacts into camera shake.
 * SetPathNode keeps the node here and passes it on to the MapObject, whose handle is filled in
 * Awake, or earlier by SetPathNode itself. Trigger and particle contacts both end in Touched,
 * which calls Shake for the matching tag.
 */
#include "dungeon/TileController.h"

#include "dungeon/MapObject.h"
#include "dungeon/MapSeams.h"
#include "dungeon/PathNode.h"
#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/Log.h"

namespace vm {

namespace {
constexpr float ContactShake = 0.05f;
}

void TileController::Awake() {
    mapObject = GetComponent<MapObject>();
}

void TileController::SetPathNode(PathNode* node) {
    _pathNode = node;
    // The grid binds its tiles while a scene is still being built, before they wake.
    if (!mapObject) {
        mapObject = GetComponent<MapObject>();
    }
    if (MapObject* m = mapObject.Get()) {
        m->pathNode = node;
    }
}

void TileController::ShowGrid(bool value) {
    engine::GameObject* marker = selectionIndicator.Get();
    if (marker == nullptr) {
        // Hiding a marker that was never made does nothing; one is made only on a request to show
        // it, and only when a template is set.
        if (!value || selectionIndicatorTemplate.empty()) {
            return;
        }
        marker = &engine::Instantiate(selectionIndicatorTemplate, &transform());
        marker->transform().SetLocalPosition({0, 0.01f, 0});
        selectionIndicator = marker;
    }
    marker->SetActive(value);
}

void TileController::Shake(float duration) {
    engine::GameObject* camera = engine::Find("Camera");
    // Without the camera object, or a shake component on it, the call has no effect.
    if (auto* shake = camera != nullptr ? camera->GetComponent<ICameraShake>() : nullptr) {
        shake->Shake(duration);
    }
}

void TileController::OnTriggerEnter(engine::Collider& other) {
    Touched(other.gameObject());
}

void TileController::OnParticleCollision(engine::GameObject& other) {
    Touched(other);
}

void TileController::Touched(const engine::GameObject& other) {
    engine::Debug::Log(other.name);
    if (other.CompareTag("Skill-Shake")) {
        Shake(ContactShake);
    }
}

} // namespace vm
