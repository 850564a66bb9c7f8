#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"

#include <string>
#include <vector>

namespace engine {
class GameObject;
class Rigidbody;
class Transform;
} // namespace engine

namespace vm {

// Turns an object to face a point: what a mover uses to keep a projectile aimed at its target.
class RotateToMouseScript : public engine::Component {
public:
    RotateToMouseScript() { SkipFrameHooks(); }
    void RotateToPoint(engine::Transform& object, engine::Vector3 point) const;
};

// What both projectile movers do the same way: their flight, their trails and the short-lived
// effects they leave behind.
namespace ProjectileFlight {

// Turns the object so that its forward points at the point (a point on it: no turn).
void FacePoint(engine::Transform& object, engine::Vector3 point);

// How long an effect's particles play: its own system's duration, else its first child's; 0
// without either.
float ParticleDuration(engine::GameObject& effect);
// Detaches the trails from the projectile so that they fade where they are; each one with a
// particle system stops emitting and goes once its last particle has died.
void ReleaseTrails(std::vector<engine::Handle<engine::GameObject>>& trails);
// An instance of `path` at the point, destroyed after its particle duration. Effects are
// decoration: a missing one is logged and nothing is made.
engine::GameObject* MakeTimedEffect(const std::string& path, engine::Vector3 position,
                                    engine::Quaternion rotation);
// One physics step of flight: face the target, spin, then move along forward + offset.
void Step(engine::Transform& self, engine::Rigidbody* body, engine::GameObject* target,
          const RotateToMouseScript* aim, bool rotate, float rotateAmount, float speed,
          engine::Vector3 offset, float step);
// The user of the skill the object carries (none without one).
engine::GameObject* CarrierUser(const engine::GameObject& object);
// True when `other` is `user` or one of its parts.
bool IsPartOf(const engine::GameObject& other, const engine::GameObject* user);

} // namespace ProjectileFlight

} // namespace vm
