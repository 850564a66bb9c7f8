/*
 * Performs HTTP GET requests with libcurl on worker threads and settles their promises on the
 * engine's main thread. Get checks the address, files the promise under an id in Shared and starts
 * a thread; RunTransfer does the transfer there and queues a Finished record with the same id.
 * Pump, posted again each frame while requests are out, matches the records to the promises. The
 * mutex guards just the finished queue, since the pending table stays on the main thread. Workers
 * hold Shared and not the client, so answers queued during its destruction can still be delivered.
 */
#include "platform/CurlHttpClient.h"

#include "engine/Engine.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstdint>
#include <curl/curl.h>
#include <mutex>
#include <unordered_map>

namespace platform {

struct CurlHttpClient::Shared {
    // One outcome as a worker reports it: response counts when answered is true, error when it is
    // false.
    struct Finished {
        std::uint64_t id = 0;
        bool answered = false;
        engine::HttpResponse response;
        std::string error;
    };
    struct Pending {
        engine::Promise<engine::HttpResponse> promise;
        // The delivery pump of the engine the request was made under; once that engine is gone
        // the answer has nobody to go to.
        std::weak_ptr<void> pump;
    };

    // Set by the destructor and polled by Progress on the workers, hence atomic.
    std::atomic<bool> cancelled{false};

    // Filled by the workers.
    std::mutex mutex;
    std::vector<Finished> finished;

    // Main thread only.
    std::unordered_map<std::uint64_t, Pending> pending;
    // Weak, because the posted callback carries the strong reference: the token expires once no
    // pump is queued or running, and the next Get then starts a new one.
    std::weak_ptr<void> pump;
    std::uint64_t nextId = 1;
};

namespace {

using Shared = CurlHttpClient::Shared;

void Pump(const std::shared_ptr<Shared>& shared, const std::shared_ptr<void>& token);

void PostPump(const std::shared_ptr<Shared>& shared, const std::shared_ptr<void>& token,
              engine::Engine& engine) {
    engine.Post([shared, token] { Pump(shared, token); });
}

// Runs at the start of a frame on the main thread: settles the promises whose answers came in,
// and comes back next frame while any request of this engine is still out.
void Pump(const std::shared_ptr<Shared>& shared, const std::shared_ptr<void>& token) {
    // The queue is swapped out so that no promise is settled under the lock and workers can go on
    // reporting.
    std::vector<Shared::Finished> done;
    {
        std::lock_guard lock(shared->mutex);
        done.swap(shared->finished);
    }
    for (auto& result : done) {
        auto it = shared->pending.find(result.id);
        if (it == shared->pending.end()) {
            continue;
        }
        // The entry leaves the table before it is settled: a continuation that calls Get inserts
        // into pending, which may rehash and invalidate the iterator.
        Shared::Pending pending = std::move(it->second);
        shared->pending.erase(it);
        if (pending.pump.lock() != token) {
            continue;
        }
        if (result.answered) {
            pending.promise.Resolve(std::move(result.response));
        } else {
            pending.promise.Reject(engine::HttpError(result.error));
        }
    }
    // Counted after settling, so that requests made by continuations keep the pump going. Entries
    // whose token has expired are dropped; those of another live pump stay but do not count.
    bool more = false;
    for (auto it = shared->pending.begin(); it != shared->pending.end();) {
        auto owner = it->second.pump.lock();
        if (!owner) {
            it = shared->pending.erase(it);
            continue;
        }
        more = more || owner == token;
        ++it;
    }
    if (more) {
        if (auto* engine = engine::Engine::TryCurrent()) {
            PostPump(shared, token, *engine);
        }
    }
}

struct Transfer {
    std::shared_ptr<Shared> shared;
    std::string body;
    bool tooLarge = false;
};

// Returning fewer bytes than were given makes curl abort. tooLarge keeps the reason, since curl
// itself reports just a write error. A body of exactly MaxBodyBytes still passes.
std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    std::size_t bytes = size * count;
    if (transfer->body.size() + bytes > CurlHttpClient::MaxBodyBytes) {
        transfer->tooLarge = true;
        return 0;
    }
    transfer->body.append(data, bytes);
    return bytes;
}

// A non-zero return aborts the transfer with CURLE_ABORTED_BY_CALLBACK; this is how the destructor
// stops a running request.
int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* transfer = static_cast<Transfer*>(user);
    return transfer->shared->cancelled.load() ? 1 : 0;
}

void RunTransfer(const std::shared_ptr<Shared>& shared, std::uint64_t id, const std::string& url,
                 long timeoutMs) {
    Transfer transfer{shared, {}, false};
    Shared::Finished result;
    result.id = id;

    CURL* curl = curl_easy_init();
    if (curl == nullptr) {
        result.error = "the HTTP client could not be set up";
    } else {
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        // A redirect comes back as the answer itself, because its target has not been through
        // IsAllowedUrl.
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(curl, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
        // Keeps curl from using signals for timeouts, which do not mix with several threads.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
        // Ends the transfer early when the server announces too large a size; WriteBody catches
        // the answers that announce none.
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE,
                         static_cast<curl_off_t>(CurlHttpClient::MaxBodyBytes));
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteBody);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
        // Curl calls the progress function only when NOPROGRESS is off.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);

        CURLcode code = curl_easy_perform(curl);
        // Any HTTP status counts as an answer: a 404 resolves the promise with status 404.
        if (code == CURLE_OK) {
            long status = 0;
            curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
            result.answered = true;
            result.response.status = static_cast<int>(status);
            result.response.body = std::move(transfer.body);
        } else if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            result.error = "the answer is larger than the client accepts";
        } else if (code == CURLE_ABORTED_BY_CALLBACK) {
            result.error = "the request was cancelled";
        } else {
            // The library's fixed text: it never names the address.
            result.error = curl_easy_strerror(code);
        }
        curl_easy_cleanup(curl);
    }
    std::lock_guard lock(shared->mutex);
    shared->finished.push_back(std::move(result));
}

// Judges the text alone, without a DNS lookup, so another name that happens to resolve to loopback
// is not accepted.
bool IsLoopbackHost(std::string host) {
    std::transform(host.begin(), host.end(), host.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (host == "localhost") {
        return true;
    }
    // Curl returns an IPv6 host in brackets, which inet_pton rejects: [::1] becomes ::1.
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    in6_addr v6{};
    if (inet_pton(AF_INET6, host.c_str(), &v6) == 1) {
        return IN6_IS_ADDR_LOOPBACK(&v6);
    }
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1) {
        return (ntohl(v4.s_addr) >> 24) == 127;
    }
    return false;
}

} // namespace

CurlHttpClient::CurlHttpClient() : shared_(std::make_shared<Shared>()) {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The flag is raised before the first join, so all transfers wind down together and not one after
// another. The joins are required, as destroying a joinable std::thread terminates the program.
CurlHttpClient::~CurlHttpClient() {
    shared_->cancelled = true;
    for (auto& worker : workers_) {
        worker.thread.join();
    }
}

bool CurlHttpClient::IsAllowedUrl(const std::string& url, std::string* why) {
    auto refuse = [why](const char* reason) {
        if (why != nullptr) {
            *why = reason;
        }
        return false;
    };
    CURLU* parsed = curl_url();
    if (parsed == nullptr) {
        return refuse("the address could not be read");
    }
    std::string scheme;
    std::string host;
    // With flags 0 curl does not guess a scheme, so an address without one is refused as invalid.
    bool readable = curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK;
    if (readable) {
        char* part = nullptr;
        if (curl_url_get(parsed, CURLUPART_SCHEME, &part, 0) == CURLUE_OK) {
            scheme = part;
            curl_free(part);
        }
        part = nullptr;
        if (curl_url_get(parsed, CURLUPART_HOST, &part, 0) == CURLUE_OK) {
            host = part;
            curl_free(part);
        }
    }
    curl_url_cleanup(parsed);
    if (!readable || host.empty()) {
        return refuse("the address is not a valid URL");
    }
    if (scheme == "https") {
        return true;
    }
    if (scheme == "http") {
        return IsLoopbackHost(host)
                   ? true
                   : refuse("plain http is refused except to the loopback interface");
    }
    return refuse("only http and https addresses are allowed");
}

// Joins just the threads that have raised done, so the main thread hardly waits. Get calls it to
// keep workers_ from growing with every past request.
void CurlHttpClient::ReapFinishedWorkers() {
    for (auto it = workers_.begin(); it != workers_.end();) {
        if (it->done->load()) {
            it->thread.join();
            it = workers_.erase(it);
        } else {
            ++it;
        }
    }
}

engine::Promise<engine::HttpResponse> CurlHttpClient::Get(const std::string& url,
                                                          float timeoutSeconds) {
    using Result = engine::Promise<engine::HttpResponse>;
    std::string why;
    if (!IsAllowedUrl(url, &why)) {
        return Result::Rejected(engine::HttpError(why));
    }
    engine::Engine* engine = engine::Engine::TryCurrent();
    if (engine == nullptr) {
        return Result::Rejected(engine::HttpError("no engine is running to deliver the answer"));
    }
    ReapFinishedWorkers();

    // A live token means that a pump is already queued or running, so nothing more is posted. The
    // int is a dummy; what matters is the token's identity and lifetime.
    std::shared_ptr<void> pump = shared_->pump.lock();
    if (!pump) {
        pump = std::make_shared<int>(0);
        shared_->pump = pump;
        PostPump(shared_, pump, *engine);
    }
    std::uint64_t id = shared_->nextId++;
    Result promise;
    shared_->pending.emplace(id, Shared::Pending{promise, pump});

    // At least 1 ms, because curl takes a total timeout of 0 as no limit: 2.5 s gives 2500, while
    // 0.0004 s truncates to 0 and is raised to 1.
    long timeoutMs = std::max(1L, static_cast<long>(timeoutSeconds * 1000.0f));
    auto done = std::make_shared<std::atomic<bool>>(false);
    // The thread captures copies and no pointer to the client. done is raised last, after the
    // result is queued.
    workers_.push_back({std::thread([shared = shared_, id, url, timeoutMs, done] {
                            RunTransfer(shared, id, url, timeoutMs);
                            done->store(true);
                        }),
                        done});
    return promise;
}

} // namespace platform
