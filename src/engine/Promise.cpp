/*
 * Runs promise-returning steps in order and reports rejections nobody handled. Sequence hands its
 * list to RunStep, which calls itself from each step's continuation until the list ends or a step
 * fails. Unhandled rejections go to one replaceable handler, or to the error log while it is
 * empty.
 */
#include "engine/Promise.h"

#include "engine/Log.h"

namespace engine {

namespace {

UnhandledRejectionHandler& Handler() {
    static UnhandledRejectionHandler handler;
    return handler;
}

// Continuations share the list, so it outlives the call to Sequence. Steps that resolve at once
// nest their calls, deepening the stack with each step.
void RunStep(std::shared_ptr<std::vector<std::function<Promise<void>()>>> steps, std::size_t index,
             Promise<void> result) {
    if (index >= steps->size()) {
        result.Resolve();
        return;
    }
    Promise<void> step;
    try {
        step = (*steps)[index]();
    } catch (...) {
        result.Reject(std::current_exception());
        return;
    }
    step.Then([steps, index, result]() { RunStep(steps, index + 1, result); })
        .Catch([result](const std::exception_ptr& error) {
            // An exception escaping the nested RunStep also arrives here, possibly after the
            // result settled; rejecting again would log a double settle.
            if (result.IsPending()) {
                result.Reject(error);
            }
        });
}

} // namespace

std::string ExceptionMessage(const std::exception_ptr& error) {
    if (!error) {
        return "no exception";
    }
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}

UnhandledRejectionHandler SetUnhandledRejectionHandler(UnhandledRejectionHandler handler) {
    auto previous = std::move(Handler());
    Handler() = std::move(handler);
    // Empty if none was set; passing it back restores logging.
    return previous;
}

void ReportUnhandledRejection(const std::exception_ptr& error) {
    if (Handler()) {
        Handler()(error);
        return;
    }
    Debug::LogError("Unhandled promise rejection: " + ExceptionMessage(error));
}

void ReportDoubleSettle() {
    Debug::LogWarning("A promise that was already settled was settled again");
}

Promise<void> Sequence(std::vector<std::function<Promise<void>()>> steps) {
    Promise<void> result;
    RunStep(std::make_shared<std::vector<std::function<Promise<void>()>>>(std::move(steps)), 0,
            result);
    return result;
}

} // namespace engine
