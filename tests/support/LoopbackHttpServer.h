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
    // Waits until `fd` can be read; false once the server is ending.
    bool WaitFor(int fd) const;

    Handler handler_;
    int listener_ = -1;
    int port_ = 0;
    // Written once when the server ends, to wake the thread wherever it waits.
    int stopWriter_ = -1;
    int stopReader_ = -1;
    mutable std::mutex mutex_;
    std::vector<std::string> paths_;
    std::vector<int> silentConnections_;
    std::thread thread_;
};

// Runs frames until the promise settles, giving the server's and the client's threads a moment
// between them. There is no deadline: what the test decides on is the answer, never how long it
// took on this machine (a request that never settles is ended by the test's own timeout).
template <class T>
void RunUntilAnswered(ManualClock& clock, const engine::Promise<T>& promise) {
    while (promise.IsPending()) {
        clock.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// The timeout of a request whose answer is awaited: far beyond anything the loopback takes, so
// that only a server that never answers times out.
inline constexpr float AnswerTimeoutSeconds = 3600;

} // namespace testing_support
