#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace engine {

// What a routine can wait for: co_await one of these inside a function returning Routine.
struct WaitForSeconds { // scaled game time
    float seconds;
};
struct WaitForSecondsRealtime { // real time, unaffected by the time scale
    float seconds;
};
struct NextFrame {};
struct WaitWhile {
    std::function<bool()> predicate;
};
struct WaitUntil {
    std::function<bool()> predicate;
};

// A resumable function that the engine steps once per frame (after Update) while it waits.
// Start it with Component::StartRoutine; it runs at once up to its first wait. A routine can
// co_await another Routine, which then runs to its end first.
class Routine {
public:
    struct promise_type {
        std::function<bool()> ready;
        std::unique_ptr<Routine> child;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        std::suspend_always await_transform(WaitForSeconds wait);
        std::suspend_always await_transform(WaitForSecondsRealtime wait);
        std::suspend_always await_transform(NextFrame);
        std::suspend_always await_transform(WaitWhile wait);
        std::suspend_always await_transform(WaitUntil wait);

        struct ChildAwaiter {
            promise_type* parent;
            bool await_ready() const noexcept { return false; }
            bool await_suspend(std::coroutine_handle<>) const;
            void await_resume() const;
        };
        ChildAwaiter await_transform(Routine child);
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool Valid() const { return static_cast<bool>(handle_); }
    bool Done() const { return !handle_ || handle_.done(); }
    // Resumes when the current wait is over. True once the routine has finished. An exception
    // that escaped the routine is rethrown here, once.
    bool Step();

private:
    explicit Routine(std::coroutine_handle<promise_type> handle) : handle_(handle) {}
    std::coroutine_handle<promise_type> handle_;
};

// A routine running on a component, with the name it was started under.
struct RoutineRunner {
    std::string name;
    std::unique_ptr<Routine> routine;
};

} // namespace engine
