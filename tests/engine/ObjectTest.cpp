/*
 * Pins down how the engine runs objects and components through their lives: hooks, lookup by type
 * and name, deferred destruction, templates and transform parenting. The fixture supplies an
 * engine and a clock moved by hand, and nothing in a frame happens until a test steps that clock.
 * Small component types count or record the hooks they receive, so a test can tell in which frame
 * something ran. After a destruction takes effect, plain references to the object dangle, so tests
 * ask a Handle or repeat the lookup instead.
 */
#include "engine/Engine.h"
#include "support/Harness.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using engine::Component;
using engine::GameObject;
using engine::Handle;

namespace {

// Records every hook it receives into a shared trace.
struct Tracer : Component {
    // Null until a test sets it, and hooks that arrive before then go unrecorded.
    std::vector<std::string>* trace = nullptr;
    std::string id;
    void Note(const std::string& hook) {
        if (trace) {
            trace->push_back(id + "." + hook);
        }
    }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
};

struct Base : Component {
    virtual int Kind() const { return 0; }
};
struct Derived : Base {
    int Kind() const override { return 1; }
};
// Not a Component, so finding it through GetComponent takes a check of the real type of each
// component rather than a plain base class conversion.
struct INamed {
    virtual ~INamed() = default;
    virtual std::string Label() const = 0;
};
// INamed is the second base, so its part of the object lies at another address than the Component
// part; a lookup has to convert the pointer, not just reinterpret it.
struct Labelled : Component, INamed {
    std::string Label() const override { return "labelled"; }
};

struct Thrower : Component {
    int updates = 0;
    void Update() override {
        // Counted before the throw, so that the number tells how often the hook was entered and
        // not how often it finished.
        ++updates;
        throw std::runtime_error("boom in update");
    }
};

struct Ticker : Component {
    int updates = 0;
    void Update() override { ++updates; }
};

class ObjectTest : public ::testing::Test {
protected:
    testing_support::EngineFixture fx;
    // Bound from fx, and members are initialised in the order they are declared, so this must stay
    // below fx.
    engine::Engine& eng = fx.engine();
};

} // namespace

TEST_F(ObjectTest, HandleReadsAsNoneOnlyAfterTheEndOfTheFrame) {
    GameObject& obj = eng.CreateObject("Goblin");
    auto& ticker = obj.AddComponent<Ticker>();
    Handle<GameObject> handle(obj);
    Handle<Ticker> compHandle(ticker);
    fx.clock().Step();

    eng.Destroy(obj);
    // Destroy only queues the object. Until the step below, obj and ticker may still be used and
    // both handles still hold.
    EXPECT_TRUE(handle) << "Destroy is deferred to the end of the frame";
    EXPECT_TRUE(obj.IsDestroyQueued());
    fx.clock().Step();
    EXPECT_FALSE(handle);
    EXPECT_FALSE(compHandle);
    EXPECT_EQ(eng.Find("Goblin"), nullptr);
    // The throw comes from the arrow on an empty handle, before any name is read; the cast only
    // discards the unused value.
    EXPECT_THROW((void)handle->name, engine::MissingReferenceError);
}

TEST_F(ObjectTest, DestroyWithDelayWaitsForScaledTimeAndTakesChildren) {
    GameObject& parent = eng.CreateObject("Parent");
    GameObject& child = eng.CreateObject("Child", &parent.transform());
    Handle<GameObject> p(parent), c(child);
    engine::Time::SetTimeScale(0.5f);
    eng.Destroy(parent, 1.0f);
    fx.clock().Advance(1.9f); // 0.95 s of game time
    EXPECT_TRUE(p);
    // Now 2.1 s have passed on the clock, which at half speed is 1.05 s of game time and so beyond
    // the delay of 1 s.
    fx.clock().Advance(0.2f);
    EXPECT_FALSE(p);
    EXPECT_FALSE(c) << "children go with their parent";
}

TEST_F(ObjectTest, HookOrderAcrossTheLifeOfAComponent) {
    // Local to the test while the component keeps a pointer to it. The object is destroyed and the
    // clock stepped before the test ends, so no hook writes to the vector after it is gone.
    std::vector<std::string> trace;
    GameObject& obj = eng.CreateObject("A");
    auto& t = obj.AddComponent<Tracer>();
    t.trace = &trace; // set after Awake/OnEnable, which ran inside AddComponent
    trace.push_back("made");
    fx.clock().Step();
    fx.clock().Step();
    obj.SetActive(false);
    obj.SetActive(true);
    // The queued object still gets a full frame, so Update and LateUpdate come once more before
    // OnDisable and OnDestroy. Disabling and enabling again just above call their hooks at once,
    // with no second Start.
    eng.Destroy(obj);
    fx.clock().Step();
    EXPECT_EQ(trace,
              (std::vector<std::string>{"made", ".Start", ".Update", ".LateUpdate", ".Update",
                                        ".LateUpdate", ".OnDisable", ".OnEnable", ".Update",
                                        ".LateUpdate", ".OnDisable", ".OnDestroy"}));
}

TEST_F(ObjectTest, ComponentsMadeDuringAFrameStartInTheNextOne) {
    struct Spawner : Component {
        Ticker* spawned = nullptr;
        void Update() override {
            // Spawns only once, so the pointer keeps naming the component whose updates the test
            // counts.
            if (!spawned) {
                spawned = &gameObject().engine().CreateObject("late").AddComponent<Ticker>();
            }
        }
    };
    auto& spawner = eng.CreateObject("spawner").AddComponent<Spawner>();
    fx.clock().Step();
    ASSERT_NE(spawner.spawned, nullptr);
    // The new object was made in the middle of the update pass, and that same pass must not reach
    // it.
    EXPECT_EQ(spawner.spawned->updates, 0);
    fx.clock().Step();
    EXPECT_EQ(spawner.spawned->updates, 1);
}

// Systems are made when first asked for, often by a component's hook or by another system in
// the middle of a frame; each added one may move the list the frame goes through.
TEST_F(ObjectTest, SystemsMadeDuringAFrameTakePartFromTheNextOne) {
    struct Counter : engine::EngineSystem {
        int pre = 0, post = 0, end = 0;
        void PreUpdate(engine::Engine&) override { ++pre; }
        void PostUpdate(engine::Engine&) override { ++post; }
        void EndOfFrame(engine::Engine&) override { ++end; }
    };
    struct Maker : engine::EngineSystem {
        std::vector<Counter*> made;
        void PreUpdate(engine::Engine& engine) override {
            if (made.empty()) {
                // Sixteen additions within one PreUpdate make it likely that the list of systems
                // outgrows its storage while the frame is still going through it.
                for (int i = 0; i < 16; ++i) {
                    made.push_back(&engine.AddSystem(std::make_unique<Counter>()));
                }
            }
        }
    };
    // Adds its system from Update, which lies between PreUpdate and PostUpdate. A system let in at
    // once would get PostUpdate and EndOfFrame without the PreUpdate that belongs before them.
    struct MakerComponent : Component {
        Counter* made = nullptr;
        void Update() override {
            if (!made) {
                made = &gameObject().engine().AddSystem(std::make_unique<Counter>());
            }
        }
    };
    auto& maker = eng.AddSystem(std::make_unique<Maker>());
    auto& component = eng.CreateObject("maker").AddComponent<MakerComponent>();
    fx.clock().Step();
    ASSERT_EQ(maker.made.size(), 16u);
    ASSERT_NE(component.made, nullptr);
    std::vector<Counter*> counters = maker.made;
    counters.push_back(component.made);
    for (Counter* counter : counters) {
        // Counts never go below zero, so a sum of 0 means that none of the three hooks ran in the
        // frame that made the system.
        EXPECT_EQ(counter->pre + counter->post + counter->end, 0);
    }
    // Both makers already hold what they made and add nothing more, so this frame calls each
    // counter exactly once per hook.
    fx.clock().Step();
    for (Counter* counter : counters) {
        EXPECT_EQ(counter->pre, 1);
        EXPECT_EQ(counter->post, 1);
        EXPECT_EQ(counter->end, 1);
    }
}

TEST_F(ObjectTest, AnExceptionInAHookIsLoggedAndTheLoopGoesOn) {
    GameObject& bad = eng.CreateObject("Bad");
    auto& thrower = bad.AddComponent<Thrower>();
    auto& ticker = eng.CreateObject("Good").AddComponent<Ticker>();
    fx.clock().StepFrames(3);
    // Three frames give three entries into the failing hook: a component that throws is not
    // switched off, and the other one misses no frame because of it.
    EXPECT_EQ(thrower.updates, 3);
    EXPECT_EQ(ticker.updates, 3);
    EXPECT_TRUE(fx.log().Contains(engine::LogLevel::Error, "Update of"));
    EXPECT_TRUE(fx.log().Contains("'Bad' failed: boom in update"));
}

TEST_F(ObjectTest, GetComponentFindsDerivedTypesAndInterfaces) {
    GameObject& obj = eng.CreateObject("obj");
    obj.AddComponent<Derived>();
    obj.AddComponent<Labelled>();
    ASSERT_NE(obj.GetComponent<Base>(), nullptr);
    // Kind is virtual, so 1 shows that the component found through Base is the Derived one.
    EXPECT_EQ(obj.GetComponent<Base>()->Kind(), 1);
    ASSERT_NE(obj.GetComponent<INamed>(), nullptr);
    EXPECT_EQ(obj.GetComponent<INamed>()->Label(), "labelled");
    EXPECT_EQ(obj.GetComponent<Ticker>(), nullptr);

    GameObject& child = eng.CreateObject("child", &obj.transform());
    child.AddComponent<Ticker>();
    GameObject& grandchild = eng.CreateObject("grandchild", &child.transform());
    grandchild.AddComponent<Ticker>();
    EXPECT_EQ(obj.GetComponentsInChildren<Ticker>().size(), 2u);
    // Only the child is switched off, yet the grandchild drops out too, since the search does not
    // go below an inactive object. Passing true brings both back.
    child.SetActive(false);
    EXPECT_EQ(obj.GetComponentsInChildren<Ticker>().size(), 0u) << "inactive branches are skipped";
    EXPECT_EQ(obj.GetComponentsInChildren<Ticker>(true).size(), 2u);
    // The search upward passes through the child, which is inactive at this point, and still
    // reaches the root object.
    EXPECT_EQ(grandchild.GetComponentInParent<Derived>(), obj.GetComponent<Derived>());
}

// Which component types are not which is remembered across objects: objects of the same types,
// asked in any order, must each get the answer of their own components.
TEST_F(ObjectTest, GetComponentAnswersEachObjectByItsOwnComponents) {
    // One letter for each component type that a case can add: Base, Derived, Labelled and Ticker.
    enum Kind { B, D, L, T };
    struct Case {
        std::vector<Kind> components;
        // The index among the components of what Base, Derived, INamed and Ticker find (-1: none).
        int base, derived, named, ticker;
    };
    // Indexes follow the order of adding. For {L, T, B}, Base is found at 2, INamed at 0, Ticker
    // at 1 and Derived nowhere. For {D, B}, Base is found at 0, because a Derived counts as a Base
    // and comes first.
    const Case cases[] = {
        {{D}, 0, 0, -1, -1},      {{B}, 0, -1, -1, -1},   {{L}, -1, -1, 0, -1},
        {{T, D}, 1, 1, -1, 0},    {{B, D}, 0, 1, -1, -1}, {{D, B}, 0, 0, -1, -1},
        {{L, T, B}, 2, -1, 0, 1}, {{T}, -1, -1, -1, 0},   {{D, L}, 0, 0, 1, -1},
    };
    // The second pass asks for Derived before Base, where the first asked for Base before Derived.
    // By then answers for these types have been remembered, so one that depended on the order of
    // asking would show here.
    for (int pass = 0; pass < 2; ++pass) {
        for (const Case& c : cases) {
            GameObject& obj = eng.CreateObject("obj");
            std::vector<Component*> made;
            for (Kind k : c.components) {
                // The branches return references to different types, and the conditional operator
                // needs one common type, hence the casts to Component.
                made.push_back(k == B   ? static_cast<Component*>(&obj.AddComponent<Base>())
                               : k == D ? static_cast<Component*>(&obj.AddComponent<Derived>())
                               : k == L ? static_cast<Component*>(&obj.AddComponent<Labelled>())
                                        : static_cast<Component*>(&obj.AddComponent<Ticker>()));
            }
            // Turns an index from the table into the component that was made at that place, or
            // null for -1.
            auto at = [&](int i) {
                return i < 0 ? nullptr : made[static_cast<std::size_t>(i)];
            };
            // Asked in a different order on the second pass.
            if (pass == 0) {
                EXPECT_EQ(obj.GetComponent<Base>(), at(c.base));
                EXPECT_EQ(obj.GetComponent<Derived>(), at(c.derived));
            }
            EXPECT_EQ(obj.GetComponent<Ticker>(), at(c.ticker));
            const INamed* named = obj.GetComponent<INamed>();
            // Component and INamed are unrelated bases of Labelled, so only a dynamic_cast can go
            // from one to the other.
            EXPECT_EQ(named, c.named < 0 ? nullptr : dynamic_cast<INamed*>(at(c.named)));
            if (pass == 1) {
                EXPECT_EQ(obj.GetComponent<Derived>(), at(c.derived));
                EXPECT_EQ(obj.GetComponent<Base>(), at(c.base));
            }
            // Unlike GetComponent this must return every match, so both B and D count: {B, D}
            // gives 2 and {L, T, B} gives 1.
            EXPECT_EQ(
                obj.GetComponents<Base>().size(),
                static_cast<std::size_t>(std::count_if(c.components.begin(), c.components.end(),
                                                       [](Kind k) { return k == B || k == D; })));
        }
    }
}

// GetComponent remembers its answers: what was absent must be found once added, and what was
// destroyed must not be handed out again.
TEST_F(ObjectTest, GetComponentAnswersFollowAddedAndDestroyedComponents) {
    GameObject& obj = eng.CreateObject("obj");
    EXPECT_EQ(obj.GetComponent<Base>(), nullptr);
    auto& first = obj.AddComponent<Base>();
    EXPECT_EQ(obj.GetComponent<Base>(), &first) << "an answer of none is forgotten on add";
    auto& second = obj.AddComponent<Derived>();
    EXPECT_EQ(obj.GetComponent<Base>(), &first) << "the first of the type stays first";
    EXPECT_EQ(obj.GetComponent<Derived>(), &second);
    const GameObject& view = obj;
    // Asking a const object for a const type must lead to the same component as the plain question
    // does.
    EXPECT_EQ(view.GetComponent<const Derived>(), &second);

    fx.clock().Step();
    eng.Destroy(first);
    EXPECT_EQ(obj.GetComponent<Base>(), &first) << "a component lives until the end of the frame";
    fx.clock().Step();
    // With the first one gone, the remembered answer for Base must move on to the Derived
    // component, which is also a Base.
    EXPECT_EQ(obj.GetComponent<Base>(), &second);
    eng.Destroy(second);
    fx.clock().Step();
    EXPECT_EQ(obj.GetComponent<Base>(), nullptr);
    EXPECT_EQ(obj.GetComponent<Derived>(), nullptr);
}

TEST_F(ObjectTest, FindByNameSeesActiveObjectsAndChildPathsSeeAll) {
    GameObject& gui = eng.CreateObject("GUI");
    GameObject& window = eng.CreateObject("Window (Inventory)", &gui.transform());
    eng.CreateObject("Slot", &window.transform());
    window.SetActive(false);
    EXPECT_EQ(eng.Find("GUI"), &gui);
    // The engine's own search skips the window while it is inactive, but the search from the
    // parent's transform still finds it, and the slot beneath it by a path with a slash.
    EXPECT_EQ(eng.Find("Window (Inventory)"), nullptr);
    ASSERT_NE(gui.transform().Find("Window (Inventory)"), nullptr);
    EXPECT_NE(gui.transform().Find("Window (Inventory)/Slot"), nullptr);
    EXPECT_EQ(gui.transform().Find("Slot"), nullptr) << "only direct children by plain name";
}

// The engine keeps its objects by name: what it finds must follow every new name, the order in
// which the objects were made, their activity and their end.
TEST_F(ObjectTest, FindFollowsNamesAsTheyChange) {
    GameObject& a = eng.CreateObject("Camera");
    GameObject& b = eng.CreateObject("Spare");
    GameObject& c = eng.CreateObject("Camera");
    struct Step {
        const char* what;
        std::function<void()> change;
        GameObject* camera;
        GameObject* spare;
    };
    // Each step builds on the ones before it, so their order matters. Objects were made in the
    // order a, b, c, and the oldest active holder of a name is found: once b is also called Camera
    // it wins over c, and when b is deactivated c is found again. Names are assigned both from
    // literals and from a std::string, and the lookup has to notice either way.
    const Step steps[] = {
        {"the first made of two", [] {}, &a, &b},
        {"the first renamed away", [&] { a.name = "Old camera"; }, &c, &b},
        {"the spare takes the name: made before the other", [&] { b.name = "Camera"; }, &b,
         nullptr},
        {"the spare deactivated", [&] { b.SetActive(false); }, &c, nullptr},
        {"the first takes its name back", [&] { a.name = std::string("Camera"); }, &a, nullptr},
        {"the same name again changes nothing", [&] { a.name = "Camera"; }, &a, nullptr},
        {"the first destroyed",
         [&] {
             eng.Destroy(a);
             fx.clock().Step();
         },
         &c, nullptr},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(eng.Find("Camera"), step.camera) << step.what;
        EXPECT_EQ(eng.Find("Spare"), step.spare) << step.what;
    }
    EXPECT_EQ(eng.Find("Old camera"), nullptr) << "gone with its object";
    // b is inactive and so not found, but it keeps its name.
    EXPECT_EQ(c.name + "/" + b.name, "Camera/Camera");
}

TEST_F(ObjectTest, DestroyingAComponentLeavesItsObject) {
    GameObject& obj = eng.CreateObject("obj");
    auto& ticker = obj.AddComponent<Ticker>();
    Handle<Ticker> h(ticker);
    fx.clock().Step();
    eng.Destroy(ticker);
    fx.clock().Step();
    // Only the component ends. The object is still found by name and merely answers none for the
    // type.
    EXPECT_FALSE(h);
    EXPECT_EQ(obj.GetComponent<Ticker>(), nullptr);
    EXPECT_EQ(eng.Find("obj"), &obj);
}

// One end-of-frame pass may be asked for the same thing more than once, or for something that a
// parent's destruction already takes with it; it must take each exactly once and never look at
// what it has already freed.
TEST_F(ObjectTest, ADestroyPassTakesEachThingOnceHoweverOftenItWasAskedFor) {
    struct Counted : Component {
        int* destroyed = nullptr;
        // Writes through the pointer unchecked, so destroyed has to be set before the component
        // can be torn down; the loop below does so right after adding it.
        void OnDestroy() override { ++*destroyed; }
    };
    struct Case {
        const char* name;
        std::function<void(engine::Engine&, GameObject& parent, GameObject& child, Component&)>
            queue;
        // What must be gone after one step. The child's component has no column because every case
        // takes it, either directly or with its object.
        bool parentGone;
        bool childGone;
    };
    const std::vector<Case> cases = {
        {"parent, then child",
         [](auto& e, auto& parent, auto& child, auto&) {
             e.Destroy(parent);
             e.Destroy(child);
         },
         true, true},
        {"child, then parent",
         [](auto& e, auto& parent, auto& child, auto&) {
             e.Destroy(child);
             e.Destroy(parent);
         },
         true, true},
        {"the same object twice",
         [](auto& e, auto&, auto& child, auto&) {
             e.Destroy(child);
             e.Destroy(child);
         },
         false, true},
        {"delays that run out in the same frame, parent first",
         [](auto& e, auto& parent, auto& child, auto&) {
             // Both delays run out within the single step taken below, so the pass meets the child
             // in its own right and also as part of its parent.
             e.Destroy(parent, 0.01f);
             e.Destroy(child, 0.01f);
         },
         true, true},
        {"the same component twice",
         [](auto& e, auto&, auto&, auto& comp) {
             e.Destroy(comp);
             e.Destroy(comp);
         },
         false, false},
        {"a component and then its object",
         [](auto& e, auto&, auto& child, auto& comp) {
             e.Destroy(comp);
             e.Destroy(child);
         },
         false, true},
        {"an object and then its component",
         [](auto& e, auto&, auto& child, auto& comp) {
             e.Destroy(child);
             e.Destroy(comp);
         },
         false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The components point at these two counters, which live only for one round of the loop.
        // Everything that could still write to them has to be destroyed before the round ends.
        int parentDestroyed = 0;
        int childDestroyed = 0;
        GameObject& parent = eng.CreateObject("parent");
        GameObject& child = eng.CreateObject("child", &parent.transform());
        parent.AddComponent<Counted>().destroyed = &parentDestroyed;
        auto& childComp = child.AddComponent<Counted>();
        childComp.destroyed = &childDestroyed;
        Handle<GameObject> p(parent), ch(child);
        Handle<Component> comp(childComp);
        fx.clock().Step();

        c.queue(eng, parent, child, childComp);
        fx.clock().Step();
        EXPECT_EQ(!p, c.parentGone);
        EXPECT_EQ(!ch, c.childGone);
        EXPECT_FALSE(comp);
        EXPECT_EQ(parentDestroyed, c.parentGone ? 1 : 0);
        EXPECT_EQ(childDestroyed, 1) << "the child's component hears OnDestroy once";
        // Where the parent outlived the case it is destroyed now, after its count was checked and
        // while the counters still exist. This also leaves no objects behind for the next case.
        if (p) {
            eng.Destroy(*p);
        }
        fx.clock().Step();
    }
}

TEST_F(ObjectTest, ComponentsOfATemplateAllExistBeforeAnyAwake) {
    struct NeedsTicker : Component {
        bool sawTicker = false;
        // True only if the Ticker is already there when Awake runs.
        void Awake() override { sawTicker = GetComponent<Ticker>() != nullptr; }
    };
    eng.templates().Register("Character/Goblin", [](GameObject& o) {
        o.tag = "Enemy";
        // Added before the Ticker on purpose. On an ordinary object Awake runs inside AddComponent
        // and would find no Ticker yet; during Instantiate it has to wait until the whole template
        // is built.
        o.AddComponent<NeedsTicker>();
        o.AddComponent<Ticker>();
    });
    GameObject& parent = eng.CreateObject("CharacterContainer");
    GameObject& goblin =
        eng.templates().Instantiate("Character/Goblin", &parent.transform(), {3, 0, 4});
    // The object is named after the last part of the template's path.
    EXPECT_EQ(goblin.name, "Goblin");
    EXPECT_EQ(goblin.tag, "Enemy");
    EXPECT_TRUE(goblin.GetComponent<NeedsTicker>()->sawTicker);
    EXPECT_EQ(goblin.transform().position(), (engine::Vector3{3, 0, 4}));
    EXPECT_EQ(goblin.transform().parent(), &parent.transform());
    // Caught by hand rather than with EXPECT_THROW, because the message is checked too: it must
    // name the missing template.
    try {
        eng.templates().Instantiate("Character/Nobody");
        FAIL() << "an unknown template must be an error";
    } catch (const engine::MissingResourceError& e) {
        EXPECT_NE(std::string(e.what()).find("Character/Nobody"), std::string::npos);
    }
}

TEST_F(ObjectTest, TransformParentingKeepsOrChangesWorldValues) {
    GameObject& a = eng.CreateObject("a");
    GameObject& b = eng.CreateObject("b");
    a.transform().SetPosition({10, 0, 0});
    a.transform().SetRotation(engine::Quaternion::Euler(0, 90, 0));
    b.transform().SetPosition({10, 0, 1});

    // With true the world position stays and the local one is worked out anew. The offset from a
    // is (0, 0, 1) in the world, which becomes (-1, 0, 0) in the turned parent.
    b.transform().SetParent(&a.transform(), true);
    auto p = b.transform().position();
    EXPECT_NEAR(p.x, 10, 1e-5);
    EXPECT_NEAR(p.z, 1, 1e-5);
    // Under a 90° yaw, one unit forward in the world is one unit "left" in the parent.
    auto local = b.transform().localPosition();
    EXPECT_NEAR(local.x, -1, 1e-5);
    EXPECT_NEAR(local.z, 0, 1e-5);

    // With false the opposite holds: the local (-1, 0, 0) is kept and, with no parent, becomes the
    // world position.
    b.transform().SetParent(nullptr, false);
    EXPECT_NEAR(b.transform().position().x, -1, 1e-5) << "local values kept, world follows";
    EXPECT_THROW(a.transform().SetParent(&a.transform()), std::invalid_argument);
}

TEST(Quaternion, LookRotationAndYawAgree) {
    struct Case {
        engine::Vector3 dir;
        float yaw;
    };
    // Yaw is expected from 0 up to 360, so facing -x is 270 and not -90. The direction (1, 0, 1)
    // is not of unit length and must still give 45.
    for (auto c : {Case{{0, 0, 1}, 0}, Case{{1, 0, 0}, 90}, Case{{0, 0, -1}, 180},
                   Case{{-1, 0, 0}, 270}, Case{{1, 0, 1}, 45}}) {
        auto q = engine::Quaternion::LookRotation(c.dir);
        EXPECT_NEAR(q.Yaw(), c.yaw, 1e-3) << c.dir.x << "," << c.dir.z;
        // Turning the forward vector by the result must give back the direction at unit length,
        // which checks the rotation itself and not only its yaw.
        auto f = q * engine::Vector3::forward();
        auto n = c.dir.normalized();
        EXPECT_NEAR(f.x, n.x, 1e-5);
        EXPECT_NEAR(f.z, n.z, 1e-5);
    }
    // A zero vector has no direction, and the answer is the identity rather than a division by
    // zero length.
    EXPECT_EQ(engine::Quaternion::LookRotation({0, 0, 0}), engine::Quaternion::identity());
}
