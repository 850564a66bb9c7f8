/*
 * Checks the physics world from two sides. The fixture tests build colliders and bodies in an
 * engine, move a simulated clock and compare positions, velocities and the contacts written down
 * by a log component on each object; the ray tests query the same world directly. The geometry
 * tests at the end need no engine: they fill in shapes by hand and call the contact and ray
 * functions those shapes are made for. Expected numbers are worked out from speeds, sizes and a
 * fixed step of 0.02 seconds, so a change of step or of default sizes shows up here.
 */
#include "engine/Physics.h"

#include "engine/Engine.h"
#include "engine/Layers.h"
#include "support/Harness.h"

#include <cmath>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using engine::BoxCollider;
using engine::CapsuleCollider;
using engine::Collider;
using engine::ColliderShape;
using engine::Physics;
using engine::Rigidbody;
using engine::SphereCollider;
using engine::Vector3;

// Writes down the contacts its object is told of.
struct ContactLog : engine::Component {
    // One solid contact as its receiver saw it; the normal is told from the receiver's side, so
    // the two partners hold opposite ones.
    struct Collision {
        std::string other;
        Vector3 point;
        Vector3 normal;
    };
    // Names are copied as text, so entries stay readable after the partner has been destroyed.
    std::vector<std::string> triggers;
    std::vector<Collision> collisions;
    void OnTriggerEnter(Collider& other) override { triggers.push_back(other.gameObject().name); }
    void OnCollisionEnter(Collider& other, Vector3 point, Vector3 normal) override {
        collisions.push_back({other.gameObject().name, point, normal});
    }
};

// The count is public so that a test can zero it and measure one stretch of time by itself.
struct StepCounter : engine::Component {
    int steps = 0;
    void FixedUpdate() override { ++steps; }
};

// Throws from inside the dispatch of a contact, to show what a failing handler does to the other
// receivers.
struct BrokenReceiver : engine::Component {
    void OnTriggerEnter(Collider&) override { throw std::runtime_error("contact handler broke"); }
};

class PhysicsTest : public ::testing::Test {
protected:
    // Adds the log along with the collider, which is what lets Log find one on the result. No body
    // is added: the collider stays static until a test gives its object a Rigidbody.
    template <class C>
    C& MakeCollider(const std::string& name, Vector3 position) {
        auto& obj = eng.CreateObject(name);
        obj.transform().SetPosition(position);
        obj.AddComponent<ContactLog>();
        return obj.AddComponent<C>();
    }

    // Position is the middle of the box, so the walking surface lies half its height above: centre
    // -0.5 with height 1 puts the top at 0.
    BoxCollider& MakeGround(Vector3 position, Vector3 size, const std::string& name = "Ground") {
        auto& box = MakeCollider<BoxCollider>(name, position);
        box.size = size;
        box.gameObject().layer = groundLayer;
        box.gameObject().tag = "Ground";
        return box;
    }

    // A thin arrow: a trigger capsule on a body without gravity.
    Rigidbody& MakeArrow(Vector3 position) {
        auto& capsule = MakeCollider<CapsuleCollider>("Arrow", position);
        capsule.isTrigger = true;
        capsule.radius = 0.05f;
        capsule.height = 0.1f;
        auto& body = capsule.gameObject().AddComponent<Rigidbody>();
        body.useGravity = false;
        return body;
    }

    // Needs a ContactLog on the same object, as MakeCollider adds; the pointer is not checked.
    static ContactLog& Log(engine::Component& c) { return *c.GetComponent<ContactLog>(); }

    // Must come before eng, which is a reference taken from it during initialisation.
    testing_support::EngineFixture fx;
    engine::Engine& eng = fx.engine();
    int groundLayer = engine::Layers::Define("Ground");
};

} // namespace

TEST_F(PhysicsTest, AProjectileUnderAnImpulseReportsItsTargetOnce) {
    auto& arrow = MakeArrow({0, 1, 0});
    // The capsule is centred at height 1, level with the arrow, so the flight meets its straight
    // side and not a rounded end.
    auto& target = MakeCollider<CapsuleCollider>("Goblin", {5, 0, 0});
    target.radius = 0.3f;
    target.height = 2;
    target.center = {0, 1, 0};
    fx.clock().Step();
    arrow.AddForce(Vector3{1, 0, 0} * 15, engine::ForceMode::Impulse);

    // Negative means not yet reached; it also ends the loop at the first frame in which the target
    // has a report, so the time is known to within a frame.
    float reachedAt = -1;
    for (int frame = 0; frame < 60 && reachedAt < 0; ++frame) {
        fx.clock().Step();
        if (!Log(target).triggers.empty()) {
            reachedAt = engine::Time::time();
        }
    }
    fx.clock().Advance(1.0f); // through the target and beyond
    EXPECT_EQ(Log(target).triggers, (std::vector<std::string>{"Arrow"}));
    EXPECT_EQ(Log(arrow).triggers, (std::vector<std::string>{"Goblin"}));
    EXPECT_TRUE(Log(target).collisions.empty()) << "a trigger stops nothing";
    // 4.65 units to the capsule's surface at 15 units per second.
    EXPECT_NEAR(reachedAt, 1.0f / 60 + 4.65f / 15, 0.04f);
    // The 4.65 units are 5 less the two radii, 0.3 and 0.05. With the extra second the flight
    // lasts about 1.3 seconds, close to 20 units, so 15 is passed only if the target did not hold
    // the arrow back.
    EXPECT_GT(arrow.position().x, 15.0f);
    EXPECT_FLOAT_EQ(arrow.position().y, 1.0f) << "no gravity, no drag";
}

TEST_F(PhysicsTest, AFastBodyDoesNotPassThroughAThinWall) {
    auto& arrow = MakeArrow({0, 1, 0});
    // Placed between two sampled positions. Steps of 1.2 put the arrow at 2.4 and then 3.6, while
    // wall and arrow radius together cover only 3.225 to 3.375, so checking overlap at the end of
    // each step would miss it.
    auto& wall = MakeCollider<BoxCollider>("Wall", {3.3f, 1, 0});
    wall.size = {0.05f, 2, 2};
    fx.clock().Step();
    arrow.velocity = {60, 0, 0}; // 1.2 units a step, 24 times the wall's thickness
    fx.clock().Advance(0.5f);
    EXPECT_EQ(Log(wall).triggers, (std::vector<std::string>{"Arrow"}));
}

TEST_F(PhysicsTest, SlowMotionSlowsTheBodies) {
    auto& arrow = MakeArrow({0, 1, 0});
    fx.clock().Step();
    arrow.velocity = {10, 0, 0};
    engine::Time::SetTimeScale(0.1f);
    // A tenth of a second holds 5 steps of 0.02, each moving the arrow 0.2 units. The tolerance is
    // far below that, so one step too many or too few fails.
    fx.clock().Advance(1.0f);
    EXPECT_NEAR(arrow.position().x, 1.0f, 0.021f)
        << "one second of real time is a tenth of a second of game time";
}

TEST_F(PhysicsTest, FixedUpdateRunsOncePerStepOfScaledTime) {
    Physics::World(); // a scene with colliders has one
    auto& counter = eng.CreateObject("c").AddComponent<StepCounter>();
    fx.clock().Step(); // Start
    // Drops whatever the first frame counted, so that the next second is measured alone.
    counter.steps = 0;
    fx.clock().Advance(1.0f);
    // 1 / 0.02 = 50 steps; at a scale of 0.1 the same second holds 5, and at 0 none.
    EXPECT_EQ(counter.steps, 50);
    engine::Time::SetTimeScale(0.1f);
    counter.steps = 0;
    fx.clock().Advance(1.0f);
    EXPECT_EQ(counter.steps, 5);
    engine::Time::SetTimeScale(0);
    counter.steps = 0;
    fx.clock().Advance(1.0f);
    EXPECT_EQ(counter.steps, 0);
}

TEST_F(PhysicsTest, ABodyFallingOnTheGroundComesToRestOnIt) {
    MakeGround({0, -0.5f, 0}, {10, 1, 10});
    auto& piece = MakeCollider<BoxCollider>("Piece", {0, 2, 0});
    piece.size = {0.4f, 0.4f, 0.4f};
    auto& body = piece.gameObject().AddComponent<Rigidbody>();
    // The fall of 1.8 units takes about 0.6 seconds, which leaves more than two seconds to settle.
    fx.clock().Advance(3.0f);

    // The ground's top is at 0 and the piece is 0.4 high, so its middle rests at 0.2; the
    // tolerance allows a slight sinking in or hovering.
    EXPECT_NEAR(body.position().y, 0.2f, 0.011f);
    EXPECT_LT(body.velocity.magnitude(), 1e-3f);
    const float restingY = body.position().y;
    fx.clock().Advance(2.0f);
    EXPECT_NEAR(body.position().y, restingY, 1e-4f) << "it stays where it came to rest";
    // Lying on the ground for seconds is still one contact and one report. An ASSERT, because the
    // lines below index the first entry.
    ASSERT_EQ(Log(piece).collisions.size(), 1u);
    EXPECT_EQ(Log(piece).collisions[0].other, "Ground");
    EXPECT_NEAR(Log(piece).collisions[0].normal.y, 1.0f, 1e-4f)
        << "the normal points toward the receiver";
    EXPECT_NEAR(Log(piece).collisions[0].point.y, 0.0f, 0.05f);
}

TEST_F(PhysicsTest, ASlidingBodyStopsByFrictionOnATiledFloor) {
    // Tiles of 1 x 1 laid edge to edge with their tops at 0, so the floor is flat but made of 33
    // separate colliders.
    for (int x = -2; x <= 8; ++x) {
        for (int z = -1; z <= 1; ++z) {
            MakeGround({float(x), -0.05f, float(z)}, {1, 0.1f, 1},
                       std::to_string(x) + "," + std::to_string(z));
        }
    }
    // Starts touching the floor, its centre one radius above it, so there is no drop to disturb
    // the slide. Coming to rest near 0.76, it has crossed the seam at x 0.5.
    auto& ball = MakeCollider<SphereCollider>("Ball", {0, 0.25f, 0});
    ball.radius = 0.25f;
    auto& body = ball.gameObject().AddComponent<Rigidbody>();
    fx.clock().Step();
    // Set after a first frame, so the slide begins with the body already in the running world.
    body.velocity = {3, 0, 0};
    fx.clock().Advance(3.0f);
    // Friction 0.6 under gravity takes 3 / (0.6 g) = 0.51 s and 3^2 / (2 x 0.6 g) = 0.76 units.
    EXPECT_NEAR(body.position().x, 0.76f, 0.1f);
    EXPECT_NEAR(body.position().y, 0.25f, 0.011f) << "seams between tiles do not trip it";
    EXPECT_LT(body.velocity.magnitude(), 1e-3f);
}

TEST_F(PhysicsTest, TwoBodiesPushEachOtherApartAndBothHearOfIt) {
    auto& a = MakeCollider<SphereCollider>("A", {0, 0, 0});
    auto& b = MakeCollider<SphereCollider>("B", {0.8f, 0, 0});
    auto& ba = a.gameObject().AddComponent<Rigidbody>();
    auto& bb = b.gameObject().AddComponent<Rigidbody>();
    ba.useGravity = bb.useGravity = false;
    // Centres 0.8 apart must end up at least 1 apart, the sum of the two default radii, and within
    // only a couple of steps.
    fx.clock().Advance(0.05f);
    EXPECT_GE((bb.position() - ba.position()).magnitude(), 1.0f - 1e-4f);
    ASSERT_EQ(Log(a).collisions.size(), 1u);
    ASSERT_EQ(Log(b).collisions.size(), 1u);
    // B lies on the +x side of A, so A is pushed toward -x and B toward +x.
    EXPECT_NEAR(Log(a).collisions[0].normal.x, -1.0f, 1e-4f);
    EXPECT_NEAR(Log(b).collisions[0].normal.x, 1.0f, 1e-4f);
}

TEST_F(PhysicsTest, WhichPairsMeet) {
    // A contact needs a body; kinematic bodies report triggers but are not stopped.
    struct Case {
        // Used as the trace label, so a failure names its row.
        const char* what;
        bool bodyOnMover;
        // Has an effect only when bodyOnMover is set, since the flag lives on the body.
        bool kinematic;
        bool moverIsTrigger;
        bool expectTrigger;
        bool expectCollision;
    };
    // Read in pairs: without a body nothing is reported, even for a trigger; a kinematic body
    // reports only when a trigger is involved; a dynamic body reports a collision when both are
    // solid and a trigger otherwise. A row expects at most one of the two kinds.
    const Case cases[] = {
        {"two static colliders", false, false, false, false, false},
        {"static trigger and static", false, false, true, false, false},
        {"kinematic and static solid", true, true, false, false, false},
        {"kinematic trigger and static", true, true, true, true, false},
        {"dynamic and static solid", true, false, false, false, true},
        {"dynamic trigger and static", true, false, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto& still = MakeCollider<BoxCollider>("Still", {0, 0, 0});
        // Half a unit away, near enough to overlap from the first step, so no movement is needed
        // for a contact.
        auto& mover = MakeCollider<BoxCollider>("Mover", {0.5f, 0, 0});
        mover.isTrigger = c.moverIsTrigger;
        if (c.bodyOnMover) {
            auto& body = mover.gameObject().AddComponent<Rigidbody>();
            body.isKinematic = c.kinematic;
            body.useGravity = false;
        }
        fx.clock().Advance(0.1f);
        // Asks the collider without a body, which shows that the static side is told as well.
        EXPECT_EQ(Log(still).triggers.size(), c.expectTrigger ? 1u : 0u);
        EXPECT_EQ(Log(still).collisions.size(), c.expectCollision ? 1u : 0u);
        // The next row puts its pair on the same spot, so this one has to go first, and the Step
        // gives the engine a frame to drop it.
        eng.Destroy(still.gameObject());
        eng.Destroy(mover.gameObject());
        fx.clock().Step();
    }
}

TEST_F(PhysicsTest, APairReportsAgainOnlyAfterItHasBeenApart) {
    auto& gate = MakeCollider<BoxCollider>("Gate", {0, 0, 0});
    gate.isTrigger = true;
    auto& runner = MakeCollider<SphereCollider>("Runner", {0, 0, 0});
    auto& body = runner.gameObject().AddComponent<Rigidbody>();
    // Kinematic, so gravity does not carry the runner out of the gate and only SetPosition moves
    // it.
    body.isKinematic = true;
    // About 25 steps of unbroken overlap, for one report.
    fx.clock().Advance(0.5f);
    EXPECT_EQ(Log(gate).triggers.size(), 1u);
    body.SetPosition({5, 0, 0});
    // The pair has to be seen apart by at least one step. Moving away and back without this
    // advance would look like one unbroken contact, and the count would stay at 1.
    fx.clock().Advance(0.1f);
    body.SetPosition({0, 0, 0});
    fx.clock().Advance(0.1f);
    EXPECT_EQ(Log(gate).triggers.size(), 2u);
    // Switching the collider off and on is coming apart too.
    gate.SetEnabled(false);
    fx.clock().Advance(0.1f);
    gate.SetEnabled(true);
    fx.clock().Advance(0.1f);
    EXPECT_EQ(Log(gate).triggers.size(), 3u);
    // A destroyed partner is forgotten, and a new one is met.
    eng.Destroy(runner.gameObject());
    fx.clock().Advance(0.1f);
    auto& next = MakeCollider<SphereCollider>("Next", {0, 0, 0});
    next.gameObject().AddComponent<Rigidbody>().isKinematic = true;
    fx.clock().Advance(0.1f);
    // Compares the name and not just a count, which shows the report is about the new partner and
    // not the destroyed one.
    EXPECT_EQ(Log(gate).triggers.back(), "Next");
}

TEST_F(PhysicsTest, AFailingContactHandlerIsLoggedAndTheOthersStillHear) {
    auto& gate = MakeCollider<BoxCollider>("Gate", {0, 0, 0});
    gate.isTrigger = true;
    // Gate now carries both the working log and the failing receiver, so the checks cover a
    // neighbour on the same object as well as the partner.
    gate.gameObject().AddComponent<BrokenReceiver>();
    auto& other = MakeCollider<SphereCollider>("Runner", {0, 0, 0});
    other.gameObject().AddComponent<Rigidbody>().isKinematic = true;
    fx.clock().Advance(0.1f);
    EXPECT_EQ(Log(gate).triggers.size(), 1u);
    EXPECT_EQ(Log(other).triggers.size(), 1u);
    // Two entries of text are looked for: which callback failed, and the message of the exception
    // itself.
    EXPECT_TRUE(fx.log().Contains(engine::LogLevel::Error, "OnTriggerEnter of"));
    EXPECT_TRUE(fx.log().Contains(engine::LogLevel::Error, "contact handler broke"));
}

TEST_F(PhysicsTest, AColliderUnderABodyMovesWithItAndBothObjectsHear) {
    auto& root = eng.CreateObject("Crate");
    auto& body = root.AddComponent<Rigidbody>();
    body.useGravity = false;
    // Added by hand because the crate has no collider and so does not come from MakeCollider. The
    // lid in turn has a collider but no body of its own and relies on the one above it.
    auto& rootLog = root.AddComponent<ContactLog>();
    auto& piece = eng.CreateObject("Lid", &root.transform());
    piece.transform().SetLocalPosition({0, 1, 0});
    piece.AddComponent<ContactLog>();
    auto& lid = piece.AddComponent<SphereCollider>();
    // As a trigger the lid passes through the post, so the crate can cover its full 10 x 0.5 = 5
    // units.
    lid.isTrigger = true;
    auto& post = MakeCollider<BoxCollider>("Post", {3, 1, 0});
    fx.clock().Step();
    body.velocity = {10, 0, 0};
    fx.clock().Advance(0.5f);
    EXPECT_EQ(Log(lid).triggers, (std::vector<std::string>{"Post"}));
    EXPECT_EQ(rootLog.triggers, (std::vector<std::string>{"Post"}));
    // The other side is given the object that holds the collider, not the one that holds the body.
    EXPECT_EQ(Log(post).triggers, (std::vector<std::string>{"Lid"}));
    // The 0.2 allowed is the distance of one step at this speed.
    EXPECT_NEAR(piece.transform().position().x, 5.0f, 0.2f);
}

TEST_F(PhysicsTest, AnExplosionPushesAwayWithinItsRadius) {
    auto& near =
        MakeCollider<SphereCollider>("Near", {1, 0, 0}).gameObject().AddComponent<Rigidbody>();
    auto& far =
        MakeCollider<SphereCollider>("Far", {0, 0, 6}).gameObject().AddComponent<Rigidbody>();
    // Strength falls off in a straight line: at distance 1 of radius 5 it is 10 x (1 - 1/5) = 8,
    // pointing along +x away from the centre. Far, at distance 6, is outside the radius.
    // Velocities are read without moving the clock, so an impulse must act within the call.
    near.AddExplosionForce(10, {0, 0, 0}, 5, 0, engine::ForceMode::Impulse);
    far.AddExplosionForce(10, {0, 0, 0}, 5, 0, engine::ForceMode::Impulse);
    EXPECT_NEAR(near.velocity.x, 8.0f, 1e-4f) << "full strength at the centre, none at the radius";
    EXPECT_EQ(far.velocity, Vector3::zero());
    near.isKinematic = true;
    near.AddForce({100, 0, 0}, engine::ForceMode::Impulse);
    EXPECT_NEAR(near.velocity.x, 8.0f, 1e-4f) << "kinematic bodies ignore forces";
}

TEST_F(PhysicsTest, ARayPicksTheNearestColliderOnTheMaskAndPassesOutOfTheOneItStartsIn) {
    int enemyLayer = engine::Layers::Define("Enemy");
    // The rays below start at height 1 in the middle of this capsule.
    auto& self = MakeCollider<CapsuleCollider>("Self", {0, 0, 0});
    self.height = 2;
    self.center = {0, 1, 0};
    // Nearer than either tile but on another layer: the masked ray must skip it and the unmasked
    // one must stop at it.
    auto& nearOther = MakeCollider<BoxCollider>("OtherLayer", {2, 1, 0});
    nearOther.gameObject().layer = enemyLayer;
    auto& nearGround = MakeGround({4, 1, 0}, {1, 1, 1}, "NearTile");
    MakeGround({7, 1, 0}, {1, 1, 1}, "FarTile");
    (void)nearGround;
    const auto ground = engine::Layers::GetMask({"Ground"});

    auto hit = Physics::Raycast({{0, 1, 0}, {1, 0, 0}}, Physics::Infinity, ground);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject().name, "NearTile");
    // The tile's middle is at 4 and it is 1 wide, so the ray enters at 3.5, and the normal faces
    // back toward the origin.
    EXPECT_NEAR(hit->distance, 3.5f, 1e-4f);
    EXPECT_NEAR(hit->point.x, 3.5f, 1e-4f);
    EXPECT_NEAR(hit->normal.x, -1.0f, 1e-4f);

    hit = Physics::Raycast(Vector3{0, 1, 0}, Vector3{1, 0, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject().name, "OtherLayer")
        << "all layers: the nearest, but never the one it starts in";

    // 3.0 ends short of the face at 3.5. The two after it look the other way, where no tile
    // stands, and along a zero vector.
    EXPECT_FALSE(Physics::Raycast({{0, 1, 0}, {1, 0, 0}}, 3.0f, ground)) << "beyond the length";
    EXPECT_FALSE(Physics::Raycast({{0, 1, 0}, {-1, 0, 0}}, Physics::Infinity, ground));
    EXPECT_FALSE(Physics::Raycast({{0, 1, 0}, {0, 0, 0}}))
        << "a ray without a direction meets nothing";
}

TEST_F(PhysicsTest, ATapFromAboveFindsTheTileOrTheCharacterOnIt) {
    const auto mask = engine::Layers::GetMask({"Ground", "UI"});
    for (int x = 0; x < 3; ++x) {
        // The tiles are triggers, so a tap finds them only while queries include triggers; the end
        // of the test depends on that.
        MakeGround({float(x), -0.05f, 0}, {1, 0.1f, 1}, std::to_string(x) + ",0").isTrigger = true;
    }
    auto& hero = MakeCollider<CapsuleCollider>("Hero", {2, 0, 0});
    hero.center = {0, 1, 0};
    hero.radius = 0.3f;
    // Put on the tiles' layer, because the mask would otherwise leave the character out.
    hero.gameObject().layer = groundLayer;

    // A camera above and behind, looking down at 60 degrees.
    Vector3 camera{1, 8, -4.62f};
    auto tap = [&](Vector3 at) {
        return Physics::Raycast({camera, (at - camera).normalized()}, Physics::Infinity, mask);
    };
    // Tile 1,0 covers x 0.5 to 1.5 and z -0.5 to 0.5, so this point lies well inside its top.
    auto hit = tap({1.2f, 0, 0.1f});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject().name, "1,0");
    EXPECT_NEAR(hit->normal.y, 1.0f, 1e-4f);
    // Aims at the middle of the hero, who stands on tile 2,0; the body is met before the tile
    // behind it.
    hit = tap({2, 1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject().name, "Hero");

    Physics::World().queriesHitTriggers = false;
    EXPECT_FALSE(tap({1.2f, 0, 0.1f})) << "triggers can be left out of queries";
}

// A shape is a core widened by a radius: a vertical line for spheres and capsules, an upright
// rectangle block for boxes. The lambdas translate familiar sizes into that form.
TEST(ShapeGeometryTest, ContactsBetweenUprightShapes) {
    auto sphere = [](Vector3 c, float r) {
        ColliderShape s;
        s.x = c.x;
        s.z = c.z;
        // A sphere is a line of no length, so only the radius gives it size.
        s.yMin = s.yMax = c.y;
        s.radius = r;
        return s;
    };
    auto box = [](Vector3 c, Vector3 half, float yawDegrees = 0) {
        ColliderShape s;
        s.core = ColliderShape::Core::Rect;
        s.x = c.x;
        s.z = c.z;
        s.yMin = c.y - half.y;
        s.yMax = c.y + half.y;
        s.halfX = half.x;
        s.halfZ = half.z;
        float a = yawDegrees * engine::Mathf::Deg2Rad;
        // The direction of the box's own x axis after the turn, as seen in the x/z plane.
        s.ux = std::cos(a);
        s.uz = -std::sin(a);
        return s;
    };
    // The span is the length of the straight part only; the rounded ends add r at the top and
    // bottom, so a span of 1 with r 0.3 stands 1.6 high.
    auto capsule = [](Vector3 c, float r, float span) {
        ColliderShape s;
        s.x = c.x;
        s.z = c.z;
        s.yMin = c.y - span / 2;
        s.yMax = c.y + span / 2;
        s.radius = r;
        return s;
    };
    struct Case {
        const char* what;
        ColliderShape a, b;
        // Positive is a gap, negative the depth of overlap.
        float separation;
        // Points from a toward b.
        Vector3 normal;
    };
    // Some of the sums: the beside-a-corner sphere is 1 away in both x and z, giving the root of 2
    // less its radius 0.5. The sideways boxes overlap 0.1 in x but far more in y and z, and the
    // least overlap decides the normal. The turned box reaches 0.707 instead of 0.5, leaving 1 -
    // 0.707 - 0.2 = 0.093. The sphere inside sits 0.2 behind the face and needs its radius 0.1
    // more to come out, hence -0.3.
    const Case cases[] = {
        {"spheres apart", sphere({0, 0, 0}, 1), sphere({3, 0, 0}, 0.5f), 1.5f, {1, 0, 0}},
        {"spheres overlapping", sphere({0, 0, 0}, 1), sphere({0, 1.5f, 0}, 1), -0.5f, {0, 1, 0}},
        {"sphere resting on a box",
         box({0, -0.5f, 0}, {5, 0.5f, 5}),
         sphere({1, 0.5f, 1}, 0.5f),
         0,
         {0, 1, 0}},
        {"sphere beside a box corner",
         box({0, 0, 0}, {1, 1, 1}),
         sphere({2, 0, 2}, 0.5f),
         std::sqrt(2.0f) - 0.5f,
         {std::sqrt(0.5f), 0, std::sqrt(0.5f)}},
        {"boxes side by side",
         box({0, 0, 0}, {0.5f, 0.5f, 0.5f}),
         box({1.5f, 0, 0.2f}, {0.5f, 0.5f, 0.5f}),
         0.5f,
         {1, 0, 0}},
        {"boxes overlapping a little sideways",
         box({0, 0, 0}, {0.5f, 1, 0.5f}),
         box({0.9f, 0, 0}, {0.5f, 1, 0.5f}),
         -0.1f,
         {1, 0, 0}},
        {"a box sunk into another",
         box({0, 0, 0}, {2, 0.5f, 2}),
         box({0, 0.8f, 0}, {0.5f, 0.5f, 0.5f}),
         -0.2f,
         {0, 1, 0}},
        {"a turned box reaches further",
         box({0, 0, 0}, {0.5f, 0.5f, 0.5f}, 45),
         sphere({1, 0, 0}, 0.2f),
         1 - std::sqrt(0.5f) - 0.2f,
         {1, 0, 0}},
        {"capsule above a capsule",
         capsule({0, 0, 0}, 0.3f, 1),
         capsule({0, 2, 0}, 0.3f, 1),
         0.4f,
         {0, 1, 0}},
        {"capsules side by side",
         capsule({0, 0, 0}, 0.3f, 1),
         capsule({0.5f, 0.4f, 0}, 0.3f, 1),
         -0.1f,
         {1, 0, 0}},
        {"sphere inside a box",
         box({0, 0, 0}, {1, 1, 1}),
         sphere({0.8f, 0, 0}, 0.1f),
         -0.3f,
         {1, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto contact = engine::ComputeContact(c.a, c.b);
        EXPECT_NEAR(contact.separation, c.separation, 1e-4f);
        EXPECT_NEAR(contact.normal.x, c.normal.x, 1e-4f);
        EXPECT_NEAR(contact.normal.y, c.normal.y, 1e-4f);
        EXPECT_NEAR(contact.normal.z, c.normal.z, 1e-4f);
        // Swapping the arguments must keep the separation and flip the normal, since it runs from
        // the first shape to the second.
        auto back = engine::ComputeContact(c.b, c.a);
        EXPECT_NEAR(back.separation, c.separation, 1e-4f) << "the same either way round";
        EXPECT_NEAR(back.normal.x, -c.normal.x, 1e-4f);
        EXPECT_NEAR(back.normal.y, -c.normal.y, 1e-4f);
    }
}

TEST(ShapeGeometryTest, RaysEnterShapesWhereExpected) {
    ColliderShape cap; // an upright capsule from y 0 to 2 of radius 0.5
    cap.yMin = 0.5f;
    cap.yMax = 1.5f;
    cap.radius = 0.5f;
    struct Case {
        const char* what;
        Vector3 origin, direction;
        float distance; // < 0: a miss
        Vector3 normal;
    };
    // Directions are of unit length, so distances are in world units: from -3 to the side at -0.5
    // is 2.5, and from 5 down to the top at 2 is 3. The passing ray runs at z 0.6, just outside
    // the radius, and the last one at 2.1, just above the top.
    const Case cases[] = {
        {"side", {-3, 1, 0}, {1, 0, 0}, 2.5f, {-1, 0, 0}},
        {"top end", {0, 5, 0}, {0, -1, 0}, 3.0f, {0, 1, 0}},
        {"bottom end", {0, -2, 0}, {0, 1, 0}, 2.0f, {0, -1, 0}},
        {"passing by", {-3, 1, 0.6f}, {1, 0, 0}, -1, {}},
        {"pointing away", {-3, 1, 0}, {-1, 0, 0}, -1, {}},
        {"over the top", {-3, 2.1f, 0}, {1, 0, 0}, -1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto hit = engine::IntersectRay(cap, c.origin, c.direction);
        if (c.distance < 0) {
            EXPECT_FALSE(hit);
            // A miss has no distance or normal to compare.
            continue;
        }
        ASSERT_TRUE(hit);
        EXPECT_NEAR(hit->first, c.distance, 1e-4f);
        EXPECT_NEAR(hit->second.x, c.normal.x, 1e-4f);
        EXPECT_NEAR(hit->second.y, c.normal.y, 1e-4f);
    }
    // Both points are at the same height in the rounded end, whose centre is at 1.5. The first is
    // 0.4 from it, inside the radius of 0.5; the second is about 0.6 away, though a plain cylinder
    // of that radius would hold it.
    EXPECT_TRUE(cap.Contains({0, 1.9f, 0}));
    EXPECT_FALSE(cap.Contains({0.45f, 1.9f, 0}));
}
