/*
 * Gives colliders their world-space volume and enters them in the physics world while they are
 * enabled. WorldShape reads the transform and hands centre, rotation and absolute scale to the
 * MakeShape of the concrete class, which fills a ColliderShape. The bounds, thickness and
 * containment queries then work from that plain value alone, so a shape taken earlier does not
 * follow later moves of the object.
 */
#include "engine/Collider.h"

#include "engine/GameObject.h"
#include "engine/Physics.h"
#include "engine/Rigidbody.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Half the width along world x of the turned rectangle: each half extent counts by the x part of
// its axis. A 2 by 2 box turned 45 degrees gives 0.707 + 0.707, about 1.41. A point core adds
// nothing, so only the radius widens it.
float ExtentX(const ColliderShape& s) {
    return s.core == ColliderShape::Core::Rect
               ? std::fabs(s.ux) * s.halfX + std::fabs(s.vx()) * s.halfZ
               : 0.0f;
}
float ExtentZ(const ColliderShape& s) {
    return s.core == ColliderShape::Core::Rect
               ? std::fabs(s.uz) * s.halfX + std::fabs(s.vz()) * s.halfZ
               : 0.0f;
}
} // namespace

Vector3 ColliderShape::BoundsMin() const {
    return {x - ExtentX(*this) - radius, yMin - radius, z - ExtentZ(*this) - radius};
}

Vector3 ColliderShape::BoundsMax() const {
    return {x + ExtentX(*this) + radius, yMax + radius, z + ExtentZ(*this) + radius};
}

float ColliderShape::Thickness() const {
    if (core == Core::Rect) {
        return std::min({2 * halfX, 2 * halfZ, yMax - yMin}) + 2 * radius;
    }
    return 2 * radius;
}

// Measures the distance from the point to the core and compares squares, which avoids a root.
// Offsets within the core count as 0, so a box, with radius 0, holds just the points inside it or
// on its faces.
bool ColliderShape::Contains(Vector3 p) const {
    float dx = p.x - x;
    float dz = p.z - z;
    float hx = 0, hz = 0;
    if (core == Core::Rect) {
        float lx = dx * ux + dz * uz;
        float lz = dx * vx() + dz * vz();
        hx = std::max(0.0f, std::fabs(lx) - halfX);
        hz = std::max(0.0f, std::fabs(lz) - halfZ);
    } else {
        hx = dx;
        hz = dz;
    }
    float dy = p.y < yMin ? yMin - p.y : (p.y > yMax ? p.y - yMax : 0.0f);
    return hx * hx + hz * hz + dy * dy <= radius * radius;
}

void SetHeading(ColliderShape& s, Quaternion q) {
    if (q.x == 0 && q.y == 0 && q.z == 0) { // most tiles stand unturned
        s.ux = 1;
        s.uz = 0;
        return;
    }
    // The local x axis flattened onto the ground (the x and z of q x (1, 0, 0)); when it stands
    // upright, the local z axis turned a quarter instead.
    float rx = 1 - 2 * (q.y * q.y + q.z * q.z);
    float rz = 2 * (q.x * q.z - q.w * q.y);
    // Unturned, the local z axis is (0, 1) and the quarter turn gives (1, 0), the same heading the
    // x axis would have given.
    if (rx * rx + rz * rz < 1e-8f) {
        float fx = 2 * (q.x * q.z + q.w * q.y);
        float fz = 1 - 2 * (q.x * q.x + q.y * q.y);
        rx = fz;
        rz = -fx;
    }
    float len = std::sqrt(rx * rx + rz * rz);
    // The x and z axes of a unit rotation cannot both be upright, so the fallback below is reached
    // only by a quaternion far from unit length; it avoids a division by almost zero.
    if (len >= 1e-4f) {
        s.ux = rx / len;
        s.uz = rz / len;
    } else {
        s.ux = 1;
        s.uz = 0;
    }
}

Rigidbody* Collider::attachedRigidbody() const {
    for (const Transform* t = &transform(); t != nullptr; t = t->parent()) {
        // A disabled body does not end the search: the next enabled one further up takes the
        // collider.
        if (auto* body = t->gameObject().GetComponent<Rigidbody>();
            body != nullptr && body->enabled()) {
            return body;
        }
    }
    return nullptr;
}

ColliderShape Collider::WorldShape() const {
    const Transform& t = transform();
    Vector3 scale = t.lossyScale();
    scale = {std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
    Quaternion rotation = t.rotation();
    Vector3 worldCentre = t.position();
    if (center != Vector3::zero()) {
        worldCentre += rotation * Vector3::Scale(scale, center);
    }
    return MakeShape(worldCentre, rotation, scale);
}

Collider::~Collider() {
    // A collider leaves the world when it is disabled, which every destroyed one is first.
    if (physicsSlot_ != NoSlot) {
        if (world_ != nullptr) {
            world_->Unregister(*this);
        }
    }
}

void Collider::OnEnable() {
    world_ = &PhysicsWorld::Of(gameObject().engine());
    world_->Register(*this);
}
void Collider::OnDisable() {
    if (world_ != nullptr) {
        world_->Unregister(*this);
    }
}

ColliderShape BoxCollider::MakeShape(Vector3 c, Quaternion rotation, Vector3 scale) const {
    ColliderShape s;
    s.core = ColliderShape::Core::Rect;
    s.x = c.x;
    s.z = c.z;
    float halfY = std::fabs(size.y) * scale.y * 0.5f;
    s.yMin = c.y - halfY;
    s.yMax = c.y + halfY;
    s.halfX = std::fabs(size.x) * scale.x * 0.5f;
    s.halfZ = std::fabs(size.z) * scale.z * 0.5f;
    SetHeading(s, rotation);
    return s;
}

ColliderShape SphereCollider::MakeShape(Vector3 c, Quaternion, Vector3 scale) const {
    ColliderShape s;
    s.x = c.x;
    s.z = c.z;
    s.yMin = s.yMax = c.y;
    // A sphere stays round under uneven scale by taking the largest axis: radius 0.5 at scale (1,
    // 2, 1) becomes 1.
    s.radius = std::fabs(radius) * std::max({scale.x, scale.y, scale.z});
    return s;
}

ColliderShape CapsuleCollider::MakeShape(Vector3 c, Quaternion, Vector3 scale) const {
    ColliderShape s;
    s.x = c.x;
    s.z = c.z;
    s.radius = std::fabs(radius) * std::max(scale.x, scale.z);
    // The round ends are taken off the length: height 2 and radius 0.5 leave a core of half length
    // 0.5. A height below twice the radius clamps to 0, which makes a sphere.
    float half = std::max(0.0f, std::fabs(height) * scale.y * 0.5f - s.radius);
    s.yMin = c.y - half;
    s.yMax = c.y + half;
    return s;
}

} // namespace engine
