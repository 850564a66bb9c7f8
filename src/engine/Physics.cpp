#include "engine/Physics.h"

#include "engine/Broadcast.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

// ---------------------------------------------------------------------------------------------
// Geometry of upright shapes: a footprint in the x-z plane times an interval of heights, grown by
// a radius. The distance between two such cores splits into the distance of the footprints and
// the distance of the intervals, which keeps every test exact and short.

namespace {

struct V2 {
    float x, z;
};
V2 Sub(V2 a, V2 b) {
    return {a.x - b.x, a.z - b.z};
}
float Dot(V2 a, V2 b) {
    return a.x * b.x + a.z * b.z;
}
float LengthSq(V2 a) {
    return Dot(a, a);
}

V2 CoreCentre(const ColliderShape& s) {
    return {s.x, s.z};
}
// The footprint's own axes are taken to be of unit length and at right angles; the dot products
// below are distances only under that condition.
V2 AxisU(const ColliderShape& s) {
    return {s.ux, s.uz};
}
V2 AxisV(const ColliderShape& s) {
    return {s.vx(), s.vz()};
}

// The point of a footprint nearest to p.
V2 ClosestOnFootprint(const ColliderShape& s, V2 p) {
    if (s.core == ColliderShape::Core::Point) {
        return CoreCentre(s);
    }
    V2 d = Sub(p, CoreCentre(s));
    // The offset is measured along the footprint's axes and cut to its half sizes. With halfX 2, a
    // point 5 along u comes back at 2, and a point inside comes back as itself.
    float lx = std::clamp(Dot(d, AxisU(s)), -s.halfX, s.halfX);
    float lz = std::clamp(Dot(d, AxisV(s)), -s.halfZ, s.halfZ);
    return {s.x + lx * s.ux + lz * s.vx(), s.z + lx * s.uz + lz * s.vz()};
}

// The interval a footprint covers along a unit axis.
std::pair<float, float> Project(const ColliderShape& s, V2 axis) {
    float c = Dot(CoreCentre(s), axis);
    if (s.core == ColliderShape::Core::Point) {
        return {c, c};
    }
    // Each half size counts by how far its axis leans towards the given one. Halves of 2 and 1
    // seen at 45 degrees give about 1.41 + 0.71 = 2.12 either side of the centre.
    float r = s.halfX * std::fabs(Dot(AxisU(s), axis)) + s.halfZ * std::fabs(Dot(AxisV(s), axis));
    return {c - r, c + r};
}

void Corners(const ColliderShape& s, V2 out[4]) {
    V2 u = AxisU(s), v = AxisV(s);
    int i = 0;
    for (float sx : {-1.0f, 1.0f}) {
        for (float sz : {-1.0f, 1.0f}) {
            out[i++] = {s.x + sx * s.halfX * u.x + sz * s.halfZ * v.x,
                        s.z + sx * s.halfX * u.z + sz * s.halfZ * v.z};
        }
    }
}

// Separating axis test: two rectangles are apart exactly when their intervals are disjoint along
// one of their four edge directions. The comparisons are strict, so touching edges count as
// overlap.
bool RectsOverlap(const ColliderShape& a, const ColliderShape& b) {
    for (V2 axis : {AxisU(a), AxisV(a), AxisU(b), AxisV(b)}) {
        auto [a0, a1] = Project(a, axis);
        auto [b0, b1] = Project(b, axis);
        if (a1 < b0 || b1 < a0) {
            return false;
        }
    }
    return true;
}

// The nearest points of two footprints; a common point when they overlap.
void ClosestFootprints(const ColliderShape& a, const ColliderShape& b, V2& pa, V2& pb) {
    using Core = ColliderShape::Core;
    // A point core has a single candidate, its centre, so one projection onto the other footprint
    // settles it.
    if (a.core == Core::Point) {
        pa = CoreCentre(a);
        pb = ClosestOnFootprint(b, pa);
        return;
    }
    if (b.core == Core::Point) {
        pb = CoreCentre(b);
        pa = ClosestOnFootprint(a, pb);
        return;
    }
    if (RectsOverlap(a, b)) {
        Vector3 lo = a.BoundsMin(), hi = a.BoundsMax();
        Vector3 blo = b.BoundsMin(), bhi = b.BoundsMax();
        // Giving both the same point makes the horizontal distance zero, which is what
        // ComputeContact needs. It is the middle of the shared axis-aligned bounds, so its place
        // is approximate for turned rectangles.
        pa = pb = {(std::max(lo.x, blo.x) + std::min(hi.x, bhi.x)) * 0.5f,
                   (std::max(lo.z, blo.z) + std::min(hi.z, bhi.z)) * 0.5f};
        return;
    }
    // Apart: the nearest points lie at a corner of one of them.
    float best = std::numeric_limits<float>::infinity();
    // Corners of a are tried against b and then corners of b against a, because the nearest corner
    // may belong to either. The infinite start makes the first try set both output points.
    V2 corners[4];
    Corners(a, corners);
    for (V2 c : corners) {
        V2 q = ClosestOnFootprint(b, c);
        if (float d = LengthSq(Sub(q, c)); d < best) {
            best = d;
            pa = c;
            pb = q;
        }
    }
    Corners(b, corners);
    for (V2 c : corners) {
        V2 q = ClosestOnFootprint(a, c);
        if (float d = LengthSq(Sub(q, c)); d < best) {
            best = d;
            pa = q;
            pb = c;
        }
    }
}

Vector3 OverlapCentre(const ColliderShape& a, const ColliderShape& b) {
    Vector3 lo = a.BoundsMin(), hi = a.BoundsMax();
    Vector3 blo = b.BoundsMin(), bhi = b.BoundsMax();
    return {(std::max(lo.x, blo.x) + std::min(hi.x, bhi.x)) * 0.5f,
            (std::max(lo.y, blo.y) + std::min(hi.y, bhi.y)) * 0.5f,
            (std::max(lo.z, blo.z) + std::min(hi.z, bhi.z)) * 0.5f};
}

} // namespace

ShapeContact ComputeContact(const ColliderShape& a, const ColliderShape& b) {
    V2 pa, pb;
    ClosestFootprints(a, b, pa, pb);
    float ya, yb;
    if (b.yMin > a.yMax) {
        ya = a.yMax;
        yb = b.yMin;
    } else if (a.yMin > b.yMax) {
        ya = a.yMin;
        yb = b.yMax;
    } else {
        // The heights overlap, so both points take the middle of the shared interval and add
        // nothing to the distance.
        ya = yb = (std::max(a.yMin, b.yMin) + std::min(a.yMax, b.yMax)) * 0.5f;
    }
    Vector3 A{pa.x, ya, pa.z};
    Vector3 B{pb.x, yb, pb.z};
    Vector3 d = B - A;
    float dist = d.magnitude();
    ShapeContact contact;
    // Below this distance the direction between the points is mostly rounding error, so the branch
    // further down picks a normal instead.
    if (dist > 1e-6f) {
        contact.normal = d / dist;
        contact.separation = dist - a.radius - b.radius;
        // Midway between the two surfaces, found by stepping from each core point by its radius.
        contact.point = ((A + contact.normal * a.radius) + (B - contact.normal * b.radius)) * 0.5f;
        return contact;
    }
    // The cores meet: push out along the axis of least depth, upward when it is a tie.
    const float rr = a.radius + b.radius;
    // How far b must rise for its underside to clear the top of a: with a.yMax 1, b.yMin 0.9 and
    // no radii, 0.1.
    float best = (a.yMax - b.yMin) + rr;
    Vector3 normal = Vector3::up();
    // Another direction must be better by a clear margin, so rounding cannot turn a tie into a
    // sideways push.
    if (float down = (b.yMax - a.yMin) + rr; down < best - 1e-6f) {
        best = down;
        normal = Vector3::down();
    }
    V2 axes[4];
    int count = 0;
    if (a.core == ColliderShape::Core::Rect) {
        axes[count++] = AxisU(a);
        axes[count++] = AxisV(a);
    }
    if (b.core == ColliderShape::Core::Rect) {
        axes[count++] = AxisU(b);
        axes[count++] = AxisV(b);
    }
    // Two point cores bring no axes of their own. Their centres practically coincide here, so any
    // horizontal direction serves.
    if (count == 0) {
        axes[count++] = {1, 0};
    }
    for (int i = 0; i < count; ++i) {
        const V2 axis = axes[i];
        auto [a0, a1] = Project(a, axis);
        auto [b0, b1] = Project(b, axis);
        // Moving b along the axis has to carry its near end past a's far end; the second test does
        // the same in the opposite direction.
        if (float plus = (a1 - b0) + rr; plus < best - 1e-6f) {
            best = plus;
            normal = {axis.x, 0, axis.z};
        }
        if (float minus = (b1 - a0) + rr; minus < best - 1e-6f) {
            best = minus;
            normal = {-axis.x, 0, -axis.z};
        }
    }
    contact.separation = -best;
    contact.normal = normal;
    contact.point = OverlapCentre(a, b);
    return contact;
}

// Gives the distance along d and the outward normal of the surface hit. The direction must have
// unit length, since the formula for the round ends leaves out its squared length; Raycast
// normalises it beforehand.
std::optional<std::pair<float, Vector3>> IntersectRay(const ColliderShape& s, Vector3 o,
                                                      Vector3 d) {
    if (s.core == ColliderShape::Core::Rect) {
        const float cy = (s.yMin + s.yMax) * 0.5f;
        const float half[3] = {s.halfX, (s.yMax - s.yMin) * 0.5f, s.halfZ};
        const float rx = o.x - s.x, ry = o.y - cy, rz = o.z - s.z;
        // The ray is turned into the box's own frame, where each face is a constant coordinate.
        // Turning keeps lengths, so the distances found there hold in the world too.
        const float lo[3] = {rx * s.ux + rz * s.uz, ry, rx * s.vx() + rz * s.vz()};
        const float ld[3] = {d.x * s.ux + d.z * s.uz, d.y, d.x * s.vx() + d.z * s.vz()};
        float tEnter = -std::numeric_limits<float>::infinity();
        float tExit = std::numeric_limits<float>::infinity();
        int axis = -1;
        float sign = 1;
        for (int i = 0; i < 3; ++i) {
            // A ray parallel to a pair of faces either misses the box entirely or is never limited
            // by them. Handling it here also avoids a division by nearly zero.
            if (std::fabs(ld[i]) < 1e-9f) {
                if (std::fabs(lo[i]) > half[i]) {
                    return std::nullopt;
                }
                continue;
            }
            // Where the ray crosses the two faces of this axis. From -3 with direction 1 and half
            // size 1, it enters at 2 and leaves at 4.
            float t1 = (-half[i] - lo[i]) / ld[i];
            float t2 = (half[i] - lo[i]) / ld[i];
            if (t1 > t2) {
                std::swap(t1, t2);
            }
            // The ray is inside the box once it has passed the last of the three entries, so the
            // latest one gives the hit and its axis gives the normal.
            if (t1 > tEnter) {
                tEnter = t1;
                axis = i;
                // Travelling in the positive direction means entering through the negative face,
                // so the normal opposes the movement.
                sign = ld[i] > 0 ? -1.0f : 1.0f;
            }
            tExit = std::min(tExit, t2);
        }
        // No hit if the direction was zero along every axis, if the ray leaves one pair of faces
        // before entering another, or if the entry lies behind the origin.
        if (axis < 0 || tEnter > tExit || tEnter < 0) {
            return std::nullopt;
        }
        Vector3 n = axis == 0   ? Vector3{s.ux, 0, s.uz}
                    : axis == 1 ? Vector3{0, 1, 0}
                                : Vector3{s.vx(), 0, s.vz()};
        return std::make_pair(tEnter, n * sign);
    }
    // An upright capsule (a sphere when its span is empty): the side of its cylinder, then its
    // ends.
    const float r = s.radius;
    float best = std::numeric_limits<float>::infinity();
    Vector3 bestNormal;
    const float mx = o.x - s.x, mz = o.z - s.z;
    const float a = d.x * d.x + d.z * d.z;
    // A vertical ray cannot enter through the side, and a sphere has none; both leave the work to
    // the ends.
    if (a > 1e-12f && s.yMax > s.yMin) {
        float b = mx * d.x + mz * d.z;
        float c = mx * mx + mz * mz - r * r;
        // The quadratic is a*t*t + 2*b*t + c = 0, so the usual factors of 2 and 4 cancel out. A
        // negative value means the ray passes the cylinder by.
        float disc = b * b - a * c;
        if (disc >= 0) {
            float t = (-b - std::sqrt(disc)) / a;
            float y = o.y + t * d.y;
            // The formula is for an endless cylinder, so a hit beyond the span is dropped and left
            // to the round ends.
            if (t >= 0 && y >= s.yMin && y <= s.yMax) {
                best = t;
                // The hit lies r away from the vertical axis, so dividing by r gives unit length
                // without a square root.
                bestNormal = Vector3{mx + t * d.x, 0, mz + t * d.z} / r;
            }
        }
    }
    // For a sphere both heights are equal, and the second pass changes nothing because it finds no
    // smaller distance.
    for (float cy : {s.yMin, s.yMax}) {
        Vector3 m{mx, o.y - cy, mz};
        float b = Vector3::Dot(m, d);
        float c = m.sqrMagnitude() - r * r;
        float disc = b * b - c;
        if (disc < 0) {
            continue;
        }
        float t = -b - std::sqrt(disc);
        if (t >= 0 && t < best) {
            Vector3 hit = o + d * t;
            // Only the round end itself: the part of the sphere inside the span belongs to the
            // side.
            if ((cy == s.yMin && hit.y <= s.yMin) || (cy == s.yMax && hit.y >= s.yMax) ||
                s.yMax <= s.yMin) {
                best = t;
                bestNormal = (hit - Vector3{s.x, cy, s.z}) / r;
            }
        }
    }
    // Still infinite means that neither the side nor an end was hit.
    if (!std::isfinite(best)) {
        return std::nullopt;
    }
    return std::make_pair(best, bestNormal);
}

// ---------------------------------------------------------------------------------------------
// The world

PhysicsWorld& PhysicsWorld::Of(Engine& engine) {
    if (auto* world = engine.GetSystem<PhysicsWorld>()) {
        return *world;
    }
    // Created on first use and handed to the engine, so code that asks for the world gets one
    // without any setup.
    return engine.AddSystem(std::make_unique<PhysicsWorld>(engine));
}

// --- the static grid ---------------------------------------------------------------------------

namespace {
// Bounds are grown by this before they are put into cells, so that a point on a collider's
// surface computed with rounding still falls in one of its cells.
constexpr float CellMargin = 1e-3f;
} // namespace

std::uint64_t PhysicsWorld::StaticGrid::Key(int x, int z) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) |
           static_cast<std::uint32_t>(z);
}

int PhysicsWorld::StaticGrid::Cell(float v) {
    const float cell = std::floor(v / CellSize);
    // Far outside any level: clamped, so that the cell numbers stay in range.
    return static_cast<int>(std::clamp(cell, -1.0e9f, 1.0e9f));
}

void PhysicsWorld::StaticGrid::Insert(Collider& c) {
    const int x0 = Cell(c.cachedMin_.x - CellMargin), x1 = Cell(c.cachedMax_.x + CellMargin);
    const int z0 = Cell(c.cachedMin_.z - CellMargin), z1 = Cell(c.cachedMax_.z + CellMargin);
    ++count_;
    const long long cells =
        (static_cast<long long>(x1) - x0 + 1) * (static_cast<long long>(z1) - z0 + 1);
    if (!std::isfinite(c.cachedMin_.x) || !std::isfinite(c.cachedMax_.x) ||
        !std::isfinite(c.cachedMin_.z) || !std::isfinite(c.cachedMax_.z) || cells > MaximumCells) {
        c.inLargeList_ = true;
        large_.push_back(&c);
        return;
    }
    c.inLargeList_ = false;
    c.cellX0_ = x0;
    c.cellX1_ = x1;
    c.cellZ0_ = z0;
    c.cellZ1_ = z1;
    for (int x = x0; x <= x1; ++x) {
        for (int z = z0; z <= z1; ++z) {
            cells_[Key(x, z)].push_back(&c);
        }
    }
}

void PhysicsWorld::StaticGrid::Remove(Collider& c) {
    auto drop = [&c](std::vector<Collider*>& list) {
        auto it = std::find(list.begin(), list.end(), &c);
        if (it != list.end()) {
            *it = list.back();
            list.pop_back();
        }
    };
    --count_;
    if (c.inLargeList_) {
        drop(large_);
        c.inLargeList_ = false;
        return;
    }
    for (int x = c.cellX0_; x <= c.cellX1_; ++x) {
        for (int z = c.cellZ0_; z <= c.cellZ1_; ++z) {
            auto it = cells_.find(Key(x, z));
            if (it != cells_.end()) {
                drop(it->second);
                if (it->second.empty()) {
                    cells_.erase(it);
                }
            }
        }
    }
}

template <class Visit>
void PhysicsWorld::StaticGrid::Query(Vector3 min, Vector3 max, std::uint64_t stamp,
                                     Visit&& visit) const {
    auto once = [&](Collider* c) {
        if (c->seenStamp_ != stamp) {
            c->seenStamp_ = stamp;
            visit(*c);
        }
    };
    for (Collider* c : large_) {
        once(c);
    }
    if (cells_.empty()) {
        return;
    }
    const int x0 = Cell(min.x - CellMargin), x1 = Cell(max.x + CellMargin);
    const int z0 = Cell(min.z - CellMargin), z1 = Cell(max.z + CellMargin);
    const long long cells =
        (static_cast<long long>(x1) - x0 + 1) * (static_cast<long long>(z1) - z0 + 1);
    if (cells > static_cast<long long>(cells_.size())) {
        // A box larger than the level: every occupied cell.
        for (const auto& [key, list] : cells_) {
            for (Collider* c : list) {
                once(c);
            }
        }
        return;
    }
    for (int x = x0; x <= x1; ++x) {
        for (int z = z0; z <= z1; ++z) {
            auto it = cells_.find(Key(x, z));
            if (it != cells_.end()) {
                for (Collider* c : it->second) {
                    once(c);
                }
            }
        }
    }
}

template <class Visit>
void PhysicsWorld::StaticGrid::Trace(Vector3 o, Vector3 d, float maxDistance, std::uint64_t stamp,
                                     Visit&& visit) const {
    // `visit` returns the distance of the nearest hit so far; a cell that begins beyond it has
    // nothing nearer (every point of a collider lies in one of its cells).
    float nearest = std::numeric_limits<float>::infinity();
    auto once = [&](Collider* c) {
        if (c->seenStamp_ != stamp) {
            c->seenStamp_ = stamp;
            nearest = visit(*c);
        }
    };
    for (Collider* c : large_) {
        once(c);
    }
    if (cells_.empty()) {
        return;
    }
    int x = Cell(o.x), z = Cell(o.z);
    const bool still = std::fabs(d.x) < 1e-12f && std::fabs(d.z) < 1e-12f;
    if (still) {
        if (auto it = cells_.find(Key(x, z)); it != cells_.end()) {
            for (Collider* c : it->second) {
                once(c);
            }
        }
        return;
    }
    // Walk cell by cell (the cells a line crosses, in order); stop once the ray is past its
    // length or has left every occupied cell behind it, which a count of cells bounds.
    const int stepX = d.x > 0 ? 1 : (d.x < 0 ? -1 : 0);
    const int stepZ = d.z > 0 ? 1 : (d.z < 0 ? -1 : 0);
    auto firstCrossing = [](float origin, float dir, int cell, int step) {
        if (step == 0) {
            return std::numeric_limits<float>::infinity();
        }
        const float boundary = static_cast<float>(step > 0 ? cell + 1 : cell) * CellSize;
        return (boundary - origin) / dir;
    };
    float tX = firstCrossing(o.x, d.x, x, stepX);
    float tZ = firstCrossing(o.z, d.z, z, stepZ);
    const float dtX =
        stepX != 0 ? CellSize / std::fabs(d.x) : std::numeric_limits<float>::infinity();
    const float dtZ =
        stepZ != 0 ? CellSize / std::fabs(d.z) : std::numeric_limits<float>::infinity();
    // Beyond the cells of the level the ray finds nothing: bound the walk by them.
    int minX = std::numeric_limits<int>::max(), maxX = std::numeric_limits<int>::min();
    int minZ = minX, maxZ = maxX;
    for (const auto& [key, list] : cells_) {
        const int kx = static_cast<int>(static_cast<std::uint32_t>(key >> 32));
        const int kz = static_cast<int>(static_cast<std::uint32_t>(key & 0xFFFFFFFFu));
        minX = std::min(minX, kx);
        maxX = std::max(maxX, kx);
        minZ = std::min(minZ, kz);
        maxZ = std::max(maxZ, kz);
    }
    float tEnter = 0;
    for (;;) {
        if (tEnter > maxDistance || tEnter > nearest) {
            return;
        }
        if ((stepX > 0 && x > maxX) || (stepX < 0 && x < minX) || (stepZ > 0 && z > maxZ) ||
            (stepZ < 0 && z < minZ) || (stepX == 0 && (x < minX || x > maxX)) ||
            (stepZ == 0 && (z < minZ || z > maxZ))) {
            return; // moving away from every occupied cell
        }
        if (auto it = cells_.find(Key(x, z)); it != cells_.end()) {
            for (Collider* c : it->second) {
                once(c);
            }
        }
        if (tX < tZ) {
            tEnter = tX;
            tX += dtX;
            x += stepX;
        } else {
            tEnter = tZ;
            tZ += dtZ;
            z += stepZ;
        }
    }
}

// --- registration ------------------------------------------------------------------------------

void PhysicsWorld::Register(Collider& collider) {
    if (collider.physicsSlot_ != Collider::NoSlot) {
        return;
    }
    collider.physicsSlot_ = colliders_.size();
    collider.physicsSeq_ = nextColliderSeq_++;
    colliders_.push_back(&collider);
    collider.place_ = Collider::Place::Unsorted;
    collider.placeSlot_ = unsorted_.size();
    unsorted_.push_back(&collider);
    linksDirty_ = true;
}

void PhysicsWorld::Unplace(Collider& c) const {
    auto drop = [&c](std::vector<Collider*>& list) {
        Collider* last = list.back();
        list[c.placeSlot_] = last;
        last->placeSlot_ = c.placeSlot_;
        list.pop_back();
    };
    switch (c.place_) {
    case Collider::Place::Unsorted:
        drop(unsorted_);
        break;
    case Collider::Place::Mover:
        drop(movers_);
        break;
    case Collider::Place::Static:
        statics_.Remove(c);
        break;
    case Collider::Place::None:
        break;
    }
    c.place_ = Collider::Place::None;
}

void PhysicsWorld::Unregister(Collider& collider) {
    if (collider.physicsSlot_ == Collider::NoSlot) {
        return;
    }
    Collider* last = colliders_.back();
    colliders_[collider.physicsSlot_] = last;
    last->physicsSlot_ = collider.physicsSlot_;
    colliders_.pop_back();
    collider.physicsSlot_ = Collider::NoSlot;
    Unplace(collider);
    ForgetPairsOf(collider.GetInstanceID());
    linksDirty_ = true;
}

void PhysicsWorld::Register(Rigidbody& body) {
    if (body.physicsSlot_ == static_cast<std::size_t>(-1)) {
        body.physicsSlot_ = bodies_.size();
        bodies_.push_back(&body);
    }
    linksDirty_ = true;
}

void PhysicsWorld::Unregister(Rigidbody& body) {
    if (body.physicsSlot_ != static_cast<std::size_t>(-1)) {
        // Bodies move each on its own: their order does not matter.
        Rigidbody* last = bodies_.back();
        bodies_[body.physicsSlot_] = last;
        last->physicsSlot_ = body.physicsSlot_;
        bodies_.pop_back();
        body.physicsSlot_ = static_cast<std::size_t>(-1);
    }
    body.carriesColliders_ = false;
    linksDirty_ = true;
}

void PhysicsWorld::ForgetPairsOf(std::uint64_t id) {
    if (touching_.empty()) {
        return;
    }
    std::erase_if(touching_, [id](const PairKey& k) { return k.a == id || k.b == id; });
}

void PhysicsWorld::MakeStatic(Collider& c) const {
    c.cachedShape_ = c.WorldShape();
    c.cachedMin_ = c.cachedShape_.BoundsMin();
    c.cachedMax_ = c.cachedShape_.BoundsMax();
    c.place_ = Collider::Place::Static;
    statics_.Insert(c);
}

void PhysicsWorld::MakeMover(Collider& c) const {
    c.place_ = Collider::Place::Mover;
    c.placeSlot_ = movers_.size();
    movers_.push_back(&c);
}

void PhysicsWorld::SortNewColliders() const {
    // In the order they came, so that the lists do not depend on how they were sorted.
    std::sort(unsorted_.begin(), unsorted_.end(),
              [](const Collider* a, const Collider* b) { return a->physicsSeq_ < b->physicsSeq_; });
    for (Collider* c : unsorted_) {
        if (c->gameObject().isStatic && c->attachedRigidbody() == nullptr) {
            MakeStatic(*c);
        } else {
            MakeMover(*c);
        }
    }
    unsorted_.clear();
}

// Spends frame time in equal steps so that the simulation does not depend on the frame rate. With
// steps of 0.02, a frame of 0.05 runs two and keeps 0.01 for the next frame.
void PhysicsWorld::PreUpdate(Engine& engine) {
    // Written as a negation so that a NaN step length is refused along with zero and negative
    // ones, which would keep the loop from advancing.
    if (!autoSimulation || !(fixedDeltaTime > 0)) {
        return;
    }
    // A long stall counts as maximumDeltaTime at most, so the game does not try to catch up on all
    // of it at once.
    accumulator_ += std::min(engine.clock().deltaTime, maximumDeltaTime);
    // A tolerance, so that sums of frame times that should make a whole step do.
    for (int steps = 0; accumulator_ + 1e-6f >= fixedDeltaTime; ++steps) {
        // Bounds the work of one frame; the time still owed is discarded, not carried over.
        if (steps >= 64) {
            accumulator_ = 0;
            break;
        }
        accumulator_ -= fixedDeltaTime;
        Simulate(fixedDeltaTime);
    }
    // The tolerance can leave the remainder a hair below zero.
    accumulator_ = std::max(0.0f, accumulator_);
}

void PhysicsWorld::Integrate(float dt) {
    states_.clear();
    for (Rigidbody* body : bodies_) {
        body->stepState_ = -1;
        if (!body->isActiveAndEnabled()) {
            continue;
        }
        const bool dynamic = !body->isKinematic;
        if (!dynamic && !body->pendingMove_) {
            // A kinematic body left alone does not move; it takes part only through its
            // colliders (the pieces of an unbroken barrel carry none).
            body->pendingAcceleration_ = {};
            if (body->carriesColliders_) {
                body->stepState_ = static_cast<int>(states_.size());
                states_.push_back({body, Vector3::zero(), 1.0f, false});
            }
            continue;
        }
        Vector3 start = body->position();
        Vector3 move;
        if (body->pendingMove_) {
            move = *body->pendingMove_ - start;
            body->pendingMove_.reset();
        }
        if (dynamic) {
            if (body->useGravity) {
                body->velocity += gravity * dt;
            }
            body->velocity += body->pendingAcceleration_ * dt;
            body->velocity *= Mathf::Clamp01(1.0f - body->drag * dt);
            body->angularVelocity *= Mathf::Clamp01(1.0f - body->angularDrag * dt);
            move += body->velocity * dt;
            float spin = body->angularVelocity.magnitude() * dt;
            if (spin > 1e-9f) {
                Quaternion turn = Quaternion::AngleAxis(spin * Mathf::Rad2Deg,
                                                        body->angularVelocity.normalized());
                body->SetRotation(turn * body->rotation());
            }
        }
        body->pendingAcceleration_ = {};
        if (move != Vector3::zero()) {
            body->transform().SetPosition(start + move);
        }
        body->stepState_ = static_cast<int>(states_.size());
        states_.push_back({body, move, 1.0f, dynamic});
    }
}

void PhysicsWorld::LinkBodies() {
    if (!linksDirty_ && linkedAtHierarchy_ == Transform::HierarchyChanges()) {
        return;
    }
    linksDirty_ = false;
    linkedAtHierarchy_ = Transform::HierarchyChanges();
    carried_.clear();
    // From each body down its subtree: a collider belongs to the nearest body above it, so an
    // object with a body of its own (not the one walked from) is left to that body.
    std::vector<GameObject*> stack;
    for (Rigidbody* body : bodies_) {
        body->carriesColliders_ = false;
        GameObject& top = body->gameObject();
        if (top.components().size() == 1 && top.transform().childCount() == 0) {
            continue; // a body alone on its object carries nothing
        }
        stack.assign(1, &top);
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            if (o != &top) {
                bool ownBody = false;
                for (const auto& c : o->components()) {
                    if (auto* other = dynamic_cast<Rigidbody*>(c.get());
                        other != nullptr && other->physicsSlot_ != static_cast<std::size_t>(-1)) {
                        ownBody = true;
                        break;
                    }
                }
                if (ownBody) {
                    continue;
                }
            }
            for (const auto& c : o->components()) {
                auto* collider = dynamic_cast<Collider*>(c.get());
                if (collider == nullptr || collider->physicsSlot_ == Collider::NoSlot) {
                    continue;
                }
                if (collider->place_ == Collider::Place::Static) {
                    // A body came to carry it: it moves now.
                    Unplace(*collider);
                    MakeMover(*collider);
                }
                carried_.emplace_back(collider, body);
                body->carriesColliders_ = true;
            }
            for (Transform* child : o->transform().children()) {
                stack.push_back(&child->gameObject());
            }
        }
    }
    // In the order the colliders came, as the rest of the step goes.
    std::sort(carried_.begin(), carried_.end(), [](const auto& x, const auto& y) {
        return x.first->physicsSeq_ < y.first->physicsSeq_;
    });
}

bool PhysicsWorld::BuildEntries() {
    entries_.clear();
    if (bodyEntries_.size() < states_.size()) {
        bodyEntries_.resize(states_.size());
    }
    for (std::size_t i = 0; i < states_.size(); ++i) {
        bodyEntries_[i].clear();
    }
    stepStamp_ = ++queryStamp_;
    for (auto [c, body] : carried_) {
        if (body->stepState_ < 0 || !c->isActiveAndEnabled()) {
            continue;
        }
        const int state = body->stepState_;
        if (!body->detectCollisions) {
            continue;
        }
        c->entryStamp_ = stepStamp_;
        c->entryIndex_ = static_cast<std::uint32_t>(entries_.size());
        Entry e{c, state, c->isTrigger, c->GetInstanceID(), c->WorldShape(), {}, {}};
        e.min = e.shape.BoundsMin();
        e.max = e.shape.BoundsMax();
        const Vector3 sweep = states_[static_cast<std::size_t>(state)].sweep;
        e.min = {std::min(e.min.x, e.min.x - sweep.x), std::min(e.min.y, e.min.y - sweep.y),
                 std::min(e.min.z, e.min.z - sweep.z)};
        e.max = {std::max(e.max.x, e.max.x - sweep.x), std::max(e.max.y, e.max.y - sweep.y),
                 std::max(e.max.z, e.max.z - sweep.z)};
        bodyEntries_[static_cast<std::size_t>(state)].push_back(
            static_cast<std::uint32_t>(entries_.size()));
        entries_.push_back(e);
    }
    if (entries_.empty()) {
        return false;
    }
    // The colliders no body carries, as they stand now. One marked static since it was sorted
    // is listed with the statics from the next step.
    for (std::size_t i = 0; i < movers_.size(); ++i) {
        Collider* c = movers_[i];
        if (c->entryStamp_ == stepStamp_ || !c->isActiveAndEnabled()) {
            continue;
        }
        if (c->gameObject().isStatic && c->attachedRigidbody() == nullptr) {
            Unplace(*c);
            c->place_ = Collider::Place::Unsorted;
            c->placeSlot_ = unsorted_.size();
            unsorted_.push_back(c);
            --i; // the last mover took its slot
        }
        c->entryStamp_ = stepStamp_;
        c->entryIndex_ = static_cast<std::uint32_t>(entries_.size());
        Entry e{c, -1, c->isTrigger, c->GetInstanceID(), c->WorldShape(), {}, {}};
        e.min = e.shape.BoundsMin();
        e.max = e.shape.BoundsMax();
        entries_.push_back(e);
    }
    return true;
}

void PhysicsWorld::FindPairs() {
    // A pair needs a body, and its bounds (grown by the contact offset) must meet. The pairs
    // come in the order of a sweep along x over every collider: by the later of the two in
    // that order (least x of the bounds, then the order the colliders came), a body's pairs
    // with colliders no body carries before those with other bodies, then by the earlier one.
    candidates_.clear();
    const float pad = contactOffset;
    auto meet = [pad](const Entry& a, const Entry& b) {
        return a.min.x <= b.max.x + pad && b.min.x <= a.max.x + pad && a.min.y <= b.max.y + pad &&
               b.min.y <= a.max.y + pad && a.min.z <= b.max.z + pad && b.min.z <= a.max.z + pad;
    };
    auto seq = [this](std::uint32_t i) {
        return entries_[i].collider->physicsSeq_;
    };
    auto before = [&](std::uint32_t i, std::uint32_t j) {
        const float xi = entries_[i].min.x, xj = entries_[j].min.x;
        return xi != xj ? xi < xj : seq(i) < seq(j);
    };
    auto add = [&](std::uint32_t i, std::uint32_t j) {
        candidates_.push_back(before(i, j) ? Candidate{i, j} : Candidate{j, i});
    };
    std::size_t bodies = 0;
    while (bodies < entries_.size() && entries_[bodies].body >= 0) {
        ++bodies;
    }
    // The colliders that move (carried or not) are swept along x. From step to step little
    // moves, so last step's order is nearly right and insertion sort mends it in about linear
    // time; when the list changed, a full sort. The order is total, so either gives the same.
    const std::size_t moving = entries_.size();
    auto byX = [&](std::uint32_t i, std::uint32_t j) {
        return before(i, j);
    };
    bool sorted = false;
    if (order_.size() == moving) {
        const std::size_t budget = 16 * moving + 64;
        std::size_t moves = 0;
        sorted = true;
        for (std::size_t i = 1; i < moving && sorted; ++i) {
            const std::uint32_t item = order_[i];
            std::size_t j = i;
            while (j > 0 && byX(item, order_[j - 1])) {
                order_[j] = order_[j - 1];
                --j;
                if (++moves > budget) {
                    sorted = false;
                    break;
                }
            }
            order_[j] = item;
        }
    }
    if (!sorted) {
        order_.resize(moving);
        for (std::uint32_t i = 0; i < moving; ++i) {
            order_[i] = i;
        }
        std::sort(order_.begin(), order_.end(), byX);
    }
    activeBodies_.clear();
    activeOthers_.clear();
    auto prune = [this, pad](std::vector<std::uint32_t>& list, float x) {
        std::erase_if(list,
                      [this, x, pad](std::uint32_t j) { return entries_[j].max.x + pad < x; });
    };
    for (std::uint32_t i : order_) {
        const Entry& e = entries_[i];
        prune(activeBodies_, e.min.x);
        if (e.body >= 0) {
            prune(activeOthers_, e.min.x);
            for (std::uint32_t j : activeOthers_) {
                if (meet(entries_[j], e)) {
                    add(j, i);
                }
            }
            for (std::uint32_t j : activeBodies_) {
                if (entries_[j].body != e.body && meet(entries_[j], e)) {
                    add(j, i);
                }
            }
            activeBodies_.push_back(i);
        } else {
            for (std::uint32_t j : activeBodies_) {
                if (meet(entries_[j], e)) {
                    add(j, i);
                }
            }
            activeOthers_.push_back(i);
        }
    }
    // The statics near each carried collider, from the grid.
    for (std::uint32_t i = 0; i < bodies; ++i) {
        const Entry e = entries_[i];
        const Vector3 lo{e.min.x - pad, e.min.y - pad, e.min.z - pad};
        const Vector3 hi{e.max.x + pad, e.max.y + pad, e.max.z + pad};
        statics_.Query(lo, hi, ++queryStamp_, [&](Collider& c) {
            if (c.entryStamp_ != stepStamp_) {
                if (!c.isActiveAndEnabled()) {
                    return;
                }
                c.entryStamp_ = stepStamp_;
                c.entryIndex_ = static_cast<std::uint32_t>(entries_.size());
                entries_.push_back({&c, -1, c.isTrigger, c.GetInstanceID(), c.cachedShape_,
                                    c.cachedMin_, c.cachedMax_});
            }
            if (meet(entries_[i], entries_[c.entryIndex_])) {
                add(i, c.entryIndex_);
            }
        });
    }
    auto isBody = [this](std::uint32_t i) {
        return entries_[i].body >= 0;
    };
    std::sort(candidates_.begin(), candidates_.end(), [&](const Candidate& x, const Candidate& y) {
        if (x.b != y.b) {
            return before(x.b, y.b);
        }
        // The same later one: when it is a body, colliders no body carries come first.
        if (isBody(x.b)) {
            const bool xa = isBody(x.a), ya = isBody(y.a);
            if (xa != ya) {
                return !xa;
            }
        }
        return before(x.a, y.a);
    });
}

// Moves a body during the solving and takes its colliders' shapes along, so that later pairs see
// the corrected place. The bounds stay as they were, since the candidates have already been
// chosen. A negative state means no body and is ignored.
void PhysicsWorld::ShiftBody(int state, Vector3 offset) {
    if (state < 0 || offset == Vector3::zero()) {
        return;
    }
    Rigidbody* body = states_[static_cast<std::size_t>(state)].body;
    body->transform().SetPosition(body->position() + offset);
    for (std::uint32_t i : bodyEntries_[static_cast<std::size_t>(state)]) {
        entries_[i].shape = entries_[i].shape.Moved(offset);
    }
}

void PhysicsWorld::Resolve(Entry& a, Entry& b, float reached) {
    BodyState* sa = a.body >= 0 ? &states_[static_cast<std::size_t>(a.body)] : nullptr;
    BodyState* sb = b.body >= 0 ? &states_[static_cast<std::size_t>(b.body)] : nullptr;
    // An inverse mass of zero makes a side immovable; static colliders and kinematic bodies both
    // get it.
    const float invA = sa && sa->dynamic ? sa->body->InverseMass() : 0.0f;
    const float invB = sb && sb->dynamic ? sb->body->InverseMass() : 0.0f;
    const float total = invA + invB;
    if (total <= 0) {
        return;
    }
    // A body that met this collider on its way goes back to where they met; a pair met earlier
    // in the step may already have taken it further back.
    for (auto [state, inverse] : {std::pair{sa, invA}, std::pair{sb, invB}}) {
        if (inverse > 0 && reached < state->reached) {
            // Moves by the difference to where the body stands now. With a sweep of 4, going from
            // 1 to 0.5 shifts it by -2; a second pair at 0.75 would then leave it alone.
            ShiftBody(state == sa ? a.body : b.body, state->sweep * (reached - state->reached));
            state->reached = reached;
        }
    }
    // Only a pair that overlaps is pushed and stopped. One that merely touches (an earlier push
    // may have done the work: the next tile's edge under a rolling ball) is left alone; if it
    // presses on, it overlaps in the next step.
    const ShapeContact contact = ComputeContact(a.shape, b.shape);
    if (contact.separation >= 0) {
        return;
    }
    const Vector3 n = contact.normal;
    const float push = -contact.separation;
    if (invA > 0) {
        // The push is shared by inverse mass, so the lighter body gives way more. With inverses 1
        // and 3 and a depth of 0.4, a moves 0.1 and b moves 0.3.
        ShiftBody(a.body, n * (-push * invA / total));
    }
    if (invB > 0) {
        ShiftBody(b.body, n * (push * invB / total));
    }
    Vector3 va = invA > 0 ? sa->body->velocity : Vector3::zero();
    Vector3 vb = invB > 0 ? sb->body->velocity : Vector3::zero();
    float vn = Vector3::Dot(vb - va, n);
    // Already parting or at rest along the normal; an impulse here would pull the bodies together.
    if (vn >= 0) {
        return;
    }
    // The approach stops (no bounce); sliding loses up to `friction` times that impulse.
    float j = -vn / total;
    va -= n * (j * invA);
    vb += n * (j * invB);
    Vector3 rel = vb - va;
    Vector3 slide = rel - n * Vector3::Dot(rel, n);
    float slideSpeed = slide.magnitude();
    if (slideSpeed > 1e-7f) {
        // The first term would end the sliding completely, so friction can slow it but not reverse
        // it. Sliding at 2 with a total of 0.5 needs 4; if friction * j is 3, the speed drops by
        // 1.5 to 0.5.
        float jt = std::min(slideSpeed / total, friction * j);
        Vector3 t = slide / slideSpeed;
        va += t * (jt * invA);
        vb -= t * (jt * invB);
    }
    if (invA > 0) {
        sa->body->velocity = va;
    }
    if (invB > 0) {
        sb->body->velocity = vb;
    }
}

void PhysicsWorld::Simulate(float dt) {
    ++stepCount_;
    engine_.FixedUpdateComponents();
    SortNewColliders();
    LinkBodies();
    Integrate(dt);
    // Without a body that carries a collider nothing can meet: colliders no body carries never
    // touch one another, and a level's thousands of tiles are looked at only near a body.
    if (states_.empty() || !BuildEntries()) {
        touching_.clear();
        return;
    }
    FindPairs();

    struct Solid {
        std::uint32_t a, b;
        float reached, separation;
    };
    std::vector<Solid> solids;
    std::vector<Report> reports;
    nowTouching_.clear();
    for (auto [ia, ib] : candidates_) {
        Entry& a = entries_[ia];
        Entry& b = entries_[ib];
        const bool trigger = a.trigger || b.trigger;
        const BodyState* sa = a.body >= 0 ? &states_[static_cast<std::size_t>(a.body)] : nullptr;
        const BodyState* sb = b.body >= 0 ? &states_[static_cast<std::size_t>(b.body)] : nullptr;
        if (!trigger && !(sa && sa->dynamic) && !(sb && sb->dynamic)) {
            continue;
        }
        // Fast bodies are looked at along the way too, in samples no longer than a quarter of
        // the two thicknesses, so that nothing passes through a thin floor.
        const Vector3 sweepA = sa ? sa->sweep : Vector3::zero();
        const Vector3 sweepB = sb ? sb->sweep : Vector3::zero();
        const float travel = (sweepA - sweepB).magnitude();
        const float spacing = std::max(0.25f * (a.shape.Thickness() + b.shape.Thickness()), 1e-3f);
        const int samples = std::clamp(static_cast<int>(std::ceil(travel / spacing)), 1, 16);
        ShapeContact contact;
        float reached = 1;
        bool touching = false;
        for (int k = 1; k <= samples && !touching; ++k) {
            reached = static_cast<float>(k) / static_cast<float>(samples);
            const float back = reached - 1;
            contact = ComputeContact(a.shape.Moved(sweepA * back), b.shape.Moved(sweepB * back));
            touching = contact.separation < contactOffset;
        }
        if (!touching) {
            continue;
        }
        const PairKey key = Key(a.id, b.id);
        nowTouching_.insert(key);
        if (!trigger) {
            solids.push_back({ia, ib, reached, contact.separation});
        }
        if (!touching_.count(key)) {
            reports.push_back({Handle<Collider>(a.collider), Handle<Collider>(b.collider), trigger,
                               contact.point, contact.normal});
        }
    }
    // The earliest and deepest contacts first: a ball on a tiled floor is held up by the tile
    // beneath it before the edge of the next tile is looked at, which then no longer touches.
    std::stable_sort(solids.begin(), solids.end(), [](const Solid& x, const Solid& y) {
        return x.reached != y.reached ? x.reached < y.reached : x.separation < y.separation;
    });
    for (const Solid& s : solids) {
        Resolve(entries_[s.a], entries_[s.b], s.reached);
    }
    touching_.swap(nowTouching_);
    Deliver(reports);
}

namespace {
// To the collider's object and, when the collider sits below its body, to the body's object.
void DeliverTo(Collider& collider, const char* hook, const std::function<void(Component&)>& call) {
    GameObject& own = collider.gameObject();
    Rigidbody* body = collider.attachedRigidbody();
    GameObject* bodyObject =
        body != nullptr && &body->gameObject() != &own ? &body->gameObject() : nullptr;
    // The first round of hooks may destroy the body's object, so it is held by a handle and looked
    // up again before the second.
    Handle<GameObject> second(bodyObject);
    SendToComponents(own, hook, call);
    if (GameObject* o = second.Get()) {
        SendToComponents(*o, hook, call);
    }
}
} // namespace

void PhysicsWorld::Deliver(std::vector<Report>& reports) {
    for (auto& r : reports) {
        Collider* a = r.a.Get();
        Collider* b = r.b.Get();
        // An earlier report's hooks may have destroyed one of the two; then neither side hears of
        // the contact.
        if (a == nullptr || b == nullptr) {
            continue;
        }
        if (r.trigger) {
            DeliverTo(*a, "OnTriggerEnter", [b](Component& c) { c.OnTriggerEnter(*b); });
            // Both are fetched again because the hooks just run on a's side may have removed
            // either one.
            if ((b = r.b.Get()) != nullptr && (a = r.a.Get()) != nullptr) {
                DeliverTo(*b, "OnTriggerEnter", [a](Component& c) { c.OnTriggerEnter(*a); });
            }
        } else {
            const Vector3 point = r.point, normal = r.normal;
            // The stored normal points from a to b, so it is reversed here: each side receives the
            // direction that leads away from the other collider.
            DeliverTo(*a, "OnCollisionEnter",
                      [b, point, normal](Component& c) { c.OnCollisionEnter(*b, point, -normal); });
            if ((b = r.b.Get()) != nullptr && (a = r.a.Get()) != nullptr) {
                DeliverTo(*b, "OnCollisionEnter", [a, point, normal](Component& c) {
                    c.OnCollisionEnter(*a, point, normal);
                });
            }
        }
    }
}

bool PhysicsWorld::Usable(const Collider& c, std::uint32_t layerMask) const {
    if (!c.isActiveAndEnabled() || (c.isTrigger && !queriesHitTriggers)) {
        return false;
    }
    const int layer = c.gameObject().layer;
    // The range is checked before the shift, because shifting a 32-bit value by 32 or more is
    // undefined. Layer 3, for example, needs the bit of value 8.
    return layer >= 0 && layer < 32 && (layerMask & (1u << layer)) != 0;
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const Ray& ray, float maxDistance,
                                                std::uint32_t layerMask) const {
    const Vector3 dir = ray.direction.normalized();
    if (dir == Vector3::zero() || !(maxDistance >= 0)) {
        return std::nullopt;
    }
    SortNewColliders();
    // The nearest hit; of hits as near, the collider registered first.
    std::optional<RaycastHit> best;
    std::uint64_t bestSeq = 0;
    auto consider = [&](Collider& c, const ColliderShape& shape) {
        if (!Usable(c, layerMask) || shape.Contains(ray.origin)) {
            return;
        }
        auto hit = IntersectRay(shape, ray.origin, dir);
        if (!hit || hit->first > maxDistance ||
            (best && (hit->first > best->distance ||
                      (hit->first == best->distance && c.physicsSeq_ > bestSeq)))) {
            return;
        }
        best = RaycastHit{&c, ray.origin + dir * hit->first, hit->second, hit->first};
        bestSeq = c.physicsSeq_;
    };
    for (Collider* c : movers_) {
        consider(*c, c->WorldShape());
    }
    statics_.Trace(ray.origin, dir, maxDistance, ++queryStamp_, [&](Collider& c) {
        consider(c, c.cachedShape_);
        return best ? best->distance : std::numeric_limits<float>::infinity();
    });
    return best;
}

std::vector<Collider*> PhysicsWorld::OverlapBox(Vector3 center, Vector3 halfExtents,
                                                Quaternion orientation,
                                                std::uint32_t layerMask) const {
    ColliderShape box;
    box.core = ColliderShape::Core::Rect;
    box.x = center.x;
    box.z = center.z;
    box.yMin = center.y - std::fabs(halfExtents.y);
    box.yMax = center.y + std::fabs(halfExtents.y);
    box.halfX = std::fabs(halfExtents.x);
    box.halfZ = std::fabs(halfExtents.z);
    SetHeading(box, orientation);
    SortNewColliders();
    std::vector<Collider*> found;
    for (Collider* c : movers_) {
        if (Usable(*c, layerMask) && ComputeContact(box, c->WorldShape()).separation < 0) {
            found.push_back(c);
        }
    }
    statics_.Query(box.BoundsMin(), box.BoundsMax(), ++queryStamp_, [&](Collider& c) {
        if (Usable(c, layerMask) && ComputeContact(box, c.cachedShape_).separation < 0) {
            found.push_back(&c);
        }
    });
    // In the order the colliders were registered.
    std::sort(found.begin(), found.end(),
              [](const Collider* a, const Collider* b) { return a->physicsSeq_ < b->physicsSeq_; });
    return found;
}

// These static calls look the engine up each time, so they act on whichever one is current at that
// moment.
PhysicsWorld& Physics::World() {
    return PhysicsWorld::Of(Engine::Current());
}

std::optional<RaycastHit> Physics::Raycast(const Ray& ray, float maxDistance,
                                           std::uint32_t layerMask) {
    return World().Raycast(ray, maxDistance, layerMask);
}

std::optional<RaycastHit> Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance,
                                           std::uint32_t layerMask) {
    // The direction may have any usable length, since the world normalises it and measures
    // distances in world units.
    return World().Raycast(Ray{origin, direction}, maxDistance, layerMask);
}

std::vector<Collider*> Physics::OverlapBox(Vector3 center, Vector3 halfExtents,
                                           Quaternion orientation, std::uint32_t layerMask) {
    return World().OverlapBox(center, halfExtents, orientation, layerMask);
}

} // namespace engine
