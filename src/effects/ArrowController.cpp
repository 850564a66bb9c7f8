/*
 * Turns a flying arrow along its velocity on each physics step and freezes it on the ground; once
 * OnTriggerEnter sets landed_, FixedUpdate leaves the arrow alone.
 */
#include "effects/ArrowController.h"

#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Rigidbody.h"
#include "engine/Transform.h"

namespace vm {

void ArrowController::FixedUpdate() {
    auto* body = GetComponent<engine::Rigidbody>();
    if (landed_ || body == nullptr) {
        return;
    }
    if (transform().position().y < LostBelow) {
        engine::Destroy(gameObject());
        return;
    }
    // At a speed of 0.01 or less the arrow keeps its last heading, since a near-zero vector gives
    // no reliable direction.
    if (body->velocity.sqrMagnitude() > 1e-4f) {
        transform().SetRotation(engine::Quaternion::LookRotation(body->velocity));
    }
}

void ArrowController::OnTriggerEnter(engine::Collider& other) {
    if (landed_ || !other.gameObject().CompareTag("Ground")) {
        return;
    }
    landed_ = true;
    if (auto* body = GetComponent<engine::Rigidbody>()) {
        body->velocity = {};
        body->isKinematic = true;
    }
}

} // namespace vm
