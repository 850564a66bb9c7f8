/*
 * Moves a single-use projectile through the shared flight step until it touches ground or outlives
 * its lifetime. Both endings go through Land, which sets collided to stop further steps and
 * contacts, then destroys the object a frame later. Since the object is not pooled, its flight
 * time and flag are not reset.
 */
#include "effects/ProjectileShoot.h"

#include "effects/ProjectileFlight.h"
#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Physics.h"
#include "engine/Rigidbody.h"
#include "engine/Transform.h"

namespace vm {

void ProjectileShoot::Start() {
    rb = GetComponent<engine::Rigidbody>();
}

void ProjectileShoot::FixedUpdate() {
    if (collided) {
        return;
    }
    const float step = engine::PhysicsWorld::Of(gameObject().engine()).fixedDeltaTime;
    flown_ += step;
    if (flown_ > lifetime) {
        Land(transform().position());
        return;
    }
    ProjectileFlight::Step(transform(), rb.Get(), target.Get(), rotateToMouse.Get(), rotate,
                           rotateAmount, speed, offset, step);
}

void ProjectileShoot::OnTriggerEnter(engine::Collider& other) {
    if (collided || !other.gameObject().CompareTag("Ground")) {
        return;
    }
    // The hit effect appears at the ground object's position, not at the shot's; a timed-out shot
    // uses its own.
    Land(other.transform().position());
}

void ProjectileShoot::Land(engine::Vector3 where) {
    collided = true;
    ProjectileFlight::ReleaseTrails(trails);
    speed = 0;
    if (engine::Rigidbody* body = rb.Get()) {
        body->isKinematic = true;
        body->velocity = {};
    }
    ProjectileFlight::MakeTimedEffect(hitTemplate, where, engine::Quaternion::identity());
    StartRoutine(DestroyParticle());
}

engine::Routine ProjectileShoot::DestroyParticle() {
    // Waiting a frame keeps the object alive through the callback that ended its flight.
    co_await engine::NextFrame{};
    engine::Destroy(gameObject());
}

} // namespace vm
