#pragma once

#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/Math.h"
#include "engine/Rigidbody.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <unordered_set>
#include <vector>

namespace engine {

// The first collider a ray met.
struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point;
    // Outward from the collider's surface at the point.
    Vector3 normal;
    float distance = 0;

    GameObject& gameObject() const { return collider->gameObject(); }
    Transform& transform() const { return collider->transform(); }
    Rigidbody* rigidbody() const { return collider->attachedRigidbody(); }
};

// How far apart two shapes are (negative: how deep they overlap), along `normal`, which points
// from the first toward the second; `point` lies between them, on the contact.
struct ShapeContact {
    float separation = 0;
    Vector3 normal{0, 1, 0};
    Vector3 point;
};
ShapeContact ComputeContact(const ColliderShape& a, const ColliderShape& b);
// The distance along a ray (origin, unit direction) to where it enters the shape, with the
// surface normal there; none when it misses.
std::optional<std::pair<float, Vector3>> IntersectRay(const ColliderShape& shape, Vector3 origin,
                                                      Vector3 direction);

// The physics of one engine: projectiles, falling pieces, taps and lines of sight on a tile grid.
// Bodies move in fixed steps of scaled time (slow motion slows them); each step calls the
// components' FixedUpdate, moves the bodies, stops and pushes out those that meet solid
// colliders, and then reports each pair that has come into contact since the last step, once:
// OnTriggerEnter when either collider is a trigger, OnCollisionEnter (with the contact point and
// the normal pointing toward the receiver) when both are solid and one body is dynamic. A pair
// reports again only after it has been apart. A contact needs a rigid body on at least one
// side; two static colliders never meet. Every report goes through Engine::SafeCall.
class PhysicsWorld final : public EngineSystem {
public:
    explicit PhysicsWorld(Engine& engine) : engine_(engine) {}
    // The world of an engine, made on first use.
    static PhysicsWorld& Of(Engine& engine);

    Vector3 gravity{0, -9.81f, 0};
    float fixedDeltaTime = 0.02f;
    // The most scaled time one frame may simulate; a longer frame loses the rest rather than
    // spending ever more steps catching up.
    float maximumDeltaTime = 1.0f / 3.0f;
    // Off: the engine's frames do not step the world; call Simulate yourself.
    bool autoSimulation = true;
    bool queriesHitTriggers = true;
    // Shapes closer than this count as touching, so that a body at rest keeps its contact.
    float contactOffset = 0.01f;
    // Share of the pressing impulse that sliding loses at a contact.
    float friction = 0.6f;

    // One step of `step` seconds.
    void Simulate(float step);
    long long StepCount() const { return stepCount_; }

    // The nearest collider on the mask that the ray enters within maxDistance; a collider that
    // contains the origin is skipped (a ray cast from inside a character passes out of it).
    std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance,
                                      std::uint32_t layerMask) const;
    // The colliders on the mask that overlap an upright box (turned by the heading of
    // `orientation`).
    std::vector<Collider*> OverlapBox(Vector3 center, Vector3 halfExtents, Quaternion orientation,
                                      std::uint32_t layerMask) const;

    std::size_t ColliderCount() const { return colliders_.size(); }
    std::size_t BodyCount() const { return bodies_.size(); }

    void Register(Collider& collider);
    void Unregister(Collider& collider);
    void Register(Rigidbody& body);
    void Unregister(Rigidbody& body);

    void PreUpdate(Engine& engine) override;
    void OnObjectDestroyed(GameObject& object) override;

private:
    struct PairKey {
        std::uint64_t a, b;
        bool operator==(const PairKey&) const = default;
    };
    struct PairHash {
        std::size_t operator()(const PairKey& k) const {
            return std::hash<std::uint64_t>()(k.a * 0x9E3779B97F4A7C15ull ^ k.b);
        }
    };
    struct BodyState {
        Rigidbody* body;
        Vector3 sweep; // how far the body moved in this step
        float reached; // the share of the sweep at which it stands now (a contact may stop it)
        bool dynamic;
    };
    struct Entry {
        Collider* collider;
        int body; // index into states_, or -1 for a static collider
        bool trigger;
        std::uint64_t id;
        ColliderShape shape;
        Vector3 min, max; // bounds over the whole move of the step
    };
    struct Report {
        Handle<Collider> a, b;
        bool trigger;
        Vector3 point;
        Vector3 normal; // from a toward b
    };

    static PairKey Key(std::uint64_t x, std::uint64_t y) {
        return x < y ? PairKey{x, y} : PairKey{y, x};
    }
    void Integrate(float step);
    void BuildEntries();
    void FindPairs();
    // Stops and separates a solid pair that touched after `reached` of the step's motion.
    void Resolve(Entry& a, Entry& b, float reached);
    void ShiftBody(int state, Vector3 offset);
    void Deliver(std::vector<Report>& reports);
    void ForgetPairsOf(std::uint64_t colliderId);
    bool Usable(const Collider& c, std::uint32_t layerMask) const;

    Engine& engine_;
    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> bodies_;
    float accumulator_ = 0;
    long long stepCount_ = 0;
    std::unordered_set<PairKey, PairHash> touching_;

    // Scratch of a step, kept to spare allocations.
    std::vector<BodyState> states_;
    std::vector<std::pair<const GameObject*, int>> bodyObjects_;
    std::vector<std::vector<std::uint32_t>> bodyEntries_;
    std::vector<Entry> entries_;
    // The static colliders at the head of entries_, and whether they must be listed again.
    std::size_t staticEntries_ = 0;
    bool staticsDirty_ = true;
    std::vector<std::uint32_t> order_;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> candidates_;
    std::unordered_set<PairKey, PairHash> nowTouching_;
};

// Shorthands on the world of the running engine.
class Physics {
public:
    static constexpr std::uint32_t AllLayers = 0xFFFFFFFFu;
    // Every layer but "Ignore Raycast" (2).
    static constexpr std::uint32_t DefaultRaycastLayers = ~(1u << 2);
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    static PhysicsWorld& World();
    static std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = Infinity,
                                             std::uint32_t layerMask = DefaultRaycastLayers);
    static std::optional<RaycastHit> Raycast(Vector3 origin, Vector3 direction,
                                             float maxDistance = Infinity,
                                             std::uint32_t layerMask = DefaultRaycastLayers);
    static std::vector<Collider*> OverlapBox(Vector3 center, Vector3 halfExtents,
                                             Quaternion orientation = Quaternion::identity(),
                                             std::uint32_t layerMask = AllLayers);
};

} // namespace engine
