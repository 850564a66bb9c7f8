/*
 * Gives a body its pose and takes in pushes. Position and rotation live in the object's Transform,
 * while forces either change velocity at once or gather in pendingAcceleration_ for the physics
 * step. Enabling joins the PhysicsWorld of the owning engine, and world_ remembers which one to
 * leave.
 */
#include "engine/Rigidbody.h"

#include "engine/GameObject.h"
#include "engine/Physics.h"

namespace engine {

Vector3 Rigidbody::position() const {
    return transform().position();
}
void Rigidbody::SetPosition(Vector3 worldPosition) {
    transform().SetPosition(worldPosition);
    // Drops a MovePosition still waiting, which would otherwise carry the body off to its old
    // target after the teleport.
    pendingMove_.reset();
}
Quaternion Rigidbody::rotation() const {
    return transform().rotation();
}
void Rigidbody::SetRotation(Quaternion worldRotation) {
    transform().SetRotation(worldRotation);
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    if (isKinematic) {
        return;
    }
    switch (mode) {
    case ForceMode::Force:
        // Force 10 on mass 2 adds 5. InverseMass floors the mass at 0.0001, so a mass of zero
        // cannot divide by zero.
        pendingAcceleration_ += force * InverseMass();
        break;
    case ForceMode::Acceleration:
        pendingAcceleration_ += force;
        break;
    case ForceMode::Impulse:
        velocity += force * InverseMass();
        break;
    case ForceMode::VelocityChange:
        velocity += force;
        break;
    }
}

void Rigidbody::AddExplosionForce(float explosionForce, Vector3 explosionPosition, float radius,
                                  float upwardsModifier, ForceMode mode) {
    // The lowered centre only steers the push; range and falloff use the real one.
    Vector3 centre = explosionPosition - Vector3::up() * upwardsModifier;
    Vector3 away = position() - centre;
    float distance = (position() - explosionPosition).magnitude();
    if (radius > 0 && distance > radius) {
        return;
    }
    // Linear: at distance 4 of radius 10 the push keeps 0.6 of its strength.
    float falloff = radius > 0 ? 1.0f - distance / radius : 1.0f;
    Vector3 direction = away.sqrMagnitude() > 1e-10f ? away.normalized() : Vector3::up();
    AddForce(direction * (explosionForce * falloff), mode);
}

Rigidbody::~Rigidbody() {
    // A body leaves the world when it is disabled, which every destroyed one is first.
    if (physicsSlot_ != static_cast<std::size_t>(-1)) {
        if (world_ != nullptr) {
            world_->Unregister(*this);
        }
    }
}

void Rigidbody::OnEnable() {
    world_ = &PhysicsWorld::Of(gameObject().engine());
    world_->Register(*this);
}
void Rigidbody::OnDisable() {
    if (world_ != nullptr) {
        world_->Unregister(*this);
    }
}

} // namespace engine
