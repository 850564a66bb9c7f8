/*
 * Runs coroutines by polling. Each co_await stores a condition in the promise's `ready` and
 * suspends; Step tests it and resumes the body once it holds. An awaited child belongs to the
 * parent's promise and is stepped through the parent's condition, so stepping the outermost
 * routine drives the whole chain.
 */
#include "engine/Routine.h"

#include "engine/Time.h"

namespace engine {

std::suspend_always Routine::promise_type::await_transform(WaitForSeconds wait) {
    // The deadline is fixed at the co_await: at time 10, a wait of 2 ends at the first Step with
    // time 12 or later.
    float end = Time::time() + wait.seconds;
    ready = [end] {
        return Time::time() >= end;
    };
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitForSecondsRealtime wait) {
    float end = Time::unscaledTime() + wait.seconds;
    ready = [end] {
        return Time::unscaledTime() >= end;
    };
    return {};
}

std::suspend_always Routine::promise_type::await_transform(NextFrame) {
    long long frame = Time::frameCount();
    ready = [frame] {
        // Strictly greater, so a second Step in the same frame does not resume.
        return Time::frameCount() > frame;
    };
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitWhile wait) {
    ready = [predicate = std::move(wait.predicate)] {
        return !predicate();
    };
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitUntil wait) {
    ready = std::move(wait.predicate);
    return {};
}

Routine::promise_type::ChildAwaiter Routine::promise_type::await_transform(Routine child) {
    this->child = std::make_unique<Routine>(std::move(child));
    return ChildAwaiter{this};
}

bool Routine::promise_type::ChildAwaiter::await_suspend(std::coroutine_handle<>) const {
    // The child starts in the same frame; if it ends at once the parent does not wait.
    if (parent->child->Step()) {
        // False resumes the parent at once, without leaving a condition behind.
        return false;
    }
    parent->ready = [p = parent] {
        return p->child->Step();
    };
    return true;
}

void Routine::promise_type::ChildAwaiter::await_resume() const {
    // Destroys the finished child, and its frame, before the parent's next statement.
    parent->child.reset();
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) {
            handle_.destroy();
        }
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) {
        handle_.destroy();
    }
}

bool Routine::Step() {
    if (!handle_ || handle_.done()) {
        return true;
    }
    auto& promise = handle_.promise();
    if (promise.ready) {
        if (!promise.ready()) {
            return false;
        }
        // Cleared before resuming, because the body may store its next condition during resume.
        promise.ready = nullptr;
    }
    handle_.resume();
    if (promise.error) {
        auto error = std::exchange(promise.error, nullptr);
        std::rethrow_exception(error);
    }
    return handle_.done();
}

} // namespace engine
