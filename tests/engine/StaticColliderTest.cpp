/*
 * Checks how colliders on static objects are measured, found and forgotten by the physics world.
 * The first fixture drops probes through a trigger slab to learn where the world believes the slab
 * to be. The second builds a level of boxes and compares rays, box queries and contacts with a
 * plain search over every collider or with an order worked out by hand. The order in which
 * colliders are registered decides ties, so the tests depend on the order in which boxes are made.
 */
#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/Physics.h"
#include "engine/Rigidbody.h"
#include "support/Harness.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

// A collider on a static object is measured once each time it is enabled: the physics step
// over a large level does not work out thousands of tile shapes again every step.

namespace {

struct Touches : engine::Component {
    std::vector<std::string> names;
    void OnTriggerEnter(engine::Collider& other) override {
        names.push_back(other.gameObject().name);
    }
};

// Inherits the engine fixture instead of holding it, so tests and helpers call engine() and
// clock() directly.
class StaticColliders : public ::testing::Test, public testing_support::EngineFixture {
protected:
    // A probe that falls through a trigger slab at the origin.
    Touches& DropProbe(float x) {
        engine::GameObject& probe = engine().CreateObject("Probe");
        probe.transform().SetPosition({x, 2, 0});
        probe.AddComponent<engine::SphereCollider>().radius = 0.2f;
        probe.AddComponent<engine::Rigidbody>();
        return probe.AddComponent<Touches>();
    }
    engine::GameObject& Slab(bool isStatic) {
        engine::GameObject& slab = engine().CreateObject("Slab");
        slab.isStatic = isStatic;
        auto& box = slab.AddComponent<engine::BoxCollider>();
        // Set after AddComponent has already enabled the collider, so the tests rely on the shape
        // being taken later, when a step or query first needs it.
        box.isTrigger = true;
        box.size = {1, 0.2f, 1};
        return slab;
    }
};

TEST_F(StaticColliders, AStaticColliderKeepsItsShapeUntilItIsEnabledAgain) {
    struct Case {
        const char* what;
        bool isStatic;
        bool reenable;
        bool removed; // destroyed after it was measured
        float probeX; // where the probe falls
        bool touched;
    };
    // The slab starts at x 0, is stepped once, then is moved to x 5.
    const Case cases[] = {
        {"a moving collider follows its object", false, false, false, 5, true},
        {"a static one stays where it was measured", true, false, false, 0, true},
        {"a static one moved without being enabled again", true, false, false, 5, false},
        {"enabled again, it is measured again", true, true, false, 5, true},
        {"a static one destroyed is gone from the step", true, false, true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::GameObject& slab = Slab(c.isStatic);
        Touches& first = DropProbe(20); // far away: only makes the step measure the slab
        // This step measures the slab at x 0. Without it the move below would come before any
        // measuring, and a static slab could not be told from a moving one.
        clock().Advance(0.1f);
        slab.transform().SetPosition({5, 0, 0});
        if (c.reenable) {
            // Switching the object off and on disables and enables its collider, which makes the
            // world drop the old shape and measure at x 5.
            slab.SetActive(false);
            slab.SetActive(true);
        }
        // Remembers whether the slab still exists, since the reference dangles once the removed
        // case has stepped. The clean-up below asks the handle and so never destroys the slab
        // twice.
        engine::Handle<engine::GameObject> held = &slab;
        if (c.removed) {
            engine::Destroy(slab);
            clock().Step();
        }
        Touches& probe = DropProbe(c.probeX);
        clock().Advance(1.0f);
        // A static slab moved without being enabled again is still met at x 0 and not at x 5,
        // although its object stands at x 5.
        EXPECT_EQ(!probe.names.empty(), c.touched);
        EXPECT_TRUE(first.names.empty());
        if (engine::GameObject* still = held.Get()) {
            engine::Destroy(*still);
        }
        engine::Destroy(probe.gameObject());
        engine::Destroy(first.gameObject());
        // Ends the queued objects now, so that the next case starts with no slab or probe from
        // this one.
        clock().Step();
    }
}

} // namespace

// The statics are found through cells of the plane rather than one by one: what a ray, a box
// or a passing body finds must be what looking at every collider would find, in the same order.
namespace {

struct Seen : engine::Component {
    std::vector<std::string> names;
    void OnTriggerEnter(engine::Collider& other) override {
        names.push_back(other.gameObject().name);
    }
};

class StaticLevel : public ::testing::Test, public testing_support::EngineFixture {
protected:
    engine::BoxCollider& Box(const std::string& name, engine::Vector3 at, engine::Vector3 size,
                             bool isStatic = true) {
        engine::GameObject& o = engine().CreateObject(name);
        o.isStatic = isStatic;
        // Placed before the collider is added, because a static box moved after it was measured
        // would keep its old place.
        o.transform().SetPosition(at);
        auto& box = o.AddComponent<engine::BoxCollider>();
        box.size = size;
        // Kept in the order of making, which is also the order of registering; Expected and the
        // box test rely on it.
        all.push_back(&box);
        return box;
    }
    // A floor of tiles over negative and positive cells, walls on some, a wide slab.
    void BuildLevel() {
        // Makes 16 by 9 tiles, x from -7 to 8 and z from -3 to 5, with their tops at y 0.
        for (int x = -7; x < 9; ++x) {
            for (int z = -3; z < 6; ++z) {
                Box(std::to_string(x) + "," + std::to_string(z),
                    {static_cast<float>(x), -0.05f, static_cast<float>(z)}, {1, 0.1f, 1});
            }
        }
        for (int z = -3; z < 6; z += 2) {
            Box("wall" + std::to_string(z), {4, 1, static_cast<float>(z)}, {1, 2, 1});
        }
        // Reaches from x -320 to 280 at a height of about 3, far beyond the tiles, so it lies over
        // a great many cells at once.
        Box("slab", {-20, 3, 0}, {600, 0.2f, 2});
        Box("mover", {1, 1, 1}, {0.5f, 2, 0.5f}, false);
    }
    // The first hit over every collider, as the world is meant to answer.
    std::string Expected(engine::Vector3 origin, engine::Vector3 dir, float length) const {
        // At unit length the distance of a hit is in world units and can be compared with length.
        dir = dir.normalized();
        std::string best;
        float nearest = std::numeric_limits<float>::infinity();
        for (const engine::Collider* c : all) {
            const engine::ColliderShape shape = c->WorldShape();
            // A ray does not meet a collider that it starts inside, so one cast from within a wall
            // goes on to whatever lies behind.
            if (shape.Contains(origin)) {
                continue;
            }
            auto hit = engine::IntersectRay(shape, origin, dir);
            // Strictly nearer, so of two hits at the same distance the one registered first stays.
            if (hit && hit->first <= length && hit->first < nearest) {
                nearest = hit->first;
                best = c->gameObject().name;
            }
        }
        // Empty when nothing was hit, which the ray test matches with an empty string for no hit.
        return best;
    }
    std::vector<engine::Collider*> all;
};

} // namespace

TEST_F(StaticLevel, ARayMeetsWhatLookingAtEveryColliderWouldMeet) {
    BuildLevel();
    const float inf = engine::Physics::Infinity;
    const struct {
        const char* what;
        engine::Vector3 origin, dir;
        // The longest hit that still counts. The ray straight up from y 1 with length 1 ends at y
        // 2 and so misses the slab, whose underside is at 2.9.
        float length;
    } rays[] = {
        {"along a row into the walls", {-6, 1, 1}, {1, 0, 0}, inf},
        {"along a row the other way", {8, 1, 1}, {-1, 0, 0}, inf},
        {"down onto a tile", {2.3f, 5, 2.4f}, {0, -1, 0}, inf},
        {"along another row into a wall", {-6, 1, 3}, {1, 0, 0}, inf},
        {"down onto the slab far from the tiles", {-200, 5, 0.5f}, {0, -1, 0}, inf},
        {"down between cells, on a tile edge", {2, 5, 2}, {0, -1, 0}, inf},
        {"a tap from above and behind", {1, 8, -4.62f}, {0.1f, -8, 4.7f}, inf},
        {"from far outside toward the level", {-60, 0.5f, 2}, {1, 0, 0.01f}, inf},
        {"from far outside, away from it", {-60, 0.5f, 2}, {-1, 0, 0}, inf},
        {"diagonal across many cells", {-6.7f, 0.5f, -2.9f}, {1, -0.02f, 0.8f}, inf},
        {"too short to reach the wall", {0, 1, 1}, {1, 0, 0}, 3},
        {"out of a wall it starts in", {4, 1, 1}, {1, 0, 0}, inf},
        {"up into nothing", {0, 1, 0}, {0, 1, 0}, 1},
        {"up into the slab", {-30, 1, 0}, {0, 1, 0}, inf},
        {"through the mover", {1, 1, -3}, {0, 0, 1}, inf},
    };
    for (const auto& ray : rays) {
        auto hit = engine::Physics::Raycast(ray.origin, ray.dir, ray.length);
        EXPECT_EQ(hit ? hit->gameObject().name.str() : "",
                  Expected(ray.origin, ray.dir, ray.length))
            << ray.what;
    }
}

TEST_F(StaticLevel, OfCollidersAsNearTheOneRegisteredFirstIsMet) {
    Box("second", {0, 0, 5}, {1, 1, 1}); // registered first, but checked by name below
    // All three boxes fill the same space, so a ray along z meets each at distance 4.5 and only
    // the order of registering can decide.
    auto& twin = Box("first", {0, 0, 5}, {1, 1, 1});
    auto& again = Box("third", {0, 0, 5}, {1, 1, 1});
    auto hit = engine::Physics::Raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject().name, "second");
    // Enabled again, a collider is registered anew, after the others.
    all.front()->SetEnabled(false);
    all.front()->SetEnabled(true);
    hit = engine::Physics::Raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject().name, "first");
    (void)twin;
    (void)again;
}

TEST_F(StaticLevel, ABoxFindsStaticsAndMoversInTheOrderTheyWereRegistered) {
    BuildLevel();
    // The query takes a centre and half sizes: x 0.5 to 2.5, y -0.5 to 1.5 and z 0.6 to 1.4. The
    // shape built below covers the same space.
    auto found = engine::Physics::OverlapBox({1.5f, 0.5f, 1}, {1, 1, 0.4f});
    std::vector<std::string> names;
    for (const engine::Collider* c : found) {
        names.push_back(c->gameObject().name);
    }
    std::vector<std::string> expected;
    for (const engine::Collider* c : all) {
        engine::ColliderShape box;
        box.core = engine::ColliderShape::Core::Rect;
        box.x = 1.5f;
        box.z = 1;
        box.yMin = -0.5f;
        box.yMax = 1.5f;
        box.halfX = 1;
        box.halfZ = 0.4f;
        // Below zero means that the shapes overlap; merely touching is not enough. The tile at x 0
        // ends at 0.5, just where the box begins, and is left out.
        if (engine::ComputeContact(box, c->WorldShape()).separation < 0) {
            expected.push_back(c->gameObject().name);
        }
    }
    EXPECT_EQ(names, expected);
    // Keeps the comparison from passing on two empty lists: the tiles at x 1 and 2 and the mover
    // must be there.
    EXPECT_GE(names.size(), 3u);
}

// A body's contacts in one step come as a sweep along x finds them: by where their bounds begin,
// the first registered first where that is the same; a contact with another body after those
// with colliders no body carries.
TEST_F(StaticLevel, ABodyHearsItsContactsOfAStepInTheOrderOfTheSweep) {
    // Made out of order on purpose. Along x the bounds begin at 1.5 for this one, -0.5 for both
    // tiles 0, 0.5 for tile 1 and 1.2 for the character, and that is the order expected below,
    // with the back tile before the front one because it was registered earlier.
    Box("tile 2", {2, 0, 0}, {1, 0.2f, 1});
    Box("tile 0 back", {0, 0, 0.5f}, {1, 0.2f, 1});
    Box("tile 1", {1, 0, 0}, {1, 0.2f, 1});
    Box("tile 0 front", {0, 0, -0.5f}, {1, 0.2f, 1});
    Box("character", {1.4f, 0, 0}, {0.4f, 0.4f, 0.4f}, false);
    engine::GameObject& other = engine().CreateObject("other body");
    other.transform().SetPosition({5, 0, 0});
    other.AddComponent<engine::BoxCollider>().size = {0.4f, 0.4f, 0.4f};
    other.AddComponent<engine::Rigidbody>().isKinematic = true;
    engine::GameObject& bolt = engine().CreateObject("bolt");
    bolt.transform().SetPosition({1, 5, 0});
    auto& column = bolt.AddComponent<engine::BoxCollider>();
    column.isTrigger = true;
    column.size = {3.2f, 1, 1.5f};
    auto& body = bolt.AddComponent<engine::Rigidbody>();
    body.isKinematic = true;
    auto& seen = bolt.AddComponent<Seen>();
    clock().Advance(0.1f);
    // The bolt is still at y 5 and has met nothing, so all the contacts recorded later come from
    // the move down.
    ASSERT_TRUE(seen.names.empty());
    other.transform().SetPosition({1.8f, 0, 0});
    // Now the column spans x -0.6 to 2.6 and reaches every tile, the character and the other body
    // together, so their order is decided within one step.
    body.MovePosition({1, 0, 0});
    clock().Advance(0.05f);
    EXPECT_EQ(seen.names, (std::vector<std::string>{"tile 0 back", "tile 0 front", "tile 1",
                                                    "character", "tile 2", "other body"}));
}

TEST_F(StaticLevel, AStaticColliderABodyComesToCarryMovesWithIt) {
    auto& crate = Box("crate", {0, 0, 0}, {1, 1, 1});
    engine::GameObject& probe = engine().CreateObject("probe");
    probe.transform().SetPosition({6, 0, 0});
    auto& sphere = probe.AddComponent<engine::SphereCollider>();
    sphere.isTrigger = true;
    probe.AddComponent<Seen>();
    probe.isStatic = true;
    clock().Advance(0.1f); // the crate is measured at the origin
    // The crate is still marked static and already measured, but with a body it has to follow that
    // body's motion.
    auto& body = crate.gameObject().AddComponent<engine::Rigidbody>();
    // Without this the crate would fall away from the line at y 0 on which the probe lies.
    body.useGravity = false;
    body.velocity = {20, 0, 0};
    auto& seen = crate.gameObject().AddComponent<Seen>();
    // At 20 units a second the crate travels about 10 units, past the probe at x 6. A shape left
    // at the origin would never meet it.
    clock().Advance(0.5f);
    EXPECT_EQ(seen.names, (std::vector<std::string>{"probe"}));
}

TEST_F(StaticLevel, ALevelOfStaticsDestroyedLeavesNothingToMeet) {
    engine::GameObject& map = engine().CreateObject("map");
    for (int x = 0; x < 128; ++x) {
        for (int z = 0; z < 128; ++z) {
            engine::GameObject& tile = engine().CreateObject("tile", &map.transform());
            tile.isStatic = true;
            tile.transform().SetPosition({static_cast<float>(x), 0, static_cast<float>(z)});
            tile.AddComponent<engine::BoxCollider>();
        }
    }
    // Shows that the 16384 tiles can be found before they are destroyed, so that the miss at the
    // end means they were removed.
    ASSERT_TRUE(engine::Physics::Raycast({5, 5, 5}, {0, -1, 0}));
    // Only the parent is destroyed; the tiles go with it, and one step must clear every collider
    // and object.
    engine::Destroy(map);
    clock().Step();
    EXPECT_EQ(engine::Physics::World().ColliderCount(), 0u);
    EXPECT_EQ(engine().ObjectCount(), 0u);
    EXPECT_FALSE(engine::Physics::Raycast({5, 5, 5}, {0, -1, 0}));
}
