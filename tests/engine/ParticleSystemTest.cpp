/*
 * Checks how long a particle system emits, when it counts as playing, emitting or stopped, and
 * whom its particles touch. The tests build objects through the fixture, set public fields, move a
 * simulated clock and then read the system's state or the names gathered by the contact recorder.
 * Expected particle counts come from the emission rate times the time the particles have been
 * alive, give or take one.
 */
#include "engine/ParticleSystem.h"

#include "engine/Engine.h"
#include "engine/Layers.h"
#include "engine/Physics.h"
#include "support/Harness.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using engine::ParticleSystem;

// Keeps names in the order of the calls, repeats included, so comparing the whole vector checks
// both who was touched and how often.
struct ParticleHits : engine::Component {
    std::vector<std::string> from;
    void OnParticleCollision(engine::GameObject& other) override { from.push_back(other.name); }
};

class ParticleSystemTest : public ::testing::Test {
protected:
    ParticleSystem& MakeSystem(const std::string& name, engine::Vector3 at = {}) {
        auto& obj = eng.CreateObject(name);
        obj.transform().SetPosition(at);
        obj.AddComponent<ParticleHits>();
        return obj.AddComponent<ParticleSystem>();
    }
    engine::CapsuleCollider& MakeCharacter(const std::string& name, engine::Vector3 at) {
        auto& obj = eng.CreateObject(name);
        obj.transform().SetPosition(at);
        obj.AddComponent<ParticleHits>();
        auto& c = obj.AddComponent<engine::CapsuleCollider>();
        c.center = {0, 1, 0};
        c.radius = 0.3f;
        return c;
    }
    // Dereferences the lookup without a check, so the object must carry a ParticleHits; both
    // helpers above add one, but an object made directly with CreateObject has none.
    static ParticleHits& Hits(engine::Component& c) { return *c.GetComponent<ParticleHits>(); }

    testing_support::EngineFixture fx;
    // Bound to fx, so it must stay declared after it: members are initialised in declaration
    // order.
    engine::Engine& eng = fx.engine();
};

} // namespace

TEST_F(ParticleSystemTest, AOneOffEffectEmitsForItsDurationAndEndsWhenItsParticlesHaveDied) {
    auto& ps = MakeSystem("Hit");
    ps.loop = false;
    ps.duration = 1;
    ps.startLifetime = 0.5f;
    ps.emissionRate = 20;
    EXPECT_TRUE(ps.isPlaying()) << "plays from the start";
    fx.clock().Step(); // Start
    // 20 a second for 0.5 seconds gives 10 particles, and with a lifetime of 0.5 the first are
    // only now due to die.
    fx.clock().Advance(0.5f);
    EXPECT_TRUE(ps.isEmitting());
    EXPECT_NEAR(ps.particleCount(), 10, 1) << "half a second of particles alive";
    EXPECT_NEAR(ps.time(), 0.5f, 0.02f);
    fx.clock().Advance(0.55f);
    EXPECT_FALSE(ps.isEmitting());
    EXPECT_TRUE(ps.isPlaying()) << "its last particles still live";
    EXPECT_TRUE(ps.IsAlive());
    // About 1.6 seconds in: the last particles were born by 1.0 and gone by 1.5.
    fx.clock().Advance(0.55f);
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_TRUE(ps.isStopped());
    EXPECT_EQ(ps.particleCount(), 0);
}

TEST_F(ParticleSystemTest, LoopingStopAndLoopSwitchedOff) {
    auto& ps = MakeSystem("Fire");
    ps.duration = 0.5f;
    ps.startLifetime = 1;
    ps.emissionRate = 10;
    fx.clock().Step();
    // Four cycles of 0.5 seconds; the count settles at rate times lifetime, 10 x 1, rather than
    // growing.
    fx.clock().Advance(2.0f);
    EXPECT_TRUE(ps.isEmitting()) << "a looping system goes on";
    EXPECT_NEAR(ps.particleCount(), 10, 1);

    ps.loop = false; // as a door does: the running cycle finishes, then it stops
    // One full duration, so the cycle under way ends wherever it stood; particles live 1 second,
    // so some outlast it.
    fx.clock().Advance(0.5f);
    EXPECT_FALSE(ps.isEmitting());
    EXPECT_GT(ps.particleCount(), 0);

    ps.Play();
    ps.loop = true;
    fx.clock().Advance(0.2f);
    EXPECT_TRUE(ps.isEmitting());
    ps.Stop();
    // Unlike the natural end of a one-off effect, an explicit Stop ends isPlaying at once, while
    // isStopped waits for the particles.
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_FALSE(ps.isStopped()) << "stopping lets the particles live out their lifetime";
    fx.clock().Advance(1.1f);
    EXPECT_TRUE(ps.isStopped());

    ps.Play();
    fx.clock().Advance(0.3f);
    ps.Stop(true, engine::ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_TRUE(ps.isStopped());
}

TEST_F(ParticleSystemTest, TheEmissionRateCanChangeWhilePlaying) {
    auto& ps = MakeSystem("Portal");
    ps.startLifetime = 1;
    ps.emissionRate = 0;
    fx.clock().Step();
    fx.clock().Advance(1.0f);
    EXPECT_EQ(ps.particleCount(), 0);
    ps.emissionRate = 30;
    fx.clock().Advance(1.0f);
    EXPECT_NEAR(ps.particleCount(), 30, 1);
}

TEST_F(ParticleSystemTest, PlayAndStopReachTheChildrenAndAnInactiveSystemStandsStill) {
    auto& parent = MakeSystem("Charge");
    auto& child = eng.CreateObject("Sparks", &parent.transform()).AddComponent<ParticleSystem>();
    child.playOnAwake = false;
    // Both are stopped first so that the child's playing state can only come from the parent's
    // Play.
    child.Stop();
    parent.Stop();
    EXPECT_FALSE(parent.isPlaying());
    parent.Play();
    EXPECT_TRUE(child.isPlaying());
    parent.Stop(false);
    EXPECT_TRUE(child.isPlaying());
    parent.Stop();
    EXPECT_FALSE(child.isPlaying());

    parent.Play();
    fx.clock().StepFrames(10);
    parent.gameObject().SetActive(false);
    EXPECT_TRUE(parent.isStopped()) << "switching an effect off clears it";
    parent.gameObject().SetActive(true);
    EXPECT_TRUE(parent.isPlaying()) << "and plays again, as a pooled effect coming back";
}

TEST_F(ParticleSystemTest, AnAreaContactIsReportedOncePerColliderToBothSides) {
    auto& strike = MakeSystem("Thunder", {0, 0, 0});
    strike.collision = true;
    strike.shapeScale = {3, 2, 3};
    auto& near = MakeCharacter("Goblin", {1, 0, 0});
    auto& far = MakeCharacter("Rat", {4, 0, 0});
    fx.clock().Step();
    fx.clock().Advance(1.0f);
    EXPECT_EQ(Hits(near).from, (std::vector<std::string>{"Thunder"}));
    EXPECT_TRUE(Hits(far).from.empty());
    EXPECT_EQ(Hits(strike).from, (std::vector<std::string>{"Goblin"}));

    far.transform().SetPosition({1, 0, 1}); // walks into it
    // The Goblin is still inside but is not reported again, so the strike's list grows from 1 to 2
    // by the Rat alone.
    fx.clock().Advance(0.5f);
    EXPECT_EQ(Hits(far).from, (std::vector<std::string>{"Thunder"}));
    EXPECT_EQ(Hits(strike).from.size(), 2u);

    strike.Stop(true, engine::ParticleSystemStopBehavior::StopEmittingAndClear);
    strike.Play(); // a new play hits again
    fx.clock().Advance(0.2f);
    EXPECT_EQ(Hits(near).from.size(), 2u);
}

TEST_F(ParticleSystemTest, NoContactWithoutCollisionOnTheMaskOrWithTheCarrier) {
    auto& carrier = MakeCharacter("Caster", {0, 0, 0});
    auto& effect = eng.CreateObject("Dash", &carrier.transform()).AddComponent<ParticleSystem>();
    effect.collision = true;
    effect.collidesWith = engine::Layers::GetMask({"Default"});
    auto& other = MakeCharacter("Goblin", {0.5f, 0, 0});
    auto& ghost = MakeCharacter("Ghost", {0, 0, 0.5f});
    ghost.gameObject().layer = engine::Layers::Define("Ignore Raycast");
    // Stands on the Goblin's spot with collision left at its default, so only that setting keeps
    // it from recording a contact.
    auto& quiet = MakeSystem("Smoke", {0.5f, 0, 0});
    fx.clock().Step();
    fx.clock().Advance(0.5f);
    EXPECT_TRUE(Hits(carrier).from.empty()) << "an effect does not hit what carries it";
    EXPECT_EQ(Hits(other).from, (std::vector<std::string>{"Dash"}));
    EXPECT_TRUE(Hits(ghost).from.empty()) << "off the mask";
    EXPECT_TRUE(Hits(quiet).from.empty()) << "collision is off unless asked for";
}
