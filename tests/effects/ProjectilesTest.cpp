/*
 * Exercises projectiles and related scene effects by stepping the clock in small frames and
 * reading back positions, hit counts and pool contents. The combat fixture builds a walled grid
 * with two enemies, teaches one of them a skill and registers shot, burst and trail templates.
 * Fire takes a shot from the pool, aims it and hands it the skill; on contact the skill reaches
 * the target, where a counter listens. The slow motion and scene part tests use the bare engine
 * fixture, as they need neither grid nor characters.
 */
#include "effects/CameraFacingBillboard.h"
#include "effects/ProjectileShoot.h"
#include "effects/ReuseableProjectileMoveScript.h"
#include "effects/SlowmotionController.h"
#include "effects/SpawnComet.h"
#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "engine/Physics.h"
#include "engine/Rigidbody.h"
#include "engine/Templates.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "foundation/PoolManager.h"
#include "skills/SkillCarrier.h"
#include "support/CombatFixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// The scene parts that make skills physical: pooled and plain projectiles over a real level
// grid with characters on it, the comet waves, the slow motion, the billboard and the ice stone.

namespace {

using combat_test::CombatScene;

constexpr const char* ShotPath = "Test/Shot";
constexpr const char* BurstPath = "Test/Burst";
constexpr const char* TrailPath = "Test/Trail";

// Counts the applications of skills to its character, whatever they carry.
class HitCounter : public engine::Component, public vm::IHitListener {
public:
    // Runs on for the whole test and is not reset, so a test with several volleys compares it with
    // the value from before.
    int hits = 0;
    void GetHit(const vm::ISkill& /*skill*/, engine::GameObject* /*source*/) override { ++hits; }
};

// What every test shot is made of: a small trigger sphere on a body without gravity, carrying
// a skill.
void ShotBody(engine::GameObject& object) {
    auto& sphere = object.AddComponent<engine::SphereCollider>();
    // A trigger reports contacts without pushing back, which lets a shot pass through a character.
    sphere.isTrigger = true;
    sphere.radius = 0.1f;
    object.AddComponent<engine::Rigidbody>().useGravity = false;
    // The carrier starts without a skill here; whoever launches the shot fills it in.
    object.AddComponent<vm::SkillCarrier>();
}

// Makes a one-shot effect that emits no particles, leaving its duration and lifetime as what
// matters. Looping is off so that the effect comes to an end.
void TimedEffect(engine::GameObject& object, float seconds) {
    auto& timing = object.AddComponent<engine::ParticleSystem>();
    timing.duration = seconds;
    timing.startLifetime = seconds;
    timing.loop = false;
    timing.emissionRate = 0;
}

// A caster at (0, 0) and a target at (4, 0) on open floor, a wall at (8, 3).
class Projectiles : public CombatScene {
protected:
    // The order counts: the database is in place before the enemies are made from it, and the grid
    // before they are put on it. The skill is learned last, as it needs its caster.
    Projectiles() {
        nlohmann::json document = combat_test::CombatDatabaseJson();
        for (auto& enemy : document["Enemy"]) {
            enemy["Scale"] = 1;
        }
        // A graze of 1 HP, so that the target lives through every burst.
        for (auto& row : document["Skill"]) {
            if (row["ID"] == 20011) {
                row["Factor2"] = {0};
            }
        }
        UseDatabase(document);
        // The first string is the row with the highest y. Its '#' is character 8 of the first of
        // four rows, which makes it tile (8, 3).
        Build({"........#", ".........", ".........", "........."});
        engine().templates().Register(ShotPath, [](engine::GameObject& object) {
            object.tag = "Bullet";
            ShotBody(object);
            auto& mover = object.AddComponent<vm::ReuseableProjectileMoveScript>();
            mover.speed = 10;
            mover.hitTemplate = BurstPath;
            mover.trailTemplates = {TrailPath};
            // Longer than the 1.5 s the volley test waits, so a shot ended by its lifetime cannot
            // pass there for one that hit something.
            mover.lifetime = 2;
        });
        engine().templates().Register(BurstPath,
                                      [](engine::GameObject& o) { TimedEffect(o, 0.2f); });
        engine().templates().Register(TrailPath,
                                      [](engine::GameObject& o) { TimedEffect(o, 0.1f); });
        caster = &PutEnemy(0, 0, 10100);
        target = &PutEnemy(4, 0, 10100);
        // Both characters get a counter, so a test can tell hits on the target from hits on the
        // shooter.
        counter = &target->AddComponent<HitCounter>();
        casterCounter = &caster->AddComponent<HitCounter>();
        auto& ability = Part<vm::RoguelikeAbilityController>(*caster);
        EXPECT_TRUE(ability.LearnSkill(0, db.FindSkillConfigData(20011)));
        skill = ability.GetSkill(20011);
        // A use on an empty tile makes the caster the skill's user.
        skill->Use(*caster, &Node(1, 1), true);
        clock().Step(0.02f);
    }

    engine::Vector3 Tile(int x, int y) const { return map->FindIndexPosition({x, y}); }
    // One unit above the caster's position, so shots at the floor slope downwards.
    engine::Vector3 Launch() const {
        return caster->transform().position() + engine::Vector3(0, 1, 0);
    }

    // Takes a shot from the pool and aims it at a point. The object may have flown before, so
    // place, direction and skill are set on each call. The carrier receives a plain pointer, while
    // the fixture's shared pointer keeps the skill alive.
    engine::GameObject& Fire(engine::Vector3 at) {
        engine::GameObject& shot = vm::PoolManager::SpawnObject(ShotPath, nullptr);
        shot.transform().SetPosition(Launch());
        shot.transform().SetRotation(engine::Quaternion::LookRotation(at - Launch()));
        shot.GetComponent<vm::SkillCarrier>()->skill = skill.get();
        return shot;
    }

    engine::GameObject* caster = nullptr;
    engine::GameObject* target = nullptr;
    HitCounter* counter = nullptr;
    HitCounter* casterCounter = nullptr;
    std::shared_ptr<vm::ISkill> skill;
};

TEST_F(Projectiles, AThousandPooledShotsEachHitAtMostOnceAndComeBack) {
    enum class Aim { Target, Wall, Floor };
    const Aim aims[] = {Aim::Target, Aim::Wall, Aim::Floor};
    const engine::Vector3 wallPoint = Tile(8, 3) + engine::Vector3(0, 1, 0);
    const engine::Vector3 targetPoint =
        target->transform().position() + engine::Vector3(0, 0.8f, 0);
    // No height is added here, so these shots run down into the floor on their way.
    const engine::Vector3 floorPoint = Tile(2, 2);
    constexpr int Bursts = 100;
    constexpr int PerBurst = 10;
    int fired = 0;
    for (int burst = 0; burst < Bursts; ++burst) {
        // The target takes three or four hits per burst; refilling its health keeps a hundred
        // bursts from adding up to its death.
        Part<vm::RoguelikeAbilityController>(*target).SetHP(100);
        std::vector<engine::GameObject*> shots;
        int atTarget = 0;
        for (int i = 0; i < PerBurst; ++i) {
            // Shifts the pattern by one with each burst. Burst 0 aims shots 0, 3, 6 and 9 at the
            // target, burst 1 aims 2, 5 and 8, and burst 2 aims 1, 4 and 7.
            const Aim aim = aims[(burst + i) % 3];
            atTarget += aim == Aim::Target ? 1 : 0;
            shots.push_back(&Fire(aim == Aim::Target ? targetPoint
                                  : aim == Aim::Wall ? wallPoint
                                                     : floorPoint));
            ++fired;
        }
        const int before = counter->hits;
        // Every shot meets something well within its lifetime of 2 s.
        float flown = 0;
        auto anyOut = [&shots] {
            for (engine::GameObject* s : shots) {
                if (s->activeSelf()) {
                    return true;
                }
            }
            return false;
        };
        // The time limit keeps a lost shot from hanging the test; the assertion after the loop
        // then reports it.
        while (anyOut() && flown < 1.5f) {
            clock().Step(0.02f);
            flown += 0.02f;
        }
        ASSERT_FALSE(anyOut()) << "burst " << burst << ": a shot did not come back";
        // An exact match rules out a shot that hits twice as well as one that misses, and a wall
        // or floor shot that strikes the target.
        ASSERT_EQ(counter->hits - before, atTarget) << "burst " << burst;
        const auto* pool = vm::PoolManager::Instance().FindPool(ShotPath);
        ASSERT_NE(pool, nullptr);
        // Ten shots are out at once, so ten objects are enough for all thousand if each one comes
        // back and is used again.
        ASSERT_LE(pool->Count(), PerBurst) << "the pool grew";
        ASSERT_EQ(pool->CountUsedItems(), 0);
    }
    EXPECT_EQ(fired, Bursts * PerBurst);
    EXPECT_EQ(casterCounter->hits, 0) << "a shot never hits its own caster";
}

TEST_F(Projectiles, AReusedShotStartsFromItsTemplateValues) {
    engine().templates().Register("Test/Wobbly", [](engine::GameObject& object) {
        ShotBody(object);
        auto& mover = object.AddComponent<vm::ReuseableProjectileMoveScript>();
        mover.speed = 10;
        // A percentage that the mover turns into a spread when it starts: 80 becomes 1 - 80 / 100
        // = 0.2.
        mover.accuracy = 80;
        mover.lifetime = 0.2f;
    });
    // Fired straight up from the open floor: nothing is met, each shot ends by its lifetime.
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        engine::GameObject& shot = vm::PoolManager::SpawnObject("Test/Wobbly", nullptr);
        shot.transform().SetPosition(Tile(2, 3) + engine::Vector3(0, 1, 0));
        // The small z keeps the direction from being exactly vertical, where a look rotation has
        // no definite turn about its axis.
        shot.transform().SetRotation(engine::Quaternion::LookRotation({0, 1, 0.001f}));
        clock().Step(0.02f);
        clock().Step(0.02f); // at least one physics step: the launch
        auto& mover = *shot.GetComponent<vm::ReuseableProjectileMoveScript>();
        // The previous round left this flag set on the same object, so a clear flag shows that the
        // reuse reset it.
        EXPECT_FALSE(mover.collided);
        EXPECT_FLOAT_EQ(mover.speed, 10);
        // Converting the 0.2 left by the last flight once more would give 1 - 0.2 / 100 = 0.998,
        // which this check would catch.
        EXPECT_NEAR(mover.accuracy, 0.2f, 1e-5f) << "the spread of 80 %, never of a spread";
        EXPECT_EQ(mover.offset.x, 0);
        // The sideways offsets are bounded by the spread itself, while x stays exactly 0.
        EXPECT_LE(std::abs(mover.offset.y), 0.2f);
        EXPECT_LE(std::abs(mover.offset.z), 0.2f);
        EXPECT_FALSE(shot.GetComponent<engine::Rigidbody>()->isKinematic);
        // Together with the two frames above this makes 0.34 s, past the lifetime of 0.2 s.
        clock().Advance(0.3f);
        EXPECT_FALSE(shot.activeSelf()) << "ended by its lifetime, back in the pool";
        EXPECT_TRUE(mover.collided);
    }
    // One object served all thirty rounds; otherwise the checks above would not have tested reuse.
    EXPECT_EQ(vm::PoolManager::Instance().FindPool("Test/Wobbly")->Count(), 1);
}

TEST_F(Projectiles, AnExactShotFliesAlongItsForward) {
    engine::GameObject& shot = Fire(Tile(4, 3) + engine::Vector3(0, 1, 0));
    const engine::Vector3 forward = shot.transform().forward();
    clock().Step(0.02f);
    // The first frame is left to the launch, and the movement is measured over the second.
    const engine::Vector3 from = shot.transform().position();
    clock().Step(0.02f);
    // Normalised so that the direction alone is compared, whatever distance a frame covers.
    const engine::Vector3 moved = (shot.transform().position() - from).normalized();
    EXPECT_NEAR(moved.x, forward.x, 1e-4f);
    EXPECT_NEAR(moved.y, forward.y, 1e-4f);
    EXPECT_NEAR(moved.z, forward.z, 1e-4f);
}

TEST_F(Projectiles, ABouncingShotDropsAsAPlainBodyAndShowsNoHit) {
    engine::GameObject& shot = Fire(Tile(8, 3) + engine::Vector3(0, 1, 0));
    auto* mover = shot.GetComponent<vm::ReuseableProjectileMoveScript>();
    // Changed on this one shot after spawning, before the clock moves; the template itself does
    // not bounce.
    mover->bounce = true;
    clock().Advance(1.2f);
    EXPECT_EQ(shot.GetComponent<vm::ReuseableProjectileMoveScript>(), nullptr)
        << "the mover removes itself at the first contact";
    EXPECT_TRUE(shot.activeSelf()) << "not given back to the pool";
    auto* body = shot.GetComponent<engine::Rigidbody>();
    // The template switches gravity off and sets no drag, so both values checked here come from
    // the contact.
    EXPECT_TRUE(body->useGravity);
    EXPECT_FLOAT_EQ(body->drag, 0.5f);
    // An ordinary shot of this template would leave its hit effect here.
    EXPECT_EQ(engine().Find("Burst"), nullptr);
    const float height = shot.transform().position().y;
    clock().Advance(0.3f);
    EXPECT_LT(shot.transform().position().y, height) << "it falls";
}

TEST_F(Projectiles, APlainProjectileEndsOnTheGroundOnly) {
    engine().templates().Register("Test/Ball", [](engine::GameObject& object) {
        ShotBody(object);
        auto& mover = object.AddComponent<vm::ProjectileShoot>();
        mover.speed = 8;
        mover.hitTemplate = BurstPath;
        // This mover takes trail objects that already exist, where the pooled one takes template
        // paths. The trail is the ball's first child, which is how the test finds it below.
        engine::GameObject& trail = engine::Instantiate(TrailPath, &object.transform());
        mover.trails.emplace_back(&trail);
    });
    engine::GameObject& ball = engine::Instantiate("Test/Ball");
    ball.transform().SetPosition(Launch());
    // Down through the target to the floor behind it.
    const engine::Vector3 aim = Tile(5, 0);
    // The line ends one tile behind the target. Over the target's tile four fifths of the way is
    // done, so the ball is down to a fifth of its starting height above the aim point.
    ball.transform().SetRotation(engine::Quaternion::LookRotation(aim - Launch()));
    ball.GetComponent<vm::SkillCarrier>()->skill = skill.get();
    // The handle reads as null once the ball is destroyed, whereas the reference must not be used
    // after that.
    engine::Handle<engine::GameObject> handle = &ball;
    // Fetched now, because the ball can no longer be asked for its child after it has landed.
    engine::GameObject* trail = &ball.transform().GetChild(0).gameObject();
    float flown = 0;
    while (handle.Get() != nullptr && flown < 2) {
        clock().Step(0.02f);
        flown += 0.02f;
    }
    EXPECT_EQ(handle.Get(), nullptr) << "gone a frame after it landed";
    EXPECT_EQ(counter->hits, 1) << "it passed through the target on its way";
    EXPECT_EQ(trail->transform().parent(), nullptr) << "the trail stays behind to fade";
    EXPECT_NE(engine().Find("Burst"), nullptr) << "the hit effect where it landed";
    // At speed 8, half a second is 4 units of flight.
    EXPECT_GT(flown, 0.5f) << "it flew past the target before it landed";
}

TEST_F(Projectiles, CometsFallInWavesCarryingTheSpawnersSkill) {
    std::vector<engine::Handle<engine::GameObject>> made;
    engine().templates().Register("Test/Comet", [&made](engine::GameObject& object) {
        object.AddComponent<vm::SkillCarrier>();
        // Records each comet the template builds, so that all of them can be inspected at the end.
        made.emplace_back(&object);
    });
    engine::GameObject& rain = engine().CreateObject("Rain");
    rain.AddComponent<vm::SkillCarrier>().skill = skill.get();
    auto& spawner = rain.AddComponent<vm::SpawnComet>();
    spawner.comet = "Test/Comet";
    spawner.waves = 2;
    spawner.quantity = 3;
    // Precedes each wave and adds to the wait after the last comet of the one before: 1.4 + 0.2 +
    // 1 = 2.6 for the first comet of the second wave.
    spawner.delay = 1;
    spawner.rateOfFire = 0.2f;
    struct Check {
        float at; // game seconds since the spawner started
        int comets;
    };
    // Comets at 1, 1.2, 1.4, then 2.6, 2.8, 3.0.
    // Checked halfway between two comets: each wait may end up to a frame late.
    const Check checks[] = {{0.9f, 0}, {1.1f, 1}, {1.3f, 2}, {1.5f, 3}, {2.5f, 3},
                            {2.7f, 4}, {2.9f, 5}, {3.1f, 6}, {4.0f, 6}};
    float now = 0;
    clock().Step(0.0001f); // the spawner starts
    for (const Check& c : checks) {
        SCOPED_TRACE(c.at);
        // Moves on in frames of 0.01 s and stops before passing the time of the check.
        while (now + 0.01f <= c.at) {
            clock().Step(0.01f);
            now += 0.01f;
        }
        const auto* pool = vm::PoolManager::Instance().FindPool("Test/Comet");
        // The pool does not exist until the first comet is asked for, so a missing pool counts as
        // none, as at 0.9 s.
        EXPECT_EQ(pool != nullptr ? pool->CountUsedItems() : 0, c.comets);
    }
    // Two waves of three. Each comet is a separate object, as none has gone back to the pool for
    // reuse.
    ASSERT_EQ(made.size(), 6u);
    for (const auto& comet : made) {
        ASSERT_NE(comet.Get(), nullptr);
        EXPECT_EQ(comet.Get()->GetComponent<vm::SkillCarrier>()->skill, skill.get());
    }
}

TEST_F(Projectiles, ASpawnerWithoutACarrierIsASetUpError) {
    engine::GameObject& rain = engine().CreateObject("Rain");
    auto& spawner = rain.AddComponent<vm::SpawnComet>();
    spawner.comet = ShotPath;
    clock().Advance(0.1f);
    EXPECT_TRUE(log().Contains(engine::LogLevel::Error, "has no SkillCarrier"));
    // A missing pool shows that no shot was requested, so the error came without a comet lacking a
    // skill.
    EXPECT_EQ(vm::PoolManager::Instance().FindPool(ShotPath), nullptr);
}

} // namespace

namespace {

class SlowMotion : public ::testing::Test, public testing_support::EngineFixture {};

TEST_F(SlowMotion, OverlappingSlowMotionsEndWhenTheFirstEnds) {
    engine::GameObject& manager = engine().CreateObject("DungeonManager");
    auto& slow = manager.AddComponent<vm::SlowmotionController>();
    struct Step {
        float realSeconds; // from the first call
        float scale;       // the time scale after that much real time
    };
    slow.SlowMotionOn(0.1f, 1.5f);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.1f);
    const float gameStart = engine::Time::time();
    float real = 0;
    // Advances in frames of 0.05 s of real time up to a moment counted from the first call. The
    // small tolerance keeps rounding in the sum from costing the last frame.
    auto runTo = [&](float until) {
        while (real + 0.05f <= until + 1e-4f) {
            clock().Step(0.05f);
            real += 0.05f;
        }
    };
    runTo(1.0f);
    // One real second at scale 0.1 is 0.1 s of game time. A frame adds 0.005 s, so the tolerance
    // allows for about two frames.
    EXPECT_NEAR(engine::Time::time() - gameStart, 0.1f, 0.011f) << "a tenth of the real time";
    slow.SlowMotionOn(0.5f, 1.5f); // overlaps: ends at 2.5 s
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.5f);
    // The first call runs out at 1.5 s and restores the scale to 1, although the second has a
    // second left. The last two rows show that the second call's own end at 2.5 s changes nothing
    // more.
    const Step steps[] = {{1.4f, 0.5f}, {1.6f, 1.0f}, {2.4f, 1.0f}, {2.6f, 1.0f}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.realSeconds);
        runTo(s.realSeconds);
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), s.scale);
    }
}

TEST_F(SlowMotion, ItsLengthIsRealTimeWhateverTheGameTimeDoes) {
    engine::GameObject& manager = engine().CreateObject("DungeonManager");
    auto& slow = manager.AddComponent<vm::SlowmotionController>();
    slow.SlowMotionOn(0.1f, 1.5f);
    int frames = 0;
    // The cap ends the loop if the scale is not restored, and the count below then fails.
    while (engine::Time::timeScale() != 1.0f && frames < 1000) {
        clock().Step(0.1f);
        ++frames;
    }
    // Measured in game time at scale 0.1, each frame would count for 0.01 s and the same length
    // would take 150 frames.
    EXPECT_EQ(frames, 15) << "1.5 s of real time in frames of 0.1 s";
}

class SceneParts : public ::testing::Test, public testing_support::EngineFixture {};

TEST_F(SceneParts, TheBillboardTurnsAsTheCamera) {
    engine::GameObject& camera = engine().CreateObject("Camera");
    camera.transform().SetRotation(engine::Quaternion::Euler(60, 30, 0));
    engine::GameObject& sign = engine().CreateObject("Sign");
    // Nobody hands the sign a camera: the component has to find it by itself.
    sign.AddComponent<vm::CameraFacingBillboard>();
    clock().Step(0.02f);
    // The sign takes over the camera's rotation instead of turning to face its position. The angle
    // is compared, as two equal rotations may differ slightly in their numbers.
    EXPECT_LT(engine::Quaternion::Angle(sign.transform().rotation(), camera.transform().rotation()),
              0.1f);
}

TEST_F(SceneParts, TheIceStoneStaysWithinItsRanges) {
    engine::GameObject& stone = engine().CreateObject("IceStone");
    auto& ice = stone.AddComponent<vm::IceStoneController>();
    // The results differ from call to call, so many setups are checked against the limits instead
    // of one against fixed values.
    for (int i = 0; i < 200; ++i) {
        ice.Setup();
        const engine::Vector3 s = stone.transform().localScale();
        // Each axis is checked separately, so the stone need not be scaled evenly.
        for (float v : {s.x, s.y, s.z}) {
            EXPECT_GE(v, 0.2f);
            EXPECT_LE(v, 0.3f);
        }
        const engine::Vector3 p = stone.transform().position();
        // The height is fixed, unlike x and z, and puts the stone slightly below zero.
        EXPECT_FLOAT_EQ(p.y, -0.1f);
        for (float v : {p.x, p.z}) {
            // A number equal to its own floor has no fraction, so the places allowed on either
            // axis are 0, 1, 2, 3 and 4.
            EXPECT_EQ(v, std::floor(v)) << "whole-number places";
            EXPECT_GE(v, 0);
            EXPECT_LE(v, 4);
        }
    }
}

} // namespace
