/*
 * Checks a generic pool that hands out items by scanning on from the last one, and the manager
 * that keeps such a pool of game objects per template path. Spawning takes an object from its
 * pool, creating or growing the pool as needed; releasing deactivates the object and puts it back
 * under the manager. Objects can also return by themselves after a time. The tests cover double
 * release, pooled objects destroyed from outside, and how the static manager instance changes
 * hands.
 */
#include "foundation/ObjectPool.h"

#include "engine/Engine.h"
#include "engine/Resources.h"
#include "foundation/PoolManager.h"
#include "foundation/ReleasePoolObject.h"
#include "support/Harness.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using engine::GameObject;
using engine::Handle;
using engine::LogLevel;
using vm::ObjectPool;
using vm::PoolManager;

namespace {

// A pool of numbered items: each factory call makes the next number.
struct Numbers {
    // The counter is declared before the pool so that it is set before the factory can use it. The
    // factory captures this, so a copied Numbers would go on counting in the original.
    int made = 0;
    ObjectPool<int> pool{[this] { return made++; }, 0};
    // The flags follow the order of the containers, so a position here is an index in the pool.
    std::vector<bool> used() const {
        std::vector<bool> flags;
        for (const auto& c : pool.Containers()) {
            flags.push_back(c.Used());
        }
        return flags;
    }
};

} // namespace

TEST(ObjectPool, HandsOutTheNextFreeItemLookingOnFromTheLastOne) {
    testing_support::LogCapture log;
    Numbers n;
    n.pool.Warm(3);
    ASSERT_EQ(n.pool.Count(), 3);
    // Every look first moves on, so a fresh pool starts handing out at its second item.
    EXPECT_EQ(n.pool.GetItem(), 1);
    EXPECT_EQ(n.pool.GetItem(), 2);
    // The scan wraps from index 2 to 0, the one item not yet handed out.
    EXPECT_EQ(n.pool.GetItem(), 0);
    EXPECT_EQ(n.pool.LastIndex(), 0);

    // Three items, the second one out, the last handed out at 0: the scan finds 1 used, takes 2.
    EXPECT_TRUE(n.pool.ReleaseItem(0));
    EXPECT_TRUE(n.pool.ReleaseItem(2));
    EXPECT_EQ(n.used(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(n.pool.GetItem(), 2);
    EXPECT_EQ(n.pool.LastIndex(), 2);
    EXPECT_EQ(n.pool.CountUsedItems(), 2);

    // All out: the pool grows by one and the scan position stays.
    EXPECT_EQ(n.pool.GetItem(), 0);
    EXPECT_EQ(n.pool.GetItem(), 3);
    EXPECT_EQ(n.pool.Count(), 4);
    EXPECT_EQ(n.pool.CountUsedItems(), 4);
    EXPECT_EQ(n.pool.LastIndex(), 0);

    // Giving back what is not out is a warning and changes nothing.
    EXPECT_TRUE(n.pool.ReleaseItem(1));
    // Item 1 is in the pool but no longer out, and 99 was never made: both give false, and the
    // used count drops just once, from 4 to 3.
    EXPECT_FALSE(n.pool.ReleaseItem(1));
    EXPECT_FALSE(n.pool.ReleaseItem(99));
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning, "This object pool does not contain the item provided: 99"));
    EXPECT_EQ(n.pool.CountUsedItems(), 3);
}

namespace {

// Counts the objects made from templates: Awake runs once in an object's life, so handing a pooled
// object out again does not raise it.
int wakeCount = 0;
struct Effect : engine::Component {
    void Awake() override { ++wakeCount; }
};

class PoolManagerTest : public ::testing::Test {
protected:
    PoolManagerTest() {
        wakeCount = 0;
        // This template keeps the default wait, which the timing test below shows to be 4 seconds.
        // The marker sets releaseIn to 0, which turns the automatic return off, so other tests can
        // advance time without losing it.
        eng.templates().Register("FX/DualHit1", [](GameObject& o) {
            o.AddComponent<Effect>();
            o.AddComponent<vm::ReleasePoolObject>();
        });
        eng.templates().Register("UI/Marker", [](GameObject& o) {
            o.AddComponent<Effect>();
            o.AddComponent<vm::ReleasePoolObject>().releaseIn = 0;
        });
        manager = &eng.CreateObject("PoolManager").AddComponent<PoolManager>();
    }

    // Throws instead of returning null, so a lookup of a pool that does not exist fails the test
    // with its path.
    const PoolManager::Pool& PoolOf(const std::string& path) {
        const PoolManager::Pool* pool = manager->FindPool(path);
        if (pool == nullptr) {
            throw std::runtime_error("no pool for " + path);
        }
        return *pool;
    }
    // An object is back only when it is inactive and also hangs under the manager again, not under
    // the parent it was spawned for.
    bool Idle(GameObject& o) {
        return !o.activeSelf() && o.transform().parent() == &manager->transform();
    }

    testing_support::EngineFixture fx;
    // Must stay below fx, because members are initialised in declaration order and this reference
    // is taken from it.
    engine::Engine& eng = fx.engine();
    PoolManager* manager = nullptr;
};

} // namespace

TEST_F(PoolManagerTest, TheFirstSpawnMakesAPoolOfOneAndItGrowsWhileObjectsAreOut) {
    EXPECT_EQ(&PoolManager::Instance(), manager) << "the scene's manager serves";
    GameObject& first = PoolManager::SpawnObject("UI/Marker", nullptr);
    EXPECT_TRUE(first.activeInHierarchy());
    EXPECT_EQ(PoolOf("UI/Marker").Count(), 1);
    EXPECT_EQ(first.transform().parent(), &manager->transform());
    GameObject& second = PoolManager::SpawnObject("UI/Marker", nullptr);
    EXPECT_NE(&first, &second);
    EXPECT_EQ(PoolOf("UI/Marker").Count(), 2);
    EXPECT_EQ(PoolOf("UI/Marker").CountUsedItems(), 2);

    PoolManager::ReleaseObject(first);
    EXPECT_TRUE(Idle(first));
    // The second marker is still out, so the first is the only free one and no third object is
    // made.
    EXPECT_EQ(&PoolManager::SpawnObject("UI/Marker", nullptr), &first)
        << "given back, handed out again";
    EXPECT_EQ(wakeCount, 2) << "no object made after the pool had enough";

    PoolManager::WarmPool("UI/Marker", 5);
    EXPECT_EQ(PoolOf("UI/Marker").Count(), 2) << "warming an existing pool leaves its size";
    PoolManager::WarmPool("FX/DualHit1", 5);
    EXPECT_EQ(PoolOf("FX/DualHit1").Count(), 5);
    EXPECT_EQ(PoolOf("FX/DualHit1").CountUsedItems(), 0);
    for (const auto& c : PoolOf("FX/DualHit1").Containers()) {
        EXPECT_TRUE(Idle(*c.item));
    }
}

TEST_F(PoolManagerTest, ASpawnUnderAParentStandsAtTheParentsPosition) {
    GameObject& target = eng.CreateObject("Goblin");
    target.transform().SetPosition({3, 0.05f, -2});
    GameObject& hit = PoolManager::SpawnObject("UI/Marker", &target);
    EXPECT_EQ(hit.transform().parent(), &target.transform());
    EXPECT_EQ(hit.transform().position(), target.transform().position());

    GameObject& other = eng.CreateObject("Wall");
    other.transform().SetPosition({-1, 0, 4});
    PoolManager::ReleaseObject(hit);
    // Moved while idle, so that an offset left from earlier use would show if the next spawn did
    // not reset the position.
    hit.transform().SetLocalPosition({0.5f, 0, 0});
    EXPECT_EQ(&PoolManager::SpawnObject("UI/Marker", &other, true), &hit);
    EXPECT_EQ(hit.transform().position(), other.transform().position());
}

TEST_F(PoolManagerTest, GivingBackWhatNoPoolHandedOutIsAWarning) {
    GameObject& stray = eng.CreateObject("Stray Text");
    PoolManager::ReleaseObject(stray);
    EXPECT_TRUE(fx.log().Contains(LogLevel::Warning, "No pool contains the object: Stray Text"));
    // Even an object that no pool knows is switched off and put under the manager; the warning is
    // the only difference.
    EXPECT_TRUE(Idle(stray));

    GameObject& marker = PoolManager::SpawnObject("UI/Marker", nullptr);
    PoolManager::ReleaseObject(marker);
    // Clears the log so that the warning below can come only from the second release. The used
    // count must stay at 0 and not fall below it.
    fx.log().Clear();
    PoolManager::ReleaseObject(marker);
    EXPECT_TRUE(fx.log().Contains(LogLevel::Warning, "No pool contains the object: Marker"));
    EXPECT_EQ(PoolOf("UI/Marker").CountUsedItems(), 0);
}

TEST_F(PoolManagerTest, AnEffectGivesItselfBackAfterItsTimeOfGameTime) {
    GameObject& hit = PoolManager::SpawnObject("FX/DualHit1", nullptr);
    fx.clock().Advance(3.9f);
    EXPECT_TRUE(hit.activeSelf());
    fx.clock().Advance(0.2f);
    EXPECT_TRUE(Idle(hit)) << "back after 4 s";
    EXPECT_EQ(PoolOf("FX/DualHit1").CountUsedItems(), 0);

    // Slow motion stretches the wait.
    EXPECT_EQ(&PoolManager::SpawnObject("FX/DualHit1", nullptr), &hit);
    // At half speed, 7.8 seconds of clock time are 3.9 of game time and the object is still out;
    // another 0.4 brings it to 4.1, past the 4-second wait.
    engine::Time::SetTimeScale(0.5f);
    fx.clock().Advance(7.8f);
    EXPECT_TRUE(hit.activeSelf());
    fx.clock().Advance(0.4f);
    EXPECT_TRUE(Idle(hit));
    engine::Time::SetTimeScale(1);

    // Given back early, the old wait ends; the next spawn waits anew.
    EXPECT_EQ(&PoolManager::SpawnObject("FX/DualHit1", nullptr), &hit);
    fx.clock().Advance(3);
    PoolManager::ReleaseObject(hit);
    EXPECT_EQ(&PoolManager::SpawnObject("FX/DualHit1", nullptr), &hit);
    // Six seconds have passed since the first spawn but just three since the second. The further
    // 1.1 seconds complete the second wait.
    fx.clock().Advance(3);
    EXPECT_TRUE(hit.activeSelf()) << "the first wait would have ended by now";
    fx.clock().Advance(1.1f);
    EXPECT_TRUE(Idle(hit));
    // A wait that survived the early release would have given the object back a second time and
    // logged this warning.
    EXPECT_FALSE(fx.log().Contains(LogLevel::Warning, "No pool")) << fx.log().Dump();

    // With no time set, an object stays out.
    GameObject& marker = PoolManager::SpawnObject("UI/Marker", nullptr);
    fx.clock().Advance(10);
    EXPECT_TRUE(marker.activeSelf());
}

TEST_F(PoolManagerTest, APooledObjectDestroyedBySomeoneElseIsReplaced) {
    GameObject& goblin = eng.CreateObject("Goblin");
    // Handles are used because the objects are destroyed below: a handle then reports none, where
    // a reference would dangle.
    Handle<GameObject> out = PoolManager::SpawnObject("UI/Marker", &goblin);
    Handle<GameObject> idle = PoolManager::SpawnObject("UI/Marker", nullptr);
    PoolManager::ReleaseObject(*idle);
    eng.Destroy(goblin); // takes the handed-out marker with it
    eng.Destroy(*idle);  // and someone clears the pool's children
    // Destroy only queues the objects; they are gone once the step has run.
    fx.clock().Step();
    ASSERT_TRUE(out.IsNone());
    ASSERT_TRUE(idle.IsNone());

    GameObject& a = PoolManager::SpawnObject("UI/Marker", nullptr);
    GameObject& b = PoolManager::SpawnObject("UI/Marker", nullptr);
    EXPECT_NE(&a, &b);
    // One place was marked used and the other free when their objects vanished. Both are filled
    // again, so the pool does not grow to four.
    EXPECT_EQ(PoolOf("UI/Marker").Count(), 2) << "the gone objects' places are used again";
    EXPECT_EQ(PoolOf("UI/Marker").CountUsedItems(), 2);
    PoolManager::ReleaseObject(a);
    PoolManager::ReleaseObject(b);
    EXPECT_EQ(PoolOf("UI/Marker").CountUsedItems(), 0);

    // An object queued for destruction in this frame is not handed out either.
    Handle<GameObject> doomed = PoolManager::SpawnObject("UI/Marker", nullptr);
    PoolManager::ReleaseObject(*doomed);
    // No step follows, so the object still exists and its handle is not yet none. The pool has two
    // places and both are free, so two spawns go through both of them.
    eng.Destroy(*doomed);
    for (int i = 0; i < 2; ++i) {
        EXPECT_NE(&PoolManager::SpawnObject("UI/Marker", nullptr), doomed.Get());
    }
}

TEST_F(PoolManagerTest, APathWithoutATemplateFailsNamingItAndLeavesNoPool) {
    try {
        PoolManager::SpawnObject("FX/Nowhere", nullptr);
        ADD_FAILURE() << "a spawn of nothing";
    } catch (const engine::MissingResourceError& e) {
        EXPECT_NE(std::string(e.what()).find("FX/Nowhere"), std::string::npos) << e.what();
    }
    // The failed spawn must not leave an empty pool registered under the path.
    EXPECT_EQ(manager->FindPool("FX/Nowhere"), nullptr);
}

TEST(PoolManagerInstance, IsMadeOnFirstUseAndReplacedByTheScenesManager) {
    testing_support::EngineFixture fx;
    PoolManager& made = PoolManager::Instance();
    EXPECT_EQ(&PoolManager::Instance(), &made);
    // Adding a manager while one made on demand is in use moves the instance to the new one.
    auto& scenes = fx.engine().CreateObject("Scene PoolManager").AddComponent<PoolManager>();
    EXPECT_EQ(&PoolManager::Instance(), &scenes);

    // When the scene with the manager ends, the next use makes a new one.
    fx.engine().Destroy(scenes.gameObject());
    fx.clock().Step();
    EXPECT_NE(&PoolManager::Instance(), &made) << "the old manager is not the instance again";
}
