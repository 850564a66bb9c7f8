/*
 * Registers builders that assemble arrows, spell projectiles, comet rain, falling rock and their
 * effects, keyed by resource path. A builder adds the look, collider, body and skill carrier its
 * object needs, and a mover where it flies by script. Trails and hit effects are templates too,
 * reached by path, so they must be registered by the time something instantiates them. The movers
 * read the particle durations set here to decide how long those effects last.
 */
#include "effects/ProjectileTemplates.h"

#include "effects/ArrowController.h"
#include "effects/ProjectileShoot.h"
#include "effects/ReuseableProjectileMoveScript.h"
#include "effects/SpawnComet.h"
#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "engine/Rigidbody.h"
#include "engine/Templates.h"
#include "engine/Transform.h"
#include "foundation/Looks.h"
#include "foundation/ReleasePoolObject.h"
#include "skills/SkillCarrier.h"

#include <string>
#include <vector>

namespace vm {

namespace {

namespace P = ProjectilePaths;

// How far behind its head a trail sits, in units.
constexpr float TrailBehind = 0.3f;

// Replaces a look-only template of the path: these need their behaviour, whichever was
// registered first.
void RegisterWithBehaviour(engine::Templates& templates, const char* path,
                           engine::Templates::Builder builder) {
    templates.Register(path, std::move(builder));
}

// A look that lasts `seconds`: the particle system gives the effect its duration, by which the
// projectiles that make it destroy it; it emits nothing of its own.
void TimedLook(engine::GameObject& object, const char* path, float seconds) {
    Looks::Apply(object, path);
    auto& timing = object.AddComponent<engine::ParticleSystem>();
    // The duration times a burst or muzzle effect. A released trail lasts for duration plus
    // lifetime, so a trail made with 0.3 stays 0.6 seconds after its projectile ends.
    timing.duration = seconds;
    timing.startLifetime = seconds;
    timing.loop = false;
    timing.emissionRate = 0;
}

engine::GameObject& AddTrail(engine::GameObject& head, const char* path) {
    engine::GameObject& trail = engine::Instantiate(path, &head.transform());
    // The head flies along its local forward, so a negative z puts the trail behind it.
    trail.transform().SetLocalPosition({0, 0, -TrailBehind});
    return trail;
}

void Body(engine::GameObject& object, bool gravity) {
    auto& body = object.AddComponent<engine::Rigidbody>();
    body.useGravity = gravity;
}

void Arrow(engine::GameObject& object, const char* path) {
    Looks::Apply(object, path);
    // A trigger reports contacts without pushing what it hits. The height is twice the radius,
    // which leaves no straight section and makes the capsule a sphere.
    auto& capsule = object.AddComponent<engine::CapsuleCollider>();
    capsule.isTrigger = true;
    capsule.radius = 0.05f;
    capsule.height = 0.1f;
    Body(object, true);
    object.AddComponent<SkillCarrier>();
    object.AddComponent<ArrowController>();
    AddTrail(object, P::ArrowTrail);
}

void Sphere(engine::GameObject& object, float radius) {
    auto& sphere = object.AddComponent<engine::SphereCollider>();
    sphere.isTrigger = true;
    sphere.radius = radius;
}

} // namespace

void RegisterProjectileTemplates(engine::Templates& templates) {
    // The lambdas copy the path pointer, which stays valid after the loop because it points to a
    // string literal.
    for (const char* path : {P::NormalArrow, P::ParalysisArrow, P::PoisonArrow, P::SleepArrow}) {
        RegisterWithBehaviour(templates, path,
                              [path](engine::GameObject& object) { Arrow(object, path); });
    }
    for (const char* path : {P::ArrowTrail, P::FireTrail, P::SparkTrail, P::CometTrail}) {
        RegisterWithBehaviour(
            templates, path, [path](engine::GameObject& object) { TimedLook(object, path, 0.3f); });
    }
    for (const char* path : {P::FireBurst, P::CometBurst, P::CometMuzzle}) {
        RegisterWithBehaviour(
            templates, path, [path](engine::GameObject& object) { TimedLook(object, path, 0.5f); });
    }
    RegisterWithBehaviour(templates, P::FireBall, [](engine::GameObject& object) {
        Looks::Apply(object, P::FireBall);
        Sphere(object, 0.2f);
        Body(object, false);
        object.AddComponent<SkillCarrier>();
        auto& mover = object.AddComponent<ProjectileShoot>();
        // With the mover's default lifetime of 6 seconds, a fireball that meets no ground ends
        // after about 48 units.
        mover.speed = 8;
        mover.hitTemplate = P::FireBurst;
        // Listing the trail with the mover lets it be detached on landing; as a plain child it
        // would vanish with the fireball.
        mover.trails.emplace_back(&AddTrail(object, P::FireTrail));
    });
    RegisterWithBehaviour(templates, P::ElectroShoot, [](engine::GameObject& object) {
        Looks::Apply(object, P::ElectroShoot);
        Sphere(object, 0.15f);
        Body(object, false);
        object.AddComponent<SkillCarrier>();
        auto& mover = object.AddComponent<ProjectileShoot>();
        mover.speed = 12;
        // The default rotateAmount of 45 degrees applies per physics step, so the spark rolls a
        // full turn in eight steps. No hit template is set, so its landing leaves no effect.
        mover.rotate = true;
        mover.trails.emplace_back(&AddTrail(object, P::SparkTrail));
    });
    RegisterWithBehaviour(templates, P::Thunder, [](engine::GameObject& object) {
        Looks::Apply(object, P::Thunder);
        // The bolt stands over the whole tile, from the floor to above a character's head.
        auto& column = object.AddComponent<engine::BoxCollider>();
        column.isTrigger = true;
        // The size is centred on the centre point, so a height of 3 around 1.5 reaches from 0 to 3
        // above the object's origin.
        column.size = {0.9f, 3, 0.9f};
        column.center = {0, 1.5f, 0};
        auto& body = object.AddComponent<engine::Rigidbody>();
        // Kinematic and without gravity, so the bolt stays where it is placed. It has no mover.
        body.isKinematic = true;
        body.useGravity = false;
        object.AddComponent<SkillCarrier>();
    });
    RegisterWithBehaviour(templates, P::Comet, [](engine::GameObject& object) {
        Looks::Apply(object, P::Comet);
        // Comets pass through one another.
        object.tag = "Bullet";
        Sphere(object, 0.25f);
        Body(object, false);
        object.AddComponent<SkillCarrier>();
        auto& mover = object.AddComponent<ReuseableProjectileMoveScript>();
        mover.speed = 9;
        // An accuracy of 95 becomes a spread of 1 - 0.95 = 0.05, the bound of the sideways offsets
        // drawn at launch.
        mover.accuracy = 95;
        mover.hitTemplate = P::CometBurst;
        mover.muzzleTemplate = P::CometMuzzle;
        // Given as paths, not as instances like the fireball's trail, because a comet is reused
        // and its trails are detached at the end of a flight. The mover makes new ones at the next
        // launch.
        mover.trailTemplates = {P::CometTrail};
        mover.lifetime = 3;
    });
    RegisterWithBehaviour(templates, P::CometRain, [](engine::GameObject& object) {
        object.AddComponent<SkillCarrier>();
        engine::GameObject& start = object.engine().CreateObject("Start", &object.transform());
        // Start and End are children with local positions, so they follow the rain object wherever
        // it is placed. They lie about 7.84 units apart, which a comet at speed 9 covers in about
        // 0.87 seconds, well within its lifetime of 3.
        start.transform().SetLocalPosition({-2.5f, 7, -2.5f});
        engine::GameObject& end = object.engine().CreateObject("End", &object.transform());
        end.transform().SetLocalPosition({0, 0, 0});
        auto& spawner = object.AddComponent<SpawnComet>();
        spawner.comet = P::Comet;
        spawner.startPoint = &start;
        spawner.endPoint = &end;
        spawner.delay = 0.2f;
        spawner.rateOfFire = 0.12f;
        spawner.radius = 0.7f;
        spawner.quantity = 4;
        spawner.waves = 2;
        // Long enough for the last comet to land.
        engine::Destroy(object, 6);
    });
    RegisterWithBehaviour(templates, P::Rock, [](engine::GameObject& object) {
        Looks::Apply(object, P::Rock);
        // Solid, so that it comes to rest on the floor; characters' colliders let it through.
        auto& box = object.AddComponent<engine::BoxCollider>();
        // isTrigger is not set here, unlike on the other projectiles, since a trigger would fall
        // through the floor.
        box.size = {0.4f, 0.4f, 0.4f};
        Body(object, true);
        object.AddComponent<SkillCarrier>();
        object.AddComponent<ReleasePoolObject>().releaseIn = 3;
    });
}

} // namespace vm
