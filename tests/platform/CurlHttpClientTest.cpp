/*
 * Runs the HTTP client against small servers on the loopback address and checks how its promises
 * settle. A request answers with a promise that stays pending until frames of the engine fixture
 * run, so a test makes its requests, drives the fixture's clock until the answer is there and then
 * looks at the promise. An answer with an error status still resolves; a timeout, a refused
 * connection or a cancelled transfer rejects. A forbidden address or a missing engine rejects
 * within the call, without a frame.
 */
#include "platform/CurlHttpClient.h"

#include "support/Harness.h"
#include "support/LoopbackHttpServer.h"

#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <string>

using testing_support::AnswerTimeoutSeconds;
using testing_support::LoopbackHttpServer;
using testing_support::RunUntilAnswered;

namespace {

// Meant for a rejected promise. Streaming it after an assertion on a resolved one is fine, because
// gtest evaluates the streamed text just when the assertion fails.
std::string Reason(const engine::Promise<engine::HttpResponse>& promise) {
    return engine::ExceptionMessage(promise.Error());
}

} // namespace

TEST(CurlHttpClient, AnswersResolveOnTheMainThreadWhateverTheirStatus) {
    testing_support::EngineFixture fixture;
    LoopbackHttpServer server([](const std::string& path) {
        if (path == "/data/all") {
            return LoopbackHttpServer::Reply{200, "{\"Exp\":[1]}"};
        }
        return LoopbackHttpServer::Reply{500, "broken"};
    });
    platform::CurlHttpClient client;

    // The base address ends in a slash, so the server sees the path "/data/all". Both requests are
    // under way together before the first frame runs.
    auto ok = client.Get(server.BaseUrl() + "data/all", AnswerTimeoutSeconds);
    auto failed = client.Get(server.BaseUrl() + "other", AnswerTimeoutSeconds);
    EXPECT_TRUE(ok.IsPending()) << "nothing settles outside a frame";
    RunUntilAnswered(fixture.clock(), ok);
    RunUntilAnswered(fixture.clock(), failed);
    ASSERT_TRUE(ok.IsResolved()) << Reason(ok);
    EXPECT_EQ(ok.Value().status, 200);
    EXPECT_EQ(ok.Value().body, "{\"Exp\":[1]}");
    ASSERT_TRUE(failed.IsResolved()) << Reason(failed);
    EXPECT_EQ(failed.Value().status, 500);
    EXPECT_EQ(failed.Value().body, "broken");
}

// Each request keeps its own timeout: the short one runs out while the long one, made at the
// same moment to the same silent server, still waits.
TEST(CurlHttpClient, AServerThatNeverAnswersTimesOut) {
    testing_support::EngineFixture fixture;
    LoopbackHttpServer server([](const std::string&) {
        return LoopbackHttpServer::Reply{200, "", true};
    });
    platform::CurlHttpClient client;
    // Still pending when the test ends: the client, declared last of the three helpers, is
    // destroyed first, while the server and the engine still exist.
    auto patient = client.Get(server.BaseUrl() + "data/all", AnswerTimeoutSeconds);
    auto promise = client.Get(server.BaseUrl() + "data/all", 0.3f);
    RunUntilAnswered(fixture.clock(), promise);
    EXPECT_TRUE(promise.IsRejected());
    EXPECT_NE(Reason(promise).find("Timeout"), std::string::npos) << Reason(promise);
    EXPECT_TRUE(patient.IsPending()) << "the other request's timeout is its own";
}

TEST(CurlHttpClient, ARefusedConnectionRejects) {
    testing_support::EngineFixture fixture;
    int port = 0;
    {
        // Started just to obtain a port number. The end of the scope closes it, so the connection
        // below finds nobody listening there.
        LoopbackHttpServer closed([](const std::string&) { return LoopbackHttpServer::Reply{}; });
        port = closed.port();
    }
    platform::CurlHttpClient client;
    auto promise =
        client.Get("http://127.0.0.1:" + std::to_string(port) + "/data/all", AnswerTimeoutSeconds);
    RunUntilAnswered(fixture.clock(), promise);
    EXPECT_TRUE(promise.IsRejected());
    EXPECT_EQ(Reason(promise).find("127.0.0.1"), std::string::npos)
        << "failures never name the address";
}

TEST(CurlHttpClient, PlainHttpIsRefusedExceptToLoopback) {
    const std::pair<const char*, bool> cases[] = {
        {"https://config.vandermoot.example/data/all", true},
        {"http://127.0.0.1:8080/data/all", true},
        {"http://127.3.4.5/data/all", true},
        {"http://localhost/data/all", true},
        {"http://[::1]:9000/data/all", true},
        {"http://config.vandermoot.example/data/all", false},
        {"http://10.0.0.1/data/all", false},
        {"http://127.0.0.1.example/data/all", false},
        {"ftp://127.0.0.1/data/all", false},
        {"file:///etc/passwd", false},
        {"not an address", false},
    };
    for (const auto& [url, allowed] : cases) {
        std::string why;
        EXPECT_EQ(platform::CurlHttpClient::IsAllowedUrl(url, &why), allowed) << url;
        EXPECT_EQ(why.empty(), allowed) << url;
    }

    testing_support::EngineFixture fixture;
    platform::CurlHttpClient client;
    auto refused = client.Get("http://config.vandermoot.example/data/all", 1.0f);
    ASSERT_TRUE(refused.IsRejected());
    EXPECT_NE(Reason(refused).find("plain http"), std::string::npos);
}

TEST(CurlHttpClient, WithoutARunningEngineTheRequestIsRefusedAtOnce) {
    platform::CurlHttpClient client;
    // No fixture exists here, so no frame would ever come to settle the promise; the rejection has
    // to be there when Get returns.
    auto promise = client.Get("http://127.0.0.1:1/data/all", 1.0f);
    ASSERT_TRUE(promise.IsRejected());
    EXPECT_NE(Reason(promise).find("no engine"), std::string::npos);
}

TEST(CurlHttpClient, EndingTheClientOrTheEngineMidRequestIsSafe) {
    LoopbackHttpServer server([](const std::string&) {
        return LoopbackHttpServer::Reply{200, "", true};
    });
    {
        testing_support::EngineFixture fixture;
        auto client = std::make_unique<platform::CurlHttpClient>();
        auto promise = client->Get(server.BaseUrl() + "data/all", AnswerTimeoutSeconds);
        // A few frames with the request under way, so that the client ends in the middle of a
        // transfer.
        fixture.clock().StepFrames(3);
        // Cancels the transfer: waiting for its timeout instead would outlast the test's own.
        client.reset();
        fixture.clock().StepFrames(1);
        ASSERT_TRUE(promise.IsRejected());
        EXPECT_NE(Reason(promise).find("cancelled"), std::string::npos) << Reason(promise);
    }
    // The engine goes first here; the answer that comes later has nobody to go to. The server
    // holds its first answer until that engine has ended.
    platform::CurlHttpClient client;
    std::promise<void> engineEnded;
    std::shared_future<void> ended = engineEnded.get_future().share();
    int answered = 0;
    // The handler uses the future and the counter by reference; both are declared before this
    // server and so outlive it. Request 0 waits for the signal, later ones are answered at once.
    LoopbackHttpServer quick([&](const std::string&) {
        if (answered++ == 0) {
            ended.wait();
        }
        return LoopbackHttpServer::Reply{200, "{}"};
    });
    {
        testing_support::EngineFixture fixture;
        client.Get(quick.BaseUrl() + "data/all", AnswerTimeoutSeconds);
    }
    // Given after the fixture's scope has closed, so the first answer cannot arrive while the old
    // engine runs.
    engineEnded.set_value();
    // The same client must serve a new engine although its earlier request was orphaned.
    testing_support::EngineFixture next;
    auto later = client.Get(quick.BaseUrl() + "data/all", AnswerTimeoutSeconds);
    RunUntilAnswered(next.clock(), later);
    EXPECT_TRUE(later.IsResolved());
}
