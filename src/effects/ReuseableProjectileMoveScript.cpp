/*
 * Flies a pooled projectile from launch to impact and readies it for reuse. OnEnable marks a
 * launch as pending, and the next FixedUpdate runs Launch, which restores the starting values and
 * makes trails and muzzle effect, before moving the shot. Trigger and collision callbacks meet in
 * Contact, which either turns the shot into a bouncing body or calls Finish. Finish stops it and
 * releases it to the pool a frame later, so whatever a flight changes must be reset in OnEnable or
 * Launch.
 */
#include "effects/ReuseableProjectileMoveScript.h"

#include "effects/ProjectileFlight.h"
#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/Rigidbody.h"
#include "engine/Transform.h"
#include "foundation/PoolManager.h"
#include "skills/BasicSkill.h"
#include "skills/SkillCarrier.h"

namespace vm {

namespace {

// Random.Range(-a, a) with its sign drawn apart, as the spread has always been drawn.
float SignedSpread(float a) {
    // The first draw can already be negative, so the second may flip it either way. Dropping the
    // second draw would shift the later values of the shared random stream.
    const float size = engine::Random::Range(-a, a);
    return engine::Random::Range(0, 2) == 0 ? -size : size;
}

// The normal must have length 1. A direction of (0, -1, 0) against a normal of (0, 1, 0) has a dot
// product of -1 and comes back as (0, 1, 0).
engine::Vector3 Reflect(engine::Vector3 direction, engine::Vector3 normal) {
    return direction - normal * (2.0f * engine::Vector3::Dot(direction, normal));
}

} // namespace

void ReuseableProjectileMoveScript::SetTarget(engine::GameObject* trg,
                                              RotateToMouseScript* rotateTo) {
    target = trg;
    rotateToMouse = rotateTo;
}

void ReuseableProjectileMoveScript::OnEnable() {
    // Handed out (or made): the launch waits for the first physics step, by when whoever
    // spawned the shot has placed and aimed it.
    launchPending_ = true;
    collided = false;
    flown_ = 0;
    // Clears what the previous flight recorded, so that it does not carry over to this one.
    if (auto* carrier = GetComponent<SkillCarrier>()) {
        carrier->appliedTo.clear();
    }
}

void ReuseableProjectileMoveScript::Launch() {
    launchPending_ = false;
    rb = GetComponent<engine::Rigidbody>();
    // Captured once, before a flight alters them: Finish zeroes speed and makes the body
    // kinematic, and the spread below overwrites accuracy. Without the restore, a second launch
    // would start at speed 0 and turn an accuracy of 0.05 into a spread of 0.9995. Changes to
    // speed or accuracy after the first launch are overwritten here.
    if (!captured_) {
        template_ = {speed, accuracy, rb.Get() != nullptr && rb.Get()->isKinematic};
        captured_ = true;
    }
    speed = template_.speed;
    accuracy = template_.accuracy;
    offset = {};
    if (engine::Rigidbody* body = rb.Get()) {
        body->isKinematic = template_.kinematic;
        body->velocity = {};
        body->angularVelocity = {};
    }
    startPos = transform().position();
    for (const std::string& path : trailTemplates) {
        // Takes the part after the last slash, so "FX/CometTrail" gives "CometTrail". A path
        // without a slash is used whole, because npos + 1 wraps to 0. The lookup relies on the
        // instance bearing that name.
        const std::string name = path.substr(path.rfind('/') + 1);
        if (transform().Find(name) == nullptr) {
            engine::GameObject& trail = engine::Instantiate(path, &transform());
            trail.transform().SetLocalPosition({});
            trail.transform().SetLocalRotation(engine::Quaternion::identity());
        }
    }
    trails.clear();
    for (const std::string& path : trailTemplates) {
        if (engine::Transform* trail = transform().Find(path.substr(path.rfind('/') + 1))) {
            trails.emplace_back(&trail->gameObject());
        }
    }
    if (accuracy != 100) {
        accuracy = 1 - accuracy / 100;
        const float u = SignedSpread(accuracy);
        const float v = SignedSpread(accuracy);
        // The spread lies on the world y and z axes, not on axes relative to the shot's heading.
        offset = {0, u, v};
    }
    if (engine::GameObject* muzzle = ProjectileFlight::MakeTimedEffect(
            muzzleTemplate, transform().position(), engine::Quaternion::identity())) {
        ProjectileFlight::FacePoint(muzzle->transform(), muzzle->transform().position() +
                                                             transform().forward() + offset);
    }
    BasicSkill::PlaySound(&gameObject(), shotSFX);
}

void ReuseableProjectileMoveScript::FixedUpdate() {
    if (launchPending_) {
        Launch();
    }
    if (collided) {
        return;
    }
    const float step = engine::PhysicsWorld::Of(gameObject().engine()).fixedDeltaTime;
    flown_ += step;
    if (flown_ > lifetime) {
        Finish(false, transform().position(), engine::Vector3::up());
        return;
    }
    ProjectileFlight::Step(transform(), rb.Get(), target.Get(), rotateToMouse.Get(), rotate,
                           rotateAmount, speed, offset, step);
}

void ReuseableProjectileMoveScript::OnTriggerEnter(engine::Collider& other) {
    // A trigger has no contact point: the shot meets it where it is, head on.
    Contact(other.gameObject(), transform().position(), -transform().forward());
}

void ReuseableProjectileMoveScript::OnCollisionEnter(engine::Collider& other, engine::Vector3 point,
                                                     engine::Vector3 normal) {
    Contact(other.gameObject(), point, normal);
}

void ReuseableProjectileMoveScript::Contact(engine::GameObject& other, engine::Vector3 point,
                                            engine::Vector3 normal) {
    // A pending launch is skipped because the shot may not be placed yet and still holds values
    // from its last flight. The user's own parts are skipped so that a shot can leave its user.
    if (launchPending_ || collided || other.CompareTag("Bullet") ||
        ProjectileFlight::IsPartOf(other, ProjectileFlight::CarrierUser(gameObject()))) {
        return;
    }
    if (bounce) {
        engine::Rigidbody* body = rb.Get();
        if (body != nullptr) {
            body->isKinematic = false;
            body->useGravity = true;
            body->drag = 0.5f;
            const engine::Vector3 in = (point - startPos).normalized();
            body->AddForce(Reflect(in, normal) * bounceForce, engine::ForceMode::Impulse);
        }
        // Removes this component, not the object: the body flies on under physics with no further
        // steering, lifetime or pool release from here.
        engine::Destroy(*this);
        return;
    }
    Finish(true, point, normal);
}

void ReuseableProjectileMoveScript::Finish(bool showHit, engine::Vector3 point,
                                           engine::Vector3 normal) {
    // Set first, so that later contacts and steps are ignored during the frame before release.
    collided = true;
    if (showHit) {
        BasicSkill::PlaySound(&gameObject(), hitSFX);
    }
    ProjectileFlight::ReleaseTrails(trails);
    speed = 0;
    if (engine::Rigidbody* body = rb.Get()) {
        body->isKinematic = true;
        body->velocity = {};
    }
    if (showHit) {
        // The extra quarter turn about x points the effect's local up, instead of its forward,
        // along the surface normal.
        ProjectileFlight::MakeTimedEffect(hitTemplate, point,
                                          engine::Quaternion::LookRotation(normal) *
                                              engine::Quaternion::Euler(90, 0, 0));
    }
    StartRoutine(DestroyParticle());
}

engine::Routine ReuseableProjectileMoveScript::DestroyParticle() {
    co_await engine::NextFrame{};
    PoolManager::ReleaseObject(gameObject());
}

} // namespace vm
