#pragma once

#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Routine.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;
class Transform;
class Collider;

// Behaviour attached to a GameObject. The engine calls the hooks; an exception escaping a hook
// is logged with the hook, the component's type and the object's name, and the frame goes on.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // Routines: resumable functions that wait over frames. A named routine can be stopped by
    // name; every routine of the component ends when it is destroyed or its object deactivated.
    void StartRoutine(Routine routine) { StartRoutine("", std::move(routine)); }
    void StartRoutine(std::string name, Routine routine);
    void StopRoutine(std::string_view name);
    void StopAllRoutines();
    bool IsRoutineRunning(std::string_view name) const;

    // Hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    // Once per physics step (fixed steps of scaled time), before the bodies move. Steps run once
    // the engine has a physics world, which its first collider or rigid body makes.
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnCollisionEnter(Collider& /*other*/, Vector3 /*point*/, Vector3 /*normal*/) {}
    virtual void OnParticleCollision(GameObject& /*other*/) {}
    // A named event of an animation clip; components ignore names they do not handle.
    virtual void OnAnimationEvent(std::string_view /*name*/) {}
    virtual void OnGUI() {}

protected:
    // For components without Start, Update, LateUpdate, FixedUpdate or OnGUI (looks, data
    // holders, tiles): the frame loops then pass them by, which matters when a level has
    // thousands of them. Called from the constructor, the component never joins the loops; a
    // routine started on one brings it into them.
    void SkipFrameHooks() { frameHooks_ = false; }

private:
    friend class GameObject;
    friend class Engine;

    void StepRoutines();
    // One step of a routine; true when it has finished or failed (a failure is logged).
    bool StepRoutine(Routine& routine);

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool inFrameLoop_ = false; // listed in the engine's frame loop
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false; // OnEnable delivered and OnDisable not yet
    bool destroyQueued_ = false;
    bool frameHooks_ = true;
    long long createdFrame_ = 0;
    std::vector<RoutineRunner> routines_;
};

} // namespace engine
