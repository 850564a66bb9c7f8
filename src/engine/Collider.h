#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

#include <cstddef>
#include <cstdint>

namespace engine {

class PhysicsWorld;
class Rigidbody;

// A collider's volume in world space. Every shape stands upright on the x-z plane: a core (a
// point, or a rectangle turned about the vertical axis) over an interval of heights, grown by a
// radius. A box is a rectangle with radius 0, a sphere a point over one height, a capsule a
// point over a span of heights (its ends are round). Turns about other axes than the vertical
// one do not tilt a shape: the game's world lies on a tile grid.
struct ColliderShape {
    enum class Core { Point, Rect };
    Core core = Core::Point;
    float x = 0, z = 0;         // centre of the core in the x-z plane
    float yMin = 0, yMax = 0;   // heights the core spans
    float ux = 1, uz = 0;       // the rectangle's local x axis in the x-z plane (unit)
    float halfX = 0, halfZ = 0; // the rectangle's half extents along its own axes
    float radius = 0;

    // The rectangle's local z axis in the x-z plane.
    float vx() const { return -uz; }
    float vz() const { return ux; }
    Vector3 Centre() const { return {x, (yMin + yMax) * 0.5f, z}; }
    // An axis-aligned box around the shape.
    Vector3 BoundsMin() const;
    Vector3 BoundsMax() const;
    // The smallest extent across the shape, used to keep fast bodies from passing through.
    float Thickness() const;
    bool Contains(Vector3 point) const;
    ColliderShape Moved(Vector3 offset) const {
        ColliderShape s = *this;
        s.x += offset.x;
        s.yMin += offset.y;
        s.yMax += offset.y;
        s.z += offset.z;
        return s;
    }
};

// Turns the shape's rectangle to the heading of a rotation (its turn about the vertical axis).
void SetHeading(ColliderShape& shape, Quaternion rotation);

// A volume that takes part in contacts and ray casts while it is enabled on an active object.
// Its layer is its object's layer. A trigger reports contacts and lets everything through; a
// solid collider also stops moving bodies. A collider belongs to the rigid body on its object or
// on the nearest ancestor that has one; without one it is static (it may still be moved by code).
class Collider : public Component {
public:
    // The physics step reads colliders itself; they have nothing to do in the frame loop.
    Collider() { SkipFrameHooks(); }
    ~Collider() override;

    bool isTrigger = false;
    // Offset of the shape from the object's origin, in the object's local space.
    Vector3 center;

    // The rigid body this collider moves with, or none.
    Rigidbody* attachedRigidbody() const;
    // The world-space shape from the current transform.
    ColliderShape WorldShape() const;

    void OnEnable() final;
    void OnDisable() final;

protected:
    friend class PhysicsWorld;

    // The shape from the world position of `center`, the object's world rotation and its scale.
    virtual ColliderShape MakeShape(Vector3 worldCentre, Quaternion rotation,
                                    Vector3 scale) const = 0;

private:
    // A collider on a static object (GameObject::isStatic: it must not move, as a level's tiles
    // do not) is measured once each time it is enabled; a level has thousands of them.
    ColliderShape cachedShape_;
    Vector3 cachedMin_, cachedMax_;

    // The world's bookkeeping: the world it joined, its slot among the registered colliders,
    // the order in which it was registered, and where the world sorted it.
    PhysicsWorld* world_ = nullptr;
    enum class Place : std::uint8_t { None, Unsorted, Mover, Static };
    static constexpr std::size_t NoSlot = static_cast<std::size_t>(-1);
    std::size_t physicsSlot_ = NoSlot;
    std::uint64_t physicsSeq_ = 0;
    Place place_ = Place::None;
    std::size_t placeSlot_ = 0;                               // in the unsorted or the movers list
    int cellX0_ = 0, cellZ0_ = 0, cellX1_ = -1, cellZ1_ = -1; // a static's cells
    bool inLargeList_ = false;
    // The last query that met it; the last step that listed it, and its entry there.
    std::uint64_t seenStamp_ = 0;
    std::uint64_t entryStamp_ = 0;
    std::uint32_t entryIndex_ = 0;
};

class BoxCollider final : public Collider {
public:
    Vector3 size{1, 1, 1};

protected:
    ColliderShape MakeShape(Vector3 worldCentre, Quaternion rotation, Vector3 scale) const override;
};

class SphereCollider final : public Collider {
public:
    float radius = 0.5f;

protected:
    ColliderShape MakeShape(Vector3 worldCentre, Quaternion rotation, Vector3 scale) const override;
};

// Upright: `height` is the whole length from the bottom of the lower end to the top of the upper.
class CapsuleCollider final : public Collider {
public:
    float radius = 0.5f;
    float height = 2;

protected:
    ColliderShape MakeShape(Vector3 worldCentre, Quaternion rotation, Vector3 scale) const override;
};

} // namespace engine
