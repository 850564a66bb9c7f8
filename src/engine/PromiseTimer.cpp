/*
 * Keeps a list of waits, each a promise with a predicate and its own elapsed time, and settles
 * them as time is fed in. WaitFor and WaitWhile go through WaitUntil, which appends to the list
 * that Advance tests. Continuations run synchronously inside Resolve and Reject, so a wait leaves
 * the list before its promise is settled.
 */
#include "engine/PromiseTimer.h"

#include "engine/Engine.h"

#include <algorithm>

namespace engine {

// With updates of 0.4, WaitFor(1.0f) resolves on the third, at about 1.2. A wait of zero still
// needs one update.
Promise<void> PromiseTimer::WaitFor(float seconds) {
    return WaitUntil([seconds](const TimeData& t) { return t.elapsedTime >= seconds; });
}

Promise<void> PromiseTimer::WaitUntil(Predicate predicate) {
    Promise<void> promise;
    waits_.push_back({promise, std::move(predicate), {}, false});
    if (waits_.size() == 1) {
        WakeOwner();
    }
    return promise;
}

void PromiseTimer::WakeOwner() {
    if (wakes_ != nullptr && !waits_.empty()) {
        Engine::WakeUpdate(*wakes_);
    }
}

Promise<void> PromiseTimer::WaitWhile(Predicate predicate) {
    return WaitUntil(
        [predicate = std::move(predicate)](const TimeData& t) { return !predicate(t); });
}

bool PromiseTimer::Cancel(const Promise<void>& wait) {
    for (auto& w : waits_) {
        if (!w.done && w.promise == wait) {
            w.done = true;
            // The erase destroys the list entry, so a copy of the promise is kept to reject
            // afterwards.
            Promise<void> promise = w.promise;
            waits_.erase(
                std::remove_if(waits_.begin(), waits_.end(), [](const Wait& x) { return x.done; }),
                waits_.end());
            promise.Reject(PromiseCancelledException());
            return true;
        }
    }
    return false;
}

void PromiseTimer::Clear() {
    // The waits and their continuations are destroyed at the closing brace, after the last use of
    // waits_.
    std::vector<Wait> dropped = std::move(waits_);
    waits_.clear();
}

void PromiseTimer::Advance(float deltaTime) {
    // Only the waits present now are tested; continuations may add new ones or cancel others.
    std::size_t count = waits_.size();
    std::vector<Promise<void>> resolved;
    std::vector<std::pair<Promise<void>, std::exception_ptr>> failed;
    for (std::size_t i = 0; i < count && i < waits_.size(); ++i) {
        Wait& w = waits_[i];
        if (w.done) {
            continue;
        }
        w.time.elapsedTime += deltaTime;
        w.time.deltaTime = deltaTime;
        w.time.elapsedUpdates += 1;
        try {
            if (w.predicate(w.time)) {
                w.done = true;
                resolved.push_back(w.promise);
            }
        } catch (...) {
            w.done = true;
            failed.emplace_back(w.promise, std::current_exception());
        }
    }
    waits_.erase(std::remove_if(waits_.begin(), waits_.end(), [](const Wait& x) { return x.done; }),
                 waits_.end());
    // Settle after the list is consistent, so that continuations may use this timer freely.
    for (auto& p : resolved) {
        // A continuation that tries to cancel a wait finished in this same pass gets false.
        p.Resolve();
    }
    for (auto& [p, error] : failed) {
        p.Reject(error);
    }
}

} // namespace engine
