#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Routine.h"

#include <string>
#include <vector>

namespace engine {
class Rigidbody;
}

namespace vm {

class RotateToMouseScript;

// Flies a spell's projectile forward in the physics steps and ends it where it lands on the
// ground: the trails stay behind to fade, the hit effect shows, the projectile goes. What it
// touches on the way takes its skill through the carrier on the same object.
class ProjectileShoot : public engine::Component {
public:
    bool rotate = false;
    float rotateAmount = 45;
    float bounceForce = 10;
    float speed = 0;
    std::string hitTemplate;
    std::vector<engine::Handle<engine::GameObject>> trails;
    engine::Vector3 offset;
    bool collided = false;
    engine::Handle<engine::Rigidbody> rb;
    engine::Handle<RotateToMouseScript> rotateToMouse;
    engine::Handle<engine::GameObject> target;
    // A shot that has met no ground by then (fired over a wall, out of the level) ends all the
    // same, in game seconds of flight.
    float lifetime = 6;

    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    void Land(engine::Vector3 where);
    engine::Routine DestroyParticle();

    float flown_ = 0;
};

} // namespace vm
