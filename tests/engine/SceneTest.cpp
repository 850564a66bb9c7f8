/*
 * Checks how one scene replaces another, both with a plain load and with an asynchronous one that
 * can be held back. The fixture registers two scenes whose builders each create one named object
 * with a Marker, so a test sees by name which scene is up and by the count what was destroyed.
 * Loads are checked after the clock has stepped.
 */
#include "engine/Engine.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

namespace {

struct Marker : engine::Component {
    static int destroyed;
    void OnDestroy() override { ++destroyed; }
};
int Marker::destroyed = 0;

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The count is static and outlives the fixture, so a test would otherwise start with the
        // last one's total.
        Marker::destroyed = 0;
        eng.scenes().Register("StartScene", 0, [](engine::Engine& e) {
            e.CreateObject("StartUI").AddComponent<Marker>();
        });
        eng.scenes().Register("BattleScene", 2, [](engine::Engine& e) {
            e.CreateObject("DungeonManager").AddComponent<Marker>();
        });
    }
    // Must stay above eng, which is bound to the engine inside it, as members are initialised in
    // order of declaration.
    testing_support::EngineFixture fx;
    engine::Engine& eng = fx.engine();
};

} // namespace

TEST_F(SceneTest, LoadingReplacesTheSceneButKeepsPersistentObjects) {
    eng.scenes().LoadScene("StartScene");
    fx.clock().Step();
    ASSERT_NE(eng.Find("StartUI"), nullptr);
    auto& keeper = eng.CreateObject("Keeper");
    eng.DontDestroyOnLoad(keeper);

    eng.scenes().LoadScene(2);
    fx.clock().Step();
    EXPECT_EQ(eng.Find("StartUI"), nullptr);
    EXPECT_NE(eng.Find("DungeonManager"), nullptr);
    EXPECT_NE(eng.Find("Keeper"), nullptr);
    EXPECT_EQ(Marker::destroyed, 1);
    EXPECT_EQ(eng.scenes().activeSceneName(), "BattleScene");
    EXPECT_EQ(eng.scenes().activeSceneIndex(), 2);
    EXPECT_THROW(eng.scenes().LoadScene("Nowhere"), std::invalid_argument);
}

TEST_F(SceneTest, AsyncLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
    auto op = eng.scenes().LoadSceneAsync("BattleScene");
    op->allowSceneActivation = false;
    fx.clock().StepFrames(5);
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(eng.Find("DungeonManager"), nullptr);

    bool completed = false;
    op->completed.Then([&] { completed = true; });
    op->allowSceneActivation = true;
    fx.clock().Step();
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_TRUE(completed);
    EXPECT_NE(eng.Find("DungeonManager"), nullptr);
}
