/*
 * Exercises promises and the timer that settles them without running an engine. The tests settle
 * promises by hand, or feed a timer its deltas, and then check which continuations ran, in what
 * order and with what result. Rejections mostly carry a CodedError, whose number CodeOf reads
 * back, so a test can tell which failure reached a handler. Continuations run inside the call that
 * settles their promise, so the checks can stand right after Resolve, Reject or Update. The last
 * tests follow shared tokens to see when a chain and what its callbacks hold are freed.
 */
#include "engine/Promise.h"

#include "engine/PromiseTimer.h"
#include "support/Harness.h"

#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using engine::Promise;

namespace {

// The number tells rejections apart, and the text carries it as well: CodedError(77) reads "coded
// 77", which the test of logged rejections looks for.
struct CodedError : std::runtime_error {
    int code;
    explicit CodedError(int c) : std::runtime_error("coded " + std::to_string(c)), code(c) {}
};

// An exception_ptr can only be looked into by rethrowing it. Any other exception type gives -1, so
// an error that lost its type on the way fails the comparison with its code. The pointer must not
// be null, as rethrow_exception requires one that holds an exception.
int CodeOf(const std::exception_ptr& e) {
    try {
        std::rethrow_exception(e);
    } catch (const CodedError& c) {
        return c.code;
    } catch (...) {
        return -1;
    }
}

} // namespace

TEST(Promise, ContinuationsRunSynchronouslyAtResolveAndOnSettledPromises) {
    std::vector<std::string> trace;
    Promise<int> p;
    p.Then([&](int v) { trace.push_back("then " + std::to_string(v)); });
    trace.push_back("before resolve");
    p.Resolve(7);
    trace.push_back("after resolve");
    // Already settled: the callback runs inside Then itself.
    p.Then([&](int v) { trace.push_back("late " + std::to_string(v)); });
    trace.push_back("after late then");
    // "then 7" has to stand between the two resolve marks; a promise that queued its callbacks for
    // later would put it after them.
    EXPECT_EQ(trace, (std::vector<std::string>{"before resolve", "then 7", "after resolve",
                                               "late 7", "after late then"}));
}

TEST(Promise, ThenFlattensReturnedPromisesAndMapsValues) {
    Promise<int> inner;
    // The first callback returns a promise, so result waits for inner although the head of the
    // chain is settled already. The 2 is kept in v, 21 arrives as w, and 2 * 21 becomes the text
    // "42".
    Promise<std::string> result =
        Promise<int>::Resolved(2)
            .Then([&](int v) { return inner.Then([v](int w) { return v * w; }); })
            .Then([](int v) { return std::to_string(v); });
    EXPECT_TRUE(result.IsPending());
    inner.Resolve(21);
    ASSERT_TRUE(result.IsResolved());
    EXPECT_EQ(result.Value(), "42");

    // void <-> value both ways.
    int seen = 0;
    Promise<void>::Resolved().Then([] { return 5; }).Then([&](int v) { seen = v; });
    EXPECT_EQ(seen, 5);
}

TEST(Promise, RejectionSkipsThenAndIsRecoveredByCatch) {
    bool thenRan = false;
    int caught = 0;
    bool after = false;
    Promise<void> p;
    // The handler returns normally, which makes the promise that Catch gave back resolved; the
    // last Then hangs on that one, not on p.
    p.Then([&] { thenRan = true; })
        .Catch([&](const std::exception_ptr& e) { caught = CodeOf(e); })
        .Then([&] { after = true; });
    p.Reject(CodedError(3));
    EXPECT_FALSE(thenRan);
    EXPECT_EQ(caught, 3) << "the typed exception must survive the chain";
    EXPECT_TRUE(after) << "Catch recovers: the chain goes on resolved";
}

TEST(Promise, ThrowInsideCallbackBecomesRejection) {
    int caught = 0;
    // The lambda needs its "-> int": a body that only throws would be deduced as void, and the
    // chain would stop being one of int.
    Promise<int>::Resolved(1)
        .Then([](int) -> int { throw CodedError(9); })
        .Catch([&](const std::exception_ptr& e) {
            caught = CodeOf(e);
            return 0;
        });
    EXPECT_EQ(caught, 9);
}

TEST(Promise, CatchOnValuePromiseCanSupplyAReplacementValue) {
    auto p =
        Promise<int>::Rejected(CodedError(1)).Catch([](const std::exception_ptr&) { return 11; });
    static_assert(std::is_same_v<decltype(p), Promise<int>>);
    ASSERT_TRUE(p.IsResolved());
    EXPECT_EQ(p.Value(), 11);
    auto q = Promise<int>::Resolved(4).Catch([](const std::exception_ptr&) { return 0; });
    EXPECT_EQ(q.Value(), 4) << "a resolved value passes through Catch";
}

TEST(Promise, AllGathersValuesInOrderAndRejectsOnTheFirstFailure) {
    Promise<int> a, b, c;
    // The list holds copies, yet settling a, b and c themselves completes the combined promise, so
    // copies share one state.
    auto all = Promise<int>::All({a, b, c});
    c.Resolve(3);
    a.Resolve(1);
    EXPECT_TRUE(all.IsPending());
    b.Resolve(2);
    ASSERT_TRUE(all.IsResolved());
    EXPECT_EQ(all.Value(), (std::vector<int>{1, 2, 3}));

    Promise<void> x, y, z;
    int caught = 0;
    Promise<void>::All({x, y, z}).Catch([&](const std::exception_ptr& e) { caught = CodeOf(e); });
    x.Resolve();
    // The combined promise rejects here with 5. If the handler could run again for z, caught would
    // end as 6.
    y.Reject(CodedError(5));
    z.Reject(CodedError(6)); // a later rejection changes nothing
    EXPECT_EQ(caught, 5);

    EXPECT_TRUE(Promise<void>::All({}).IsResolved()) << "nothing to wait for";
}

TEST(Promise, SequenceRunsStepsInOrderAndStopsAtARejection) {
    std::vector<int> order;
    Promise<void> gate;
    // Steps are functions and not promises, so a step is not begun until the one before it has
    // resolved. The first runs inside Sequence itself, and the gate holds back the second.
    auto seq = engine::Sequence({
        [&] {
            order.push_back(1);
            return gate;
        },
        [&] {
            order.push_back(2);
            return Promise<void>::Rejected(CodedError(2));
        },
        [&] {
            order.push_back(3);
            return Promise<void>::Resolved();
        },
    });
    EXPECT_EQ(order, std::vector<int>{1});
    // Step 2 runs inside this call, and its rejection settles seq with the same error, so 3 is
    // never recorded.
    gate.Resolve();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    ASSERT_TRUE(seq.IsRejected());
    EXPECT_EQ(CodeOf(seq.Error()), 2);
}

TEST(Promise, SettlingTwiceIsIgnoredAndUnhandledRejectionsAreLogged) {
    testing_support::LogCapture log;
    {
        Promise<int> p;
        p.Resolve(1);
        p.Resolve(2);
        p.Reject(CodedError(1));
        EXPECT_EQ(p.Value(), 1);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "already settled"));
    }
    { Promise<void>::Rejected(CodedError(77)); }
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "coded 77"));
}

TEST(PromiseTimer, AdvancesOnlyByItsOwnersUpdates) {
    engine::PromiseTimer timer;
    auto wait = timer.WaitFor(1.0f);
    timer.Update(0.4f);
    timer.Update(0.4f);
    EXPECT_TRUE(wait.IsPending());
    // 0.4 + 0.4 leaves the wait at 0.8; this 0.2 brings it to just 1, and reaching the time is
    // enough.
    timer.Update(0.2f);
    EXPECT_TRUE(wait.IsResolved());
    EXPECT_EQ(timer.PendingCount(), 0u);
}

TEST(PromiseTimer, AWaitAddedDuringUpdateIsFirstTestedAtTheNextOne) {
    engine::PromiseTimer timer;
    engine::Promise<void> second;
    // The zero wait resolves in the first Update, so its callback adds a wait while the timer is
    // in the middle of its pass. The new condition is true from the start, and only the rule that
    // a pass skips what was added during it keeps second pending.
    timer.WaitFor(0).Then(
        [&] { second = timer.WaitUntil([](const engine::TimeData&) { return true; }); });
    timer.Update(0.1f);
    EXPECT_TRUE(second.IsPending());
    timer.Update(0.1f);
    EXPECT_TRUE(second.IsResolved());
}

TEST(PromiseTimer, ElapsedTimeIsTheSumOfGivenDeltasAndCancelRejects) {
    engine::PromiseTimer timer;
    std::vector<float> seen;
    auto wait = timer.WaitUntil([&](const engine::TimeData& t) {
        seen.push_back(t.elapsedTime);
        return t.elapsedUpdates == 3;
    });
    timer.Update(0.5f);
    timer.Update(0.25f);
    timer.Update(0.25f);
    // The sums run 0.5, 0.5 + 0.25, 0.75 + 0.25. These are exact in binary, so the floats can be
    // compared with ==. The update being tested is already counted, as the third call sees
    // elapsedUpdates at 3.
    EXPECT_EQ(seen, (std::vector<float>{0.5f, 0.75f, 1.0f}));
    EXPECT_TRUE(wait.IsResolved());

    auto never = timer.WaitFor(100);
    bool cancelled = false;
    never.Catch([&](const std::exception_ptr& e) {
        try {
            std::rethrow_exception(e);
        } catch (const engine::PromiseCancelledException&) {
            cancelled = true;
        }
    });
    EXPECT_TRUE(timer.Cancel(never));
    EXPECT_TRUE(cancelled);
    EXPECT_FALSE(timer.Cancel(never));
}

// A chain hanging on a wait that never comes must go with the last holder of that wait: a
// character destroyed mid-skill drops its timer, and nothing may keep the chain (and what its
// callbacks hold) alive after it.
TEST(Promise, AChainOnAPromiseThatNeverSettlesIsFreedWithItsLastHolder) {
    // Each callback copies the token, so the weak pointer expires only when the last callback is
    // destroyed.
    auto token = std::make_shared<int>(0);
    std::weak_ptr<int> watch = token;
    {
        Promise<void> never;
        never.Then([token] { return 1; })
            .Then([token](int) {})
            .Catch([token](const std::exception_ptr&) {});
        never.Finally([token] {});
        Promise<void>::All({never, Promise<void>()}).Then([token] {});
        // From here only the callbacks keep the token, so the next check shows that the chains do
        // live as long as never does.
        token.reset();
        EXPECT_FALSE(watch.expired());
    }
    EXPECT_TRUE(watch.expired());

    auto timerToken = std::make_shared<int>(0);
    std::weak_ptr<int> timerWatch = timerToken;
    engine::PromiseTimer timer;
    timer.WaitFor(10).Then([timerToken] {});
    timerToken.reset();
    timer.Clear();
    EXPECT_TRUE(timerWatch.expired());
}

// A character's skill keeps its own timer, and the chains on that timer's waits keep the skill:
// clearing the timer frees its owner while the waits go, and must touch nothing after that.
TEST(PromiseTimer, ClearingFreesAnOwnerThatOnlyItsOwnWaitsKept) {
    struct Owner {
        engine::PromiseTimer timer;
    };
    auto owner = std::make_shared<Owner>();
    std::weak_ptr<Owner> watch = owner;
    // Taken before owner is reset, as it is then the one way left to reach the timer. It dangles
    // once Clear has returned.
    engine::PromiseTimer& timer = owner->timer;
    // Each chain holds the owner, which holds the timer, which holds the waits: a cycle that only
    // Clear breaks. With three waits the owner must outlast the first two and go with the last.
    for (float seconds : {1.0f, 2.0f, 3.0f}) {
        timer.WaitFor(seconds).Then([owner] {});
    }
    owner.reset();
    EXPECT_FALSE(watch.expired()) << "kept by the chains on its own waits";
    timer.Clear();
    EXPECT_TRUE(watch.expired());
}
