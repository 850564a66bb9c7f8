/*
 * Checks the shared list of looks to draw, and the record of changes to it, through the static
 * functions of Look. The tests alter objects by fading, activity, enabling or destruction, then
 * read the alpha, the list or the changes. Since the list and record are reached without naming an
 * engine, each test first empties the record. Destruction waits for the end of a frame, so a step
 * of the clock follows it.
 */
#include "engine/Look.h"

#include "support/Harness.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using engine::Look;

bool IsDrawn(const Look* look) {
    const auto& drawn = Look::Drawn();
    return std::find(drawn.begin(), drawn.end(), look) != drawn.end();
}

class LookTest : public ::testing::Test {
protected:
    testing_support::EngineFixture fx;
    std::vector<Look::Change> changes;

    void SetUp() override {
        // Whatever was recorded before this test is taken and thrown away, so that the exact
        // counts below start from nothing.
        Look::TakeChanges(changes);
        changes.clear();
    }
};

TEST_F(LookTest, AFadeTweenDrivesTheAlpha) {
    auto& object = fx.engine().CreateObject("Ghost");
    auto& look = object.AddComponent<Look>();
    EXPECT_FLOAT_EQ(look.GetAlpha(), 1.0f);
    bool done = false;
    fx.engine().tweens().Fade(object, 0.0f, 1.0f).SetEase(engine::Ease::Linear).OnComplete([&] {
        done = true;
    });
    fx.clock().Advance(0.5f);
    // Half of a linear 1 s fade from 1 to 0 gives 0.5, with a tolerance for time that moves in
    // frames. The next 0.6 s pass the end, so the final value is exact.
    EXPECT_NEAR(look.GetAlpha(), 0.5f, 0.05f);
    fx.clock().Advance(0.6f);
    EXPECT_FLOAT_EQ(look.GetAlpha(), 0.0f);
    EXPECT_TRUE(done);
    look.SetAlpha(3.0f);
    EXPECT_FLOAT_EQ(look.GetAlpha(), 1.0f);
    look.SetAlpha(-1.0f);
    EXPECT_FLOAT_EQ(look.GetAlpha(), 0.0f);
}

TEST_F(LookTest, OnlyEnabledLooksOfActiveObjectsDraw) {
    auto& parent = fx.engine().CreateObject("Parent");
    auto& child = fx.engine().CreateObject("Child", &parent.transform());
    auto& look = child.AddComponent<Look>();
    EXPECT_TRUE(IsDrawn(&look));
    parent.SetActive(false);
    EXPECT_FALSE(IsDrawn(&look));
    parent.SetActive(true);
    look.SetEnabled(false);
    EXPECT_FALSE(IsDrawn(&look));
    look.SetEnabled(true);
    EXPECT_TRUE(IsDrawn(&look));
    fx.engine().Destroy(parent);
    fx.clock().Step();
    EXPECT_TRUE(Look::Drawn().empty());
}

TEST_F(LookTest, ChangesComeInOrderAndAreTakenOnce) {
    auto& a = fx.engine().CreateObject("A");
    auto& look = a.AddComponent<Look>();
    a.SetActive(false);
    a.SetActive(true);
    ASSERT_TRUE(Look::TakeChanges(changes));
    // Adding the look is itself the first change; the two switches of activity make the other two.
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_TRUE(changes[0].drawing);
    EXPECT_FALSE(changes[1].drawing);
    EXPECT_TRUE(changes[2].drawing);
    for (const auto& c : changes) {
        EXPECT_EQ(c.look, &look);
    }
    changes.clear();
    ASSERT_TRUE(Look::TakeChanges(changes));
    EXPECT_TRUE(changes.empty());
}

TEST_F(LookTest, ChangesThatNobodyReadsAreDroppedAndSaySo) {
    auto& a = fx.engine().CreateObject("A");
    a.AddComponent<Look>();
    for (int i = 0; i < 40000; ++i) {
        a.SetActive(false);
        a.SetActive(true);
    }
    // The first enabling and 40000 rounds of two make 80001 changes, so fewer than 70000 shows
    // that some were dropped. The loss is told once: the next call returns true again.
    EXPECT_FALSE(Look::TakeChanges(changes));
    EXPECT_LT(changes.size(), 70000u);
    changes.clear();
    EXPECT_TRUE(Look::TakeChanges(changes));
}

TEST_F(LookTest, ManyLooksLeaveInLinearTime) {
    auto& grid = fx.engine().CreateObject("Grid");
    for (int i = 0; i < 20000; ++i) {
        fx.engine().CreateObject("Tile", &grid.transform()).AddComponent<Look>();
    }
    auto& keep = fx.engine().CreateObject("Keep").AddComponent<Look>();
    fx.engine().Destroy(grid);
    fx.clock().Step();
    ASSERT_EQ(Look::Drawn().size(), 1u);
    EXPECT_EQ(Look::Drawn().front(), &keep);
}

// With no renderer reading the list (a headless run), the gaps that looks leave must still be
// closed: a run of hundreds of floors enables and disables looks without end.
TEST_F(LookTest, TheListStaysAsLongAsTheLooksWithNobodyReadingIt) {
    auto& grid = fx.engine().CreateObject("Grid");
    for (int i = 0; i < 1000; ++i) {
        fx.engine().CreateObject("Tile", &grid.transform()).AddComponent<Look>();
    }
    auto& blinker = fx.engine().CreateObject("Blinker");
    auto& look = blinker.AddComponent<Look>();
    for (int i = 0; i < 100000; ++i) {
        blinker.SetActive(false);
        blinker.SetActive(true);
    }
    // If gaps stayed open, 1001 looks and 100000 blinks would take about 101001 slots. Slots is
    // read before Drawn, while nobody has read the list yet.
    EXPECT_LT(Look::Slots(), 2100u);
    const auto& drawn = Look::Drawn();
    ASSERT_EQ(drawn.size(), 1001u);
    EXPECT_EQ(drawn.back(), &look) << "the order of enabling is kept";
}

} // namespace
