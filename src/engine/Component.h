#pragma once

#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Routine.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace engine {

class GameObject;
class Transform;
class Collider;
class PromiseTimer;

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
    // The frame loops already pass by every hook a class does not override; this keeps a
    // component out of them altogether (looks, data holders, tiles), so that it does not even
    // take a place in their order. Called from the constructor; a routine started on one brings
    // it into the loops.
    void SkipFrameHooks() { frameHooks_ = false; }

    // Says that Update, as class Owner writes it, does nothing but advance `timer` by the frame
    // time: while the timer waits for nothing the Update pass passes the component by, and the
    // timer's next wait brings it back to its place in the order. A class that overrides
    // Update again is not affected. Called from Owner's constructor with its own timer.
    template <class Owner>
    void UpdateOnlyAdvances(PromiseTimer& timer) {
        idleTimer_ = &timer;
        idleTimerOwner_ = &typeid(Owner);
    }

private:
    friend class GameObject;
    friend class Engine;
    friend class FrameHookList;

    void StepRoutines();
    // Whether Update would only advance an empty timer now.
    bool UpdateIsIdle() const;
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
    bool inRoutineList_ = false;
    bool waitingForStart_ = false;
    bool updateAsleep_ = false; // out of the Update pass until its timer waits again
    // The frame hooks the component's class has of its own (FrameHook bits).
    std::uint8_t hooks_ = 0;
    // Its place in the frame loops, in the order components joined them; 0 until it joins.
    std::uint64_t loopSeq_ = 0;
    // The class whose Update the component runs (none when it cannot be told), and the timer
    // that Update only advances, as the class that said so (UpdateOnlyAdvances).
    const std::type_info* updateOwner_ = nullptr;
    PromiseTimer* idleTimer_ = nullptr;
    const std::type_info* idleTimerOwner_ = nullptr;
    long long createdFrame_ = 0;
    std::vector<RoutineRunner> routines_;
};

// The frame hooks a class of component has of its own: the frame loops call only those, so
// that the thousands of components of a level that have none cost nothing per frame.
namespace FrameHook {
inline constexpr std::uint8_t Start = 1;
inline constexpr std::uint8_t Update = 2;
inline constexpr std::uint8_t LateUpdate = 4;
inline constexpr std::uint8_t FixedUpdate = 8;
inline constexpr std::uint8_t OnGUI = 16;
// Those that run only once the component has started.
inline constexpr std::uint8_t Started = Start | Update | LateUpdate | FixedUpdate;
} // namespace FrameHook

namespace detail {
// True only when T certainly takes the hook from Component; an override the check cannot see
// (a private one) counts as the class's own.
template <class T>
concept InheritsStart = requires {
    requires std::is_same_v<decltype(&T::Start), void (Component::*)()>;
};
template <class T>
concept InheritsUpdate = requires {
    requires std::is_same_v<decltype(&T::Update), void (Component::*)()>;
};
template <class T>
concept InheritsLateUpdate = requires {
    requires std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
};
template <class T>
concept InheritsFixedUpdate = requires {
    requires std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
};
template <class T>
concept InheritsOnGUI = requires {
    requires std::is_same_v<decltype(&T::OnGUI), void (Component::*)()>;
};

template <class M>
struct MemberClass {};
template <class C>
struct MemberClass<void (C::*)()> {
    using type = C;
};

// The class that writes the Update a T runs, when it can be told.
template <class T>
const std::type_info* UpdateOwnerOf() {
    if constexpr (requires { typename MemberClass<decltype(&T::Update)>::type; }) {
        return &typeid(typename MemberClass<decltype(&T::Update)>::type);
    } else {
        return nullptr;
    }
}

template <class T>
constexpr std::uint8_t FrameHooksOf() {
    return static_cast<std::uint8_t>((InheritsStart<T> ? 0 : FrameHook::Start) |
                                     (InheritsUpdate<T> ? 0 : FrameHook::Update) |
                                     (InheritsLateUpdate<T> ? 0 : FrameHook::LateUpdate) |
                                     (InheritsFixedUpdate<T> ? 0 : FrameHook::FixedUpdate) |
                                     (InheritsOnGUI<T> ? 0 : FrameHook::OnGUI));
}
} // namespace detail

} // namespace engine
