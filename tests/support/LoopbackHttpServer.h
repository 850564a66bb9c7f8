#pragma once

// A tiny HTTP server on the loopback interface for the download tests: it listens on an
// ephemeral port in a thread of its own and answers every request with what the handler says.

#include "engine/Promise.h"
#include "support/Harness.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class LoopbackHttpServer {
public:
    struct Reply {
        int status = 200;
        std::string body;
        // Accept the request and never answer (the connection stays open until the server ends).
        bool silent = false;
    };
    using Handler = std::function<Reply(const std::string& path)>;

    explicit LoopbackHttpServer(Handler handler);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:<port>/"
    std::string BaseUrl() const;
    std::vector<std::string> RequestedPaths() const;

private:
    void Serve();
    void Answer(int connection);

    Handler handler_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::vector<std::string> paths_;
    std::vector<int> silentConnections_;
    std::thread thread_;
};

// Runs frames until the promise settles, sleeping a little between them, so that answers from
// other threads can come in; false (and a test failure) after `realTime` of waiting.
template <class T>
bool RunUntilSettledInRealTime(ManualClock& clock, const engine::Promise<T>& promise,
                               std::chrono::milliseconds realTime) {
    auto deadline = std::chrono::steady_clock::now() + realTime;
    while (promise.IsPending()) {
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "the promise was still pending after " << realTime.count() << " ms";
            return false;
        }
        clock.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

} // namespace testing_support
