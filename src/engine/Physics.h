#pragma once

#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/Math.h"
#include "engine/Rigidbody.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <unordered_map>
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
        int body; // index into states_, or -1 for a collider no body carries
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
    struct Candidate {
        std::uint32_t a, b; // a comes first in the order of the sweep
    };
    // The static colliders (on static objects, carried by no body), by the cells of the x-z
    // plane their bounds cover; measured once each time they are enabled.
    class StaticGrid {
    public:
        static constexpr float CellSize = 2.0f;
        // A collider over more cells than this is kept in a list of its own.
        static constexpr int MaximumCells = 256;

        void Insert(Collider& collider);
        void Remove(Collider& collider);
        // Every collider whose bounds may meet the box, each once (`stamp` tells them apart
        // from the last query).
        template <class Visit>
        void Query(Vector3 min, Vector3 max, std::uint64_t stamp, Visit&& visit) const;
        // The colliders of the cells a ray crosses, nearest cells first, each once; `visit`
        // returns false to stop (a hit nearer than the next cell is final).
        template <class Visit>
        void Trace(Vector3 origin, Vector3 direction, float maxDistance, std::uint64_t stamp,
                   Visit&& visit) const;
        std::size_t size() const { return count_; }

    private:
        static std::uint64_t Key(int x, int z);
        static int Cell(float v);
        std::unordered_map<std::uint64_t, std::vector<Collider*>> cells_;
        std::vector<Collider*> large_;
        std::size_t count_ = 0;
    };

    static PairKey Key(std::uint64_t x, std::uint64_t y) {
        return x < y ? PairKey{x, y} : PairKey{y, x};
    }
    void Integrate(float step);
    // Sorts the colliders enabled since the last look into statics and movers.
    void SortNewColliders() const;
    void MakeStatic(Collider& collider) const;
    void MakeMover(Collider& collider) const;
    void Unplace(Collider& collider) const;
    // Which colliders the bodies carry, worked out again when bodies, colliders or the
    // hierarchy have changed.
    void LinkBodies();
    bool BuildEntries();
    void FindPairs();
    // Stops and separates a solid pair that touched after `reached` of the step's motion.
    void Resolve(Entry& a, Entry& b, float reached);
    void ShiftBody(int state, Vector3 offset);
    void Deliver(std::vector<Report>& reports);
    void ForgetPairsOf(std::uint64_t colliderId);
    bool Usable(const Collider& c, std::uint32_t layerMask) const;

    Engine& engine_;
    // Registered colliders and bodies; each knows its slot, so that leaving is one swap.
    // Their order of registration is Collider::physicsSeq_.
    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> bodies_;
    std::uint64_t nextColliderSeq_ = 1;
    float accumulator_ = 0;
    long long stepCount_ = 0;
    std::unordered_set<PairKey, PairHash> touching_;

    // Colliders not yet sorted, the colliders on objects that move (by code or by a body),
    // and the statics. Sorting is put off to the next step or query: a collider is often
    // enabled before its object is placed and marked static.
    mutable std::vector<Collider*> unsorted_;
    mutable std::vector<Collider*> movers_;
    mutable StaticGrid statics_;
    mutable std::uint64_t queryStamp_ = 0;
    std::uint64_t stepStamp_ = 0;

    // The colliders each body carries: (collider, body), as of the versions below.
    std::vector<std::pair<Collider*, Rigidbody*>> carried_;
    bool linksDirty_ = true;
    std::uint64_t linkedAtHierarchy_ = 0;

    // Scratch of a step, kept to spare allocations.
    std::vector<BodyState> states_;
    std::vector<std::vector<std::uint32_t>> bodyEntries_;
    std::vector<Entry> entries_;
    std::vector<Candidate> candidates_;
    std::vector<std::uint32_t> order_;
    std::vector<std::uint32_t> activeBodies_, activeOthers_;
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
