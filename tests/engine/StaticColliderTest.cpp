#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/Physics.h"
#include "engine/Rigidbody.h"
#include "support/Harness.h"

#include <gtest/gtest.h>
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
        clock().Advance(0.1f);
        slab.transform().SetPosition({5, 0, 0});
        if (c.reenable) {
            slab.SetActive(false);
            slab.SetActive(true);
        }
        engine::Handle<engine::GameObject> held = &slab;
        if (c.removed) {
            engine::Destroy(slab);
            clock().Step();
        }
        Touches& probe = DropProbe(c.probeX);
        clock().Advance(1.0f);
        EXPECT_EQ(!probe.names.empty(), c.touched);
        EXPECT_TRUE(first.names.empty());
        if (engine::GameObject* still = held.Get()) {
            engine::Destroy(*still);
        }
        engine::Destroy(probe.gameObject());
        engine::Destroy(first.gameObject());
        clock().Step();
    }
}

} // namespace
