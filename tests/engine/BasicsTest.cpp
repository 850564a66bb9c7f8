/*
 * Checks the engine's basic services: random numbers and ids, text formatting, events, resource
 * paths and logging. The tests call mostly static functions, so the state behind them is shared by
 * the whole process. Scope objects from the test support swap in a seeded source or capture the
 * log for one block, and other changes are undone by hand. The rules' random stream and the id
 * stream are installed separately, and several tests depend on that split.
 */
#include "engine/Event.h"
#include "engine/Format.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "support/Harness.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>

TEST(Random, IntegerRangeExcludesMaxAndGivesMinForEqualBounds) {
    testing_support::RandomScope scope(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        // The upper bound is exclusive, so Range(2, 5) may give 2, 3 or 4. The set compared after
        // the loop also proves that each of them turns up.
        int v = engine::Random::Range(2, 5);
        ASSERT_GE(v, 2);
        ASSERT_LT(v, 5);
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int>{2, 3, 4}));
    EXPECT_EQ(engine::Random::Range(3, 3), 3);
    // With the bounds reversed the first argument comes back, just as with equal ones.
    EXPECT_EQ(engine::Random::Range(9, 3), 9);
}

TEST(Random, FloatRangeIncludesBothEndsAndSeedsRepeat) {
    testing_support::ScriptedRandom scripted;
    // The float draw maps 24 random bits; force the extremes through a source that returns them.
    struct Extremes final : engine::IRandomSource {
        std::uint64_t next = 0;
        std::uint64_t NextU64() override { return next; }
    } extremes;
    extremes.next = 0;
    EXPECT_EQ(extremes.Range(1.5f, 2.5f), 1.5f);
    // All 64 bits are set, so whichever 24 the draw uses are all ones and the result must be
    // exactly the upper bound.
    extremes.next = ~0ULL;
    EXPECT_EQ(extremes.Range(1.5f, 2.5f), 2.5f);

    engine::Rng a(99), b(99);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(a.NextU64(), b.NextU64());
    }
    testing_support::RandomScope scope(5);
    auto v = engine::Random::InsideUnitSphere();
    // A length is at most 1 exactly when its square is, so no square root is needed.
    EXPECT_LE(v.sqrMagnitude(), 1.0f);
}

TEST(Random, GuidsHaveTheVersionFourShapeAndFollowTheirOwnSeed) {
    std::string first;
    {
        // The inner block ends this scope before the next one opens. Each starts a fresh generator
        // from 42, so their first ids must match.
        testing_support::IdRandomScope scope(std::make_shared<engine::Rng>(42));
        first = engine::Random::NewGuid();
    }
    testing_support::IdRandomScope scope(std::make_shared<engine::Rng>(42));
    std::string again = engine::Random::NewGuid();
    EXPECT_EQ(first, again);
    // Stops the test on a wrong length, because the checks below index up to position 19.
    ASSERT_EQ(first.size(), 36u);
    EXPECT_EQ(first[8], '-');
    EXPECT_EQ(first[14], '4');
    // Position 19 opens the fourth group (8+1+4+1+4+1) and holds the variant, whose top two bits
    // are 10: hence 8, 9, a or b.
    EXPECT_NE(std::string("89ab").find(first[19]), std::string::npos);
    EXPECT_NE(engine::Random::NewGuid(), again);
}

// Ids are not drawn from the rules: two processes that seed their rules alike (the tools do)
// must not make the same item ids, and an id made must not shift a seeded run's draws.
TEST(Random, IdsComeFromASourceOfTheirOwn) {
    struct Case {
        const char* what;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"two processes seeded alike make different ids",
         [] {
             std::string ids[2];
             for (std::string& id : ids) {
                 // A new process: its id source is seeded from the OS, its rules from the seed.
                 testing_support::IdRandomScope process(nullptr);
                 testing_support::RandomScope rules(std::make_shared<engine::Rng>(5));
                 id = engine::Random::NewGuid();
             }
             EXPECT_NE(ids[0], ids[1]);
         }},
        {"an id draws nothing from the rules stream",
         [] {
             std::uint64_t next[2];
             for (int withId = 0; withId < 2; ++withId) {
                 testing_support::RandomScope rules(std::make_shared<engine::Rng>(5));
                 if (withId == 1) {
                     engine::Random::NewGuid();
                 }
                 // Slot 0 holds the first draw without an id, slot 1 the first draw after one.
                 // Equal values mean the id took nothing from this stream.
                 next[withId] = engine::Random::NextU64();
             }
             EXPECT_EQ(next[0], next[1]);
         }},
        {"reseeding the rules leaves the ids going on",
         [] {
             testing_support::IdRandomScope ids(std::make_shared<engine::Rng>(9));
             engine::Rng seeded(9);
             // A twin generator with the same seed predicts the id. Seeding the rules afterwards
             // must not disturb it.
             std::string expected = engine::Random::GuidFrom(seeded);
             testing_support::RandomScope rules(std::make_shared<engine::Rng>(1));
             EXPECT_EQ(engine::Random::NewGuid(), expected);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.check();
    }
}

TEST(Format, NumberedPlaceholdersAndSpecs) {
    struct Case {
        std::string got, want;
    };
    // 2.25 is exact in binary, so F1 meets a true tie and must give 2.2, not 2.3. D3 counts digits
    // without the sign, and an index with no argument stays as written.
    for (const auto& c : {
             Case{engine::Format("Missing skill {0}!", 20001), "Missing skill 20001!"},
             Case{engine::Format("Map/{0}/Dungeon{1:00}", "Crypt", 7), "Map/Crypt/Dungeon07"},
             Case{engine::Format("{1}-{0}", "a", "b"), "b-a"},
             Case{engine::Format("{0:F1}", 2.25f), "2.2"},
             Case{engine::Format("{0:N0}", 1234567), "1,234,567"},
             Case{engine::Format("{0:D3}", -5), "-005"},
             Case{engine::Format("{{0}} {0}", 1), "{0} 1"},
             Case{engine::Format("{3} stays", 1), "{3} stays"},
         }) {
        EXPECT_EQ(c.got, c.want);
    }
}

TEST(Event, ListenersRunInOrderSurviveRemovalAndThrowingNeighbours) {
    testing_support::LogCapture log;
    engine::Event<int> evt;
    std::vector<int> seen;
    // Declared before the first listener, which captures it by reference; the real token arrives
    // only when the second listener is added.
    engine::Event<int>::Token second = 0;
    evt.Add([&](int v) {
        seen.push_back(v);
        evt.Remove(second); // removed during the raise: does not run
    });
    second = evt.Add([&](int v) { seen.push_back(v * 10); });
    evt.Add([](int) { throw std::runtime_error("listener broke"); });
    evt.Add([&](int v) { seen.push_back(v * 100); });
    evt.Invoke(2);
    // The first listener adds 2, the removed one would have added 20, and the last adds 200
    // although its neighbour threw.
    EXPECT_EQ(seen, (std::vector<int>{2, 200}));
    EXPECT_TRUE(log.Contains("listener broke"));
    // Four were added and one removed: throwing does not unsubscribe a listener.
    EXPECT_EQ(evt.Count(), 3u);
}

TEST(Resources, PathsFromDataStayInsideTheAssetRoot) {
    struct Case {
        const char* path;
        bool safe;
    };
    for (auto c : {Case{"Data/database", true}, Case{"Texts/Disclaimer_en", true},
                   Case{"../etc/passwd", false}, Case{"Data/../../x", false},
                   Case{"/etc/passwd", false}, Case{"a\\b", false}, Case{"", false}}) {
        EXPECT_EQ(engine::Resources::IsSafePath(c.path), c.safe) << c.path;
    }
    engine::Resources::AddText("Texts/Hello", "hi");
    EXPECT_EQ(engine::Resources::LoadText("Texts/Hello").value_or(""), "hi");
    EXPECT_FALSE(engine::Resources::LoadText("../Texts/Hello").has_value());
    EXPECT_THROW(engine::Resources::LoadTextOrThrow("Texts/Missing"), engine::MissingResourceError);
    // Added texts live in static state, so they are dropped here to keep them from other tests.
    engine::Resources::ClearMemory();
}

TEST(Log, LevelsReachTheSinkAndTheSwitchSilencesEverything) {
    testing_support::LogCapture log;
    engine::Debug::Log("one");
    engine::Debug::LogWarning("two");
    engine::Debug::LogError("three");
    engine::Debug::SetEnabled(false);
    engine::Debug::LogError("silenced");
    // Switched back on before the assertion below, which could leave the test early with logging
    // still off.
    engine::Debug::SetEnabled(true);
    ASSERT_EQ(log.Entries().size(), 3u);
    EXPECT_EQ(log.Entries()[0].level, engine::LogLevel::Info);
    EXPECT_EQ(log.Entries()[1].level, engine::LogLevel::Warning);
    EXPECT_EQ(log.Entries()[2].level, engine::LogLevel::Error);
    EXPECT_FALSE(log.Contains("silenced"));
}
