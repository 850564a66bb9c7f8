#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

template <class T>
class Promise;

// The message of an exception held in a pointer ("unknown exception" for a non-standard one).
std::string ExceptionMessage(const std::exception_ptr& error);

// Called for a rejected promise that is dropped without anyone having attached a continuation.
// The default writes the reason to the error log. Tests may replace it.
using UnhandledRejectionHandler = std::function<void(const std::exception_ptr&)>;
UnhandledRejectionHandler SetUnhandledRejectionHandler(UnhandledRejectionHandler handler);
void ReportUnhandledRejection(const std::exception_ptr& error);
void ReportDoubleSettle();

namespace detail {

struct Void {};

template <class T>
using Stored = std::conditional_t<std::is_void_v<T>, Void, T>;

template <class T>
struct IsPromise : std::false_type {};
template <class U>
struct IsPromise<Promise<U>> : std::true_type {
    using Inner = U;
};

template <class R>
struct Unwrap {
    using Type = R;
};
template <class U>
struct Unwrap<Promise<U>> {
    using Type = U;
};

template <class F, class T>
struct InvokeWith {
    using Type = std::invoke_result_t<F, const T&>;
};
template <class F>
struct InvokeWith<F, void> {
    using Type = std::invoke_result_t<F>;
};

enum class Status { Pending, Resolved, Rejected };

// Continuations reach their state through a plain pointer, never an owning one: a state that
// owned itself through its own continuations would never be freed when it never settles. The
// state keeps itself alive while it runs them.
template <class V>
struct State : std::enable_shared_from_this<State<V>> {
    Status status = Status::Pending;
    std::optional<V> value;
    std::exception_ptr error;
    std::vector<std::function<void()>> continuations;
    bool handled = false;

    ~State() {
        if (status == Status::Rejected && !handled) {
            ReportUnhandledRejection(error);
        }
    }

    void OnSettle(std::function<void()> continuation) {
        handled = true;
        if (status == Status::Pending) {
            continuations.push_back(std::move(continuation));
        } else {
            auto keepAlive = this->shared_from_this();
            continuation();
        }
    }

    void Settle() {
        auto keepAlive = this->shared_from_this();
        auto pending = std::move(continuations);
        continuations.clear();
        for (auto& continuation : pending) {
            continuation();
        }
    }
};

} // namespace detail

// A value that arrives later, or a failure. Continuations run synchronously: at once when the
// promise is already settled, else at the moment it settles. A callback that throws turns the
// promise it returned into a rejected one; a callback that returns a promise is flattened.
// Settling a promise that is already settled is ignored (and logged).
template <class T>
class Promise {
    using V = detail::Stored<T>;

public:
    using ValueType = T;

    Promise() : state_(std::make_shared<detail::State<V>>()) {}

    static Promise Resolved() requires std::is_void_v<T> {
        Promise p;
        p.Resolve();
        return p;
    }
    static Promise Resolved(V value) requires(!std::is_void_v<T>) {
        Promise p;
        p.Resolve(std::move(value));
        return p;
    }
    static Promise Rejected(std::exception_ptr error) {
        Promise p;
        p.Reject(std::move(error));
        return p;
    }
    template <class E>
    requires(!std::is_same_v<std::decay_t<E>, std::exception_ptr>) static Promise
        Rejected(E&& error) {
        return Rejected(std::make_exception_ptr(std::forward<E>(error)));
    }

    void Resolve() const requires std::is_void_v<T> { SettleWith(V{}); }
    void Resolve(V value) const requires(!std::is_void_v<T>) { SettleWith(std::move(value)); }
    void Reject(std::exception_ptr error) const {
        if (state_->status != detail::Status::Pending) {
            ReportDoubleSettle();
            return;
        }
        state_->error =
            error ? std::move(error)
                  : std::make_exception_ptr(std::runtime_error("rejected without a reason"));
        state_->status = detail::Status::Rejected;
        state_->Settle();
    }
    template <class E>
    requires(!std::is_same_v<std::decay_t<E>, std::exception_ptr>) void Reject(E&& error) const {
        Reject(std::make_exception_ptr(std::forward<E>(error)));
    }

    bool IsPending() const { return state_->status == detail::Status::Pending; }
    bool IsResolved() const { return state_->status == detail::Status::Resolved; }
    bool IsRejected() const { return state_->status == detail::Status::Rejected; }

    // The value of a resolved promise; throws std::logic_error otherwise.
    const V& Value() const {
        if (!IsResolved()) {
            throw std::logic_error("the promise is not resolved");
        }
        return *state_->value;
    }
    std::exception_ptr Error() const { return state_->error; }

    // Two promise values are equal when they are the same promise.
    bool operator==(const Promise& other) const { return state_ == other.state_; }

    // onResolved takes the value (nothing for Promise<void>) and returns nothing, a value or a
    // promise. A rejection skips it and passes on.
    template <class F>
    auto Then(F onResolved) const {
        using R = typename detail::InvokeWith<F, T>::Type;
        using Out = typename detail::Unwrap<R>::Type;
        Promise<Out> result;
        auto* source = state_.get();
        state_->OnSettle([source, result, onResolved = std::move(onResolved)]() mutable {
            if (source->status == detail::Status::Rejected) {
                result.Reject(source->error);
                return;
            }
            try {
                RunInto<R>(result,
                           [&]() -> decltype(auto) { return CallWith(onResolved, *source); });
            } catch (...) {
                result.Reject(std::current_exception());
            }
        });
        return result;
    }

    // Both handlers must give the same kind of result.
    template <class F, class G>
    auto Then(F onResolved, G onRejected) const {
        using R = typename detail::InvokeWith<F, T>::Type;
        using RG = std::invoke_result_t<G, const std::exception_ptr&>;
        static_assert(
            std::is_same_v<typename detail::Unwrap<R>::Type, typename detail::Unwrap<RG>::Type>,
            "both handlers of Then must give the same kind of result");
        using Out = typename detail::Unwrap<R>::Type;
        Promise<Out> result;
        auto* source = state_.get();
        state_->OnSettle([source, result, onResolved = std::move(onResolved),
                          onRejected = std::move(onRejected)]() mutable {
            try {
                if (source->status == detail::Status::Rejected) {
                    RunInto<RG>(result,
                                [&]() -> decltype(auto) { return onRejected(source->error); });
                } else {
                    RunInto<R>(result,
                               [&]() -> decltype(auto) { return CallWith(onResolved, *source); });
                }
            } catch (...) {
                result.Reject(std::current_exception());
            }
        });
        return result;
    }

    // Recovers from a rejection: onRejected takes the exception and returns nothing (the result
    // is a resolved Promise<void>), or for Promise<T> a T or a Promise<T> standing in for the
    // lost value. A resolved value passes through.
    template <class F>
    auto Catch(F onRejected) const {
        using R = std::invoke_result_t<F, const std::exception_ptr&>;
        using Out = typename detail::Unwrap<R>::Type;
        static_assert(std::is_void_v<Out> || std::is_same_v<Out, T>,
                      "Catch must give nothing or the promise's own value type");
        Promise<Out> result;
        auto* source = state_.get();
        state_->OnSettle([source, result, onRejected = std::move(onRejected)]() mutable {
            if (source->status == detail::Status::Resolved) {
                if constexpr (std::is_void_v<Out>) {
                    result.Resolve();
                } else {
                    result.Resolve(*source->value);
                }
                return;
            }
            try {
                RunInto<R>(result, [&]() -> decltype(auto) { return onRejected(source->error); });
            } catch (...) {
                result.Reject(std::current_exception());
            }
        });
        return result;
    }

    // Runs the callback on either outcome and passes the outcome on.
    template <class F>
    Promise Finally(F callback) const {
        Promise result;
        auto* source = state_.get();
        state_->OnSettle([source, result, callback = std::move(callback)]() mutable {
            try {
                callback();
            } catch (...) {
                result.Reject(std::current_exception());
                return;
            }
            ForwardState(*source, result);
        });
        return result;
    }

    // Settles `target` as this promise settles.
    void ForwardTo(const Promise& target) const {
        auto* source = state_.get();
        state_->OnSettle([source, target]() { ForwardState(*source, target); });
    }

    // Resolves when every member has resolved (with their values in order), or rejects with
    // the first rejection. An empty list resolves at once.
    static Promise<std::conditional_t<std::is_void_v<T>, void, std::vector<V>>>
    All(const std::vector<Promise>& members) {
        using Result = std::conditional_t<std::is_void_v<T>, void, std::vector<V>>;
        Promise<Result> result;
        struct Gather {
            std::size_t remaining;
            std::vector<std::optional<V>> values;
        };
        auto gather = std::make_shared<Gather>(
            Gather{members.size(), std::vector<std::optional<V>>(members.size())});
        auto finish = [gather, result]() {
            if constexpr (std::is_void_v<T>) {
                result.Resolve();
            } else {
                std::vector<V> values;
                values.reserve(gather->values.size());
                for (auto& v : gather->values) {
                    values.push_back(std::move(*v));
                }
                result.Resolve(std::move(values));
            }
        };
        if (members.empty()) {
            finish();
            return result;
        }
        for (std::size_t i = 0; i < members.size(); ++i) {
            auto* member = members[i].state_.get();
            member->OnSettle([member, i, gather, result, finish]() {
                if (!result.IsPending()) {
                    return;
                }
                if (member->status == detail::Status::Rejected) {
                    result.Reject(member->error);
                    return;
                }
                gather->values[i] = *member->value;
                if (--gather->remaining == 0) {
                    finish();
                }
            });
        }
        return result;
    }

private:
    template <class U>
    friend class Promise;

    void SettleWith(V value) const {
        if (state_->status != detail::Status::Pending) {
            ReportDoubleSettle();
            return;
        }
        state_->value = std::move(value);
        state_->status = detail::Status::Resolved;
        state_->Settle();
    }

    template <class F>
    static decltype(auto) CallWith(F& f, detail::State<V>& source) {
        if constexpr (std::is_void_v<T>) {
            (void)source;
            return f();
        } else {
            return f(static_cast<const V&>(*source.value));
        }
    }

    // Runs `call` (which gives an R) and settles `result` with what it gives.
    template <class R, class Out, class Call>
    static void RunInto(const Promise<Out>& result, Call&& call) {
        if constexpr (detail::IsPromise<R>::value) {
            R inner = call();
            inner.ForwardTo(result);
        } else if constexpr (std::is_void_v<R>) {
            call();
            result.Resolve();
        } else {
            result.Resolve(call());
        }
    }

    static void ForwardState(detail::State<V>& source, const Promise& target) {
        if (source.status == detail::Status::Rejected) {
            target.Reject(source.error);
        } else if constexpr (std::is_void_v<T>) {
            target.Resolve();
        } else {
            target.Resolve(*source.value);
        }
    }

    std::shared_ptr<detail::State<V>> state_;
};

// Runs the steps one after another, each started when the one before has resolved; the first
// rejection ends the sequence.
Promise<void> Sequence(std::vector<std::function<Promise<void>()>> steps);

} // namespace engine
