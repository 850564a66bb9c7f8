#pragma once

#include "engine/Services.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace platform {

// The HTTP service on libcurl. Each request runs on a worker thread of its own; the answer is
// handed to the engine's main thread and resolves the promise at the start of a frame. With no
// engine running there is no main thread to deliver to, so the request is refused at once.
//
// Addresses: https anywhere, plain http only to the loopback interface; redirects are not
// followed and loopback never goes through a proxy. Answers above 64 MiB are refused. The
// messages of failures never name the address.
class CurlHttpClient final : public engine::IHttpClient {
public:
    CurlHttpClient();
    // Cancels the transfers still running and waits for their threads; their promises are
    // rejected ("cancelled") at the start of the next frame of the engine they were made under.
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    engine::Promise<engine::HttpResponse> Get(const std::string& url,
                                              float timeoutSeconds) override;

    // Whether a request to the address may be made; `why` gets the reason when not.
    static bool IsAllowedUrl(const std::string& url, std::string* why = nullptr);

    static constexpr std::size_t MaxBodyBytes = 64u * 1024u * 1024u;

    struct Shared;

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    void ReapFinishedWorkers();

    std::shared_ptr<Shared> shared_;
    std::vector<Worker> workers_;
};

} // namespace platform
