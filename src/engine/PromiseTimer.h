#pragma once

#include "engine/Promise.h"

#include <functional>
#include <stdexcept>
#include <vector>

namespace engine {

class Component;

// What a wait's predicate sees: time since the wait began (the sum of the deltas given to the
// timer since then), the delta of this update, and the number of updates seen.
struct TimeData {
    float elapsedTime = 0;
    float deltaTime = 0;
    int elapsedUpdates = 0;
};

class PromiseCancelledException : public std::runtime_error {
public:
    PromiseCancelledException() : std::runtime_error("the wait was cancelled") {}
};

// Waits in game time. The timer does not look at any clock: its owner advances it with Update,
// usually from a component's Update with the scaled frame time, so slow motion slows every wait.
// A wait added during an Update is first tested at the next one.
class PromiseTimer {
public:
    using Predicate = std::function<bool(const TimeData&)>;

    PromiseTimer() = default;
    // A copy waits for what the original waits for, but wakes no component: that stays with
    // the timer the component named.
    PromiseTimer(const PromiseTimer& other) : waits_(other.waits_) {}
    PromiseTimer& operator=(const PromiseTimer& other) {
        if (this != &other) {
            waits_ = other.waits_;
        }
        WakeOwner();
        return *this;
    }
    ~PromiseTimer() = default;

    Promise<void> WaitFor(float seconds);
    Promise<void> WaitUntil(Predicate predicate);
    Promise<void> WaitWhile(Predicate predicate);

    // Rejects a pending wait with PromiseCancelledException; false when it is not one of ours.
    bool Cancel(const Promise<void>& wait);
    // Drops every pending wait without settling it. The continuations dropped with them may own
    // this timer's owner, so the timer is not touched once they start to go.
    void Clear();

    // Most components' timers wait for nothing most of the time, and tick every frame.
    void Update(float deltaTime) {
        if (!waits_.empty()) {
            Advance(deltaTime);
        }
    }

    std::size_t PendingCount() const { return waits_.size(); }

private:
    friend class Component;
    friend class GameObject;
    // The first wait of an empty timer brings its component back to the Update pass.
    void WakeOwner();
    void Advance(float deltaTime);

    struct Wait {
        Promise<void> promise;
        Predicate predicate;
        TimeData time;
        bool done = false;
    };
    std::vector<Wait> waits_;
    // The component whose Update only advances this timer (Component::UpdateOnlyAdvances).
    Component* wakes_ = nullptr;
};

} // namespace engine
