#include "engine/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Physics.h"
#include "engine/Rigidbody.h"

namespace engine {

namespace {
float ExtentX(const ColliderShape& s) {
    return s.core == ColliderShape::Core::Rect ? std::fabs(s.ux) * s.halfX + std::fabs(s.vx()) * s.halfZ : 0.0f;
}
float ExtentZ(const ColliderShape& s) {
    return s.core == ColliderShape::Core::Rect ? std::fabs(s.uz) * s.halfX + std::fabs(s.vz()) * s.halfZ : 0.0f;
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

Rigidbody* Collider::attachedRigidbody() const {
    for (const Transform* t = &transform(); t != nullptr; t = t->parent()) {
        if (auto* body = t->gameObject().GetComponent<Rigidbody>(); body != nullptr && body->enabled()) {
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
    Vector3 worldCentre = t.position() + rotation * Vector3::Scale(scale, center);
    return MakeShape(worldCentre, rotation, scale);
}

void Collider::OnEnable() { PhysicsWorld::Of(gameObject().engine()).Register(*this); }
void Collider::OnDisable() { PhysicsWorld::Of(gameObject().engine()).Unregister(*this); }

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
    // The heading alone: the box's local x axis flattened onto the ground.
    Vector3 right = rotation * Vector3::right();
    float len = std::sqrt(right.x * right.x + right.z * right.z);
    if (len < 1e-4f) {
        Vector3 forward = rotation * Vector3::forward();
        right = {forward.z, 0, -forward.x};
        len = std::sqrt(right.x * right.x + right.z * right.z);
    }
    if (len >= 1e-4f) {
        s.ux = right.x / len;
        s.uz = right.z / len;
    }
    return s;
}

ColliderShape SphereCollider::MakeShape(Vector3 c, Quaternion, Vector3 scale) const {
    ColliderShape s;
    s.x = c.x;
    s.z = c.z;
    s.yMin = s.yMax = c.y;
    s.radius = std::fabs(radius) * std::max({scale.x, scale.y, scale.z});
    return s;
}

ColliderShape CapsuleCollider::MakeShape(Vector3 c, Quaternion, Vector3 scale) const {
    ColliderShape s;
    s.x = c.x;
    s.z = c.z;
    s.radius = std::fabs(radius) * std::max(scale.x, scale.z);
    float half = std::max(0.0f, std::fabs(height) * scale.y * 0.5f - s.radius);
    s.yMin = c.y - half;
    s.yMax = c.y + half;
    return s;
}

} // namespace engine
