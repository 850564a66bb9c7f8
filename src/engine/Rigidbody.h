#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

#include <algorithm>
#include <cstddef>
#include <optional>

namespace engine {

class PhysicsWorld;

enum class ForceMode {
    Force,          // a push over the next physics step: velocity += force / mass x step
    Acceleration,   // the same, ignoring the mass
    Impulse,        // at once: velocity += force / mass
    VelocityChange, // at once, ignoring the mass
};

// Moves its object (and the colliders on it and below it) in the physics steps: gravity, drag,
// velocity and angular velocity, stopped and pushed out by solid colliders. A kinematic body is
// moved only by code (MovePosition, or its transform) and ignores forces; it still reports
// contacts and pushes dynamic bodies aside.
class Rigidbody : public Component {
public:
    Vector3 velocity;
    // Radians per second about the world axes.
    Vector3 angularVelocity;
    float mass = 1;
    // Fraction of the velocity lost per second (and of the angular velocity, for angularDrag).
    float drag = 0;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    // Off: the body's colliders take part in no contact (ray casts still see them).
    bool detectCollisions = true;

    Vector3 position() const;
    // Teleports: no contact is looked for along the way.
    void SetPosition(Vector3 worldPosition);
    Quaternion rotation() const;
    void SetRotation(Quaternion worldRotation);
    // Moves the body to the position in the next physics step, meeting what lies on the way.
    void MovePosition(Vector3 worldPosition) { pendingMove_ = worldPosition; }

    // Ignored by kinematic bodies.
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    // A push away from `explosionPosition`, weaker with distance and none beyond `radius` (a
    // radius of 0 reaches everywhere at full strength). `upwardsModifier` lowers the apparent
    // centre so that the push also lifts.
    void AddExplosionForce(float explosionForce, Vector3 explosionPosition, float radius,
                           float upwardsModifier = 0, ForceMode mode = ForceMode::Force);

    void OnEnable() final;
    void OnDisable() final;
    ~Rigidbody() override;

private:
    friend class PhysicsWorld;

    float InverseMass() const { return 1.0f / std::max(mass, 1e-4f); }

    Vector3 pendingAcceleration_;
    std::optional<Vector3> pendingMove_;
    // The world's bookkeeping: the world it joined, its slot among the registered bodies, its
    // state in the step under way, and whether it carries any collider.
    PhysicsWorld* world_ = nullptr;
    std::size_t physicsSlot_ = static_cast<std::size_t>(-1);
    int stepState_ = -1;
    bool carriesColliders_ = false;
};

} // namespace engine
