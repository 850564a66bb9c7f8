#pragma once

#include "engine/Log.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// A multicast event: any number of listeners, each removed by the token Add returned.
// Listeners added or removed while the event is being raised take effect from the next raise.
// A listener that throws is logged and the others still run.
template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;
    using Token = std::uint64_t;

    Token Add(Listener listener) {
        Token token = ++lastToken_;
        listeners_.push_back({token, std::move(listener)});
        return token;
    }

    void Remove(Token token) {
        for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
            if (it->token == token) {
                listeners_.erase(it);
                return;
            }
        }
    }

    void Clear() { listeners_.clear(); }
    std::size_t Count() const { return listeners_.size(); }
    bool Empty() const { return listeners_.empty(); }

    void Invoke(Args... args) const {
        auto snapshot = listeners_;
        for (const auto& entry : snapshot) {
            if (!StillListening(entry.token)) {
                continue;
            }
            try {
                entry.listener(args...);
            } catch (const std::exception& e) {
                Debug::LogError(std::string("Event listener failed: ") + e.what());
            } catch (...) {
                Debug::LogError("Event listener failed with an unknown exception");
            }
        }
    }

    void operator()(Args... args) const { Invoke(args...); }

private:
    struct Entry {
        Token token;
        Listener listener;
    };

    bool StillListening(Token token) const {
        for (const auto& entry : listeners_) {
            if (entry.token == token) {
                return true;
            }
        }
        return false;
    }

    std::vector<Entry> listeners_;
    Token lastToken_ = 0;
};

} // namespace engine
