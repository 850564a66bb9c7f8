/*
 * Keeps a component's enabled state in step with its hooks and runs its routines. A routine takes
 * its first step inside StartRoutine and the later ones in StepRoutines. One that finishes, fails
 * or is stopped is only marked by overwriting its name, and the end of StepRoutines removes it, so
 * the list never shrinks while a step is running.
 */
#include "engine/Component.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/PromiseTimer.h"

#include <algorithm>

namespace engine {

// The timer a component names is its own member: it is gone before this runs.
Component::~Component() = default;

bool Component::UpdateIsIdle() const {
    return idleTimer_ != nullptr && idleTimer_->PendingCount() == 0;
}

Transform& Component::transform() const {
    return owner_->transform();
}
const std::string& Component::name() const {
    return owner_->name;
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && owner_->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (enabled == enabled_) {
        return;
    }
    enabled_ = enabled;
    // Before the component has awoken only the flag is recorded; no hook is called here.
    if (!awoken_) {
        return;
    }
    if (enabled && owner_->activeInHierarchy() && !enabledCalled_) {
        // Set before the hook runs, so a SetEnabled call from inside OnEnable or OnDisable already
        // sees the new state and the two hooks stay paired.
        enabledCalled_ = true;
        Engine::SafeCall(*this, "OnEnable", [this] { OnEnable(); });
    } else if (!enabled && enabledCalled_) {
        enabledCalled_ = false;
        Engine::SafeCall(*this, "OnDisable", [this] { OnDisable(); });
    }
}

void Component::StartRoutine(std::string name, Routine routine) {
    if (!owner_->activeInHierarchy()) {
        Debug::LogWarning("Routine '" + name + "' not started: '" + owner_->name + "' is inactive");
        return;
    }
    // Undoes SkipFrameHooks, since the routine needs the frame loops from now on.
    frameHooks_ = true;
    owner_->engine().JoinRoutines(*this);
    routines_.push_back({std::move(name), std::make_unique<Routine>(std::move(routine))});
    std::size_t index = routines_.size() - 1;
    // The first step may start further routines and reallocate the list, which would spoil a
    // reference to the runner. The Routine itself stays put on the heap, so its runner is found
    // again by that pointer.
    Routine* r = routines_[index].routine.get();
    if (StepRoutine(*r)) {
        for (auto& runner : routines_) {
            if (runner.routine.get() == r) {
                runner.name = "\x01stopped";
            }
        }
    }
}

bool Component::StepRoutine(Routine& routine) {
    try {
        return routine.Step();
    } catch (const std::exception& e) {
        Debug::LogError("Routine of " + TypeName(typeid(*this)) + " on '" + owner_->name +
                        "' failed: " + e.what());
        return true;
    }
}

void Component::StopRoutine(std::string_view name) {
    for (auto& runner : routines_) {
        // Every runner of this name is stopped, and an empty name matches all the routines started
        // without one. A routine may stop itself this way, as marking does not destroy it in
        // mid-step.
        if (runner.name == name) {
            runner.name = "\x01stopped";
        }
    }
}

void Component::StopAllRoutines() {
    for (auto& runner : routines_) {
        runner.name = "\x01stopped";
    }
}

bool Component::IsRoutineRunning(std::string_view name) const {
    return std::any_of(routines_.begin(), routines_.end(),
                       [&](const RoutineRunner& r) { return r.name == name; });
}

void Component::StepRoutines() {
    if (routines_.empty()) {
        return;
    }
    if (owner_->activeInHierarchy()) {
        // Index loop: a routine may start others, which wait for the next frame.
        std::size_t count = routines_.size();
        for (std::size_t i = 0; i < count; ++i) {
            // An earlier routine of this same pass may have stopped this one.
            if (routines_[i].name == "\x01stopped") {
                continue;
            }
            if (StepRoutine(*routines_[i].routine)) {
                routines_[i].name = "\x01stopped";
            }
        }
    }
    // Runs for an inactive object too, so its stopped routines are still cleared away.
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                   [](const RoutineRunner& r) { return r.name == "\x01stopped"; }),
                    routines_.end());
}

} // namespace engine
