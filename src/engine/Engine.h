#pragma once

#include "engine/EngineSystem.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Templates.h"
#include "engine/Time.h"
#include "engine/Tween.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace engine {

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
            if (o->activeInHierarchy()) {
                if (T* t = o->GetComponent<T>()) {
                    return t;
                }
            }
        }
        return nullptr;
    }
    std::size_t ObjectCount() const { return objects_.size(); }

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

    // Calls a hook and logs what escapes it; the caller goes on.
    static void SafeCall(Component& component, const char* hook, const std::function<void()>& call);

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

    void Register(Component& component);
    void JoinFrameLoop(Component& component);
    void Wake(Component& component);
    void DestroyNow(GameObject& object);
    void DestroyAllForSceneChange();
    void ProcessDestroys();
    void RunPosted();

    Clock clock_;
    SceneManager scenes_;
    Templates templates_;
    TweenManager tweens_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    // The components that take part in the frame hooks (the rest skip them), in creation
    // order; destroyed ones leave a null until the end of their frame.
    std::vector<Component*> frameLoop_;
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
