#pragma once

#include "engine/EngineSystem.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Templates.h"
#include "engine/Time.h"
#include "engine/Tween.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace engine {

// The components that take part in one frame hook, in the order in which they joined the frame
// loops (Component::loopSeq_, which only grows). One that leaves leaves a hole until Compact.
class FrameHookList {
public:
    struct Entry {
        Component* component;
        std::uint64_t seq;
    };

    std::size_t size() const { return entries_.size(); }
    const Entry& operator[](std::size_t index) const { return entries_[index]; }
    // In order of loopSeq_; returns where it went.
    std::size_t Insert(Component& component);
    void Remove(const Component& component);
    void Clear(std::size_t index);
    void Compact();
    void Reset();

private:
    std::vector<Entry> entries_;
    std::size_t holes_ = 0;
};

// The running game world: objects, the frame clock, scenes, templates and tweens. One exists at a
// time (the current one); tests make a fresh one per case. Frames are driven from outside with
// Tick, by the platform's loop or by a test's manual clock.
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static Engine* TryCurrent();

    Clock& clock() { return clock_; }
    SceneManager& scenes() { return scenes_; }
    Templates& templates() { return templates_; }
    TweenManager& tweens() { return tweens_; }

    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    // Deferred to the end of the frame (after `delaySeconds` of scaled time when given).
    void Destroy(GameObject& object, float delaySeconds = 0);
    void Destroy(Component& component);
    void DontDestroyOnLoad(GameObject& object);

    // The first active object with that name, or none.
    GameObject* Find(std::string_view name) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType() const {
        for (const auto& o : objects_) {
            if (o != nullptr && o->activeInHierarchy()) {
                if (T* t = o->GetComponent<T>()) {
                    return t;
                }
            }
        }
        return nullptr;
    }
    std::size_t ObjectCount() const { return objects_.size() - objectHoles_; }

    // One frame of `realDeltaSeconds` of real time.
    void Tick(float realDeltaSeconds);
    // Calls OnGUI of every active component (the platform does this while it draws).
    void DrawGUI();
    // Calls FixedUpdate of every started, active and enabled component; the physics step does
    // this before it moves the bodies.
    void FixedUpdateComponents();

    // Runs `task` on the main thread at the start of the next frame; safe from any thread.
    void Post(std::function<void()> task);

    template <class T>
    T& AddSystem(std::unique_ptr<T> system) {
        T& ref = *system;
        systems_.push_back(std::move(system));
        return ref;
    }
    template <class T>
    T* GetSystem() const {
        for (const auto& s : systems_) {
            if (auto* t = dynamic_cast<T*>(s.get())) {
                return t;
            }
        }
        return nullptr;
    }

    // A component whose Update slept while its timer was idle takes its place again.
    static void WakeUpdate(Component& component);

    // Calls a hook and logs what escapes it; the caller goes on.
    template <class Call>
    static void SafeCall(Component& component, const char* hook, Call&& call) {
        try {
            call();
        } catch (const std::exception& e) {
            LogHookFailure(component, hook, e.what());
        } catch (...) {
            LogHookFailure(component, hook, nullptr);
        }
    }

    // While a build scope is open, components added do not wake until it closes, so that a
    // template's or scene's components all exist before any Awake runs.
    class BuildScope {
    public:
        explicit BuildScope(Engine& engine);
        ~BuildScope();
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

    private:
        Engine& engine_;
    };

private:
    friend class GameObject;
    friend class Component;
    friend class SceneManager;
    friend class ObjectName;

    static void LogHookFailure(Component& component, const char* hook, const char* what);
    void Register(Component& component);
    void JoinFrameLoop(Component& component);
    // A routine started on the component: its routines are stepped from now on.
    void JoinRoutines(Component& component);
    void LeaveFrameLoop(Component& component);
    void CompactFrameLoops();
    void Wake(Component& component);
    void DestroyNow(GameObject& object);
    void CompactObjects();
    // The objects by name, kept as names are given and taken.
    void Name(GameObject& object);
    void Unname(GameObject& object);
    void DestroyAllForSceneChange();
    void ProcessDestroys();
    void RunPosted();

    Clock clock_;
    SceneManager scenes_;
    Templates templates_;
    TweenManager tweens_;
    // In creation order; a destroyed object leaves a hole until enough have piled up.
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::size_t objectHoles_ = 0;
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>()(s);
        }
    };
    // Most names are one object's (a level's tiles are named by their cell): the first needs
    // nothing more than the map's own node.
    struct Named {
        GameObject* first = nullptr;
        std::vector<GameObject*> more;
        std::size_t size() const { return first == nullptr ? 0 : 1 + more.size(); }
        GameObject*& at(std::size_t slot) { return slot == 0 ? first : more[slot - 1]; }
    };
    std::unordered_map<std::string, Named, NameHash, std::equal_to<>> byName_;
    std::uint64_t destroyStamp_ = 0;
    std::vector<GameObject*> destroyScratch_, destroyStack_;
    std::vector<Transform*> destroyStrays_;
    // The components that take part in each frame hook (the rest skip it), in the order they
    // joined; destroyed ones leave a hole until the end of their frame.
    std::uint64_t nextLoopSeq_ = 1;
    FrameHookList startList_;
    FrameHookList updateList_;
    FrameHookList lateUpdateList_;
    FrameHookList fixedUpdateList_;
    FrameHookList guiList_;
    FrameHookList routineList_;
    // Where the routine pass stands while it runs: a component that starts its first routine
    // meanwhile is stepped in this pass when it comes later in the order, as if it had been
    // listed from the start.
    static constexpr std::size_t NoCursor = static_cast<std::size_t>(-1);
    std::size_t routineCursor_ = NoCursor;
    // The same for the Update pass, where a component whose Update slept wakes.
    std::size_t updateCursor_ = NoCursor;
    std::vector<Handle<Component>> deferredWake_;
    int buildDepth_ = 0;

    struct PendingDestroy {
        Handle<GameObject> object;
        Handle<Component> component;
        float remaining;
    };
    std::vector<PendingDestroy> pendingDestroy_;
    std::vector<std::unique_ptr<EngineSystem>> systems_;

    std::mutex postedMutex_;
    std::vector<std::function<void()>> posted_;
};

// Shorthands on the current engine.
GameObject* Find(std::string_view name);
GameObject& CreateObject(std::string name, Transform* parent = nullptr);
void Destroy(GameObject& object, float delaySeconds = 0);
void Destroy(Component& component);
GameObject& Instantiate(std::string_view path, Transform* parent = nullptr);
GameObject& Instantiate(std::string_view path, Transform* parent, Vector3 worldPosition,
                        Quaternion worldRotation = Quaternion::identity());

} // namespace engine
