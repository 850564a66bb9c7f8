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

// The pooled projectile: flies like ProjectileShoot, spreads by its accuracy, shows a muzzle
// flash and plays its sounds, and on its first contact shows the hit and goes back to the pool
// it came from. Every hand-out from the pool starts it afresh from its template's values, so a
// reused shot flies and hits like a new one.
class ReuseableProjectileMoveScript : public engine::Component {
public:
    bool rotate = false;
    float rotateAmount = 45;
    bool bounce = false;
    float bounceForce = 10;
    float speed = 0;
    // Percent, 100 exact; at the launch it becomes the spread it gives (1 - accuracy / 100).
    float accuracy = 100;
    std::string muzzleTemplate;
    std::string hitTemplate;
    std::string shotSFX;
    std::string hitSFX;
    std::vector<engine::Handle<engine::GameObject>> trails;
    // The templates of the trails, made again for a shot whose trails stayed behind last time.
    std::vector<std::string> trailTemplates;
    engine::Vector3 offset;
    bool collided = false;
    engine::Handle<engine::Rigidbody> rb;
    engine::Handle<RotateToMouseScript> rotateToMouse;
    engine::Handle<engine::GameObject> target;
    engine::Vector3 startPos;
    // A shot that has met nothing by then goes back to its pool, in game seconds of flight.
    float lifetime = 6;

    void SetTarget(engine::GameObject* trg, RotateToMouseScript* rotateTo);

    void OnEnable() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnCollisionEnter(engine::Collider& other, engine::Vector3 point,
                          engine::Vector3 normal) override;

private:
    struct TemplateValues {
        float speed;
        float accuracy;
        bool kinematic;
    };
    void Launch();
    void Contact(engine::GameObject& other, engine::Vector3 point, engine::Vector3 normal);
    void Finish(bool showHit, engine::Vector3 point, engine::Vector3 normal);
    engine::Routine DestroyParticle();

    bool launchPending_ = true;
    bool captured_ = false;
    TemplateValues template_{};
    float flown_ = 0;
};

} // namespace vm
