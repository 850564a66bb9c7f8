/*
 * Checks where the game gets its database. Load(true) fetches it from the server set in Request
 * and falls back to the packaged one when the answer is unusable; Load(false) goes straight to the
 * packaged one. The fixture installs a real cipher and HTTP client, and Download points Request at
 * a local server and runs the clock until the promise settles. Tests then tell by the content and
 * the log which database was used. The last test covers the redaction that takes the server's
 * address out of messages.
 */
#include "data/DatabaseLoader.h"

#include "data/DataManager.h"
#include "data/Request.h"
#include "engine/Resources.h"
#include "platform/CurlHttpClient.h"
#include "platform/OpenSslCipher.h"
#include "support/Harness.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using testing_support::LoopbackHttpServer;
using vm::DatabaseLoader;
using vm::DataManager;
using vm::Request;

namespace {

// The download against a server on the loopback interface, with the packaged database as the
// fallback.
class DatabaseLoaderTest : public ::testing::Test {
protected:
    // Resource root, domain, timeout and services are shared by the whole process, so the old
    // settings are saved before any is replaced.
    void SetUp() override {
        previousRoot_ = engine::Resources::Root();
        previousDomain_ = Request::domain();
        previousTimeout_ = Request::timeoutSeconds();
        engine::Resources::SetRoot(VM_ASSET_DIR);
        engine::Services::SetCipher(std::make_unique<platform::OpenSslCipher>());
        engine::Services::SetHttp(std::make_unique<platform::CurlHttpClient>());
        Request::SetTimeoutSeconds(testing_support::AnswerTimeoutSeconds);
    }
    // Runs after a failed assertion too, so a test may change the root or the timeout and leave it
    // so.
    void TearDown() override {
        engine::Services::Reset();
        engine::Resources::SetRoot(previousRoot_);
        Request::SetDomain(previousDomain_);
        Request::SetTimeoutSeconds(previousTimeout_);
    }

    // Fetches from the given server and returns the database, or null if the promise failed, which
    // callers must check before using it.
    std::shared_ptr<DataManager> Download(LoopbackHttpServer& server) {
        Request::SetDomain(server.BaseUrl());
        auto promise = DatabaseLoader::Load(true);
        testing_support::RunUntilAnswered(fixture_.clock(), promise);
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and this
        // function has to return one.
        EXPECT_TRUE(promise.IsResolved()) << engine::ExceptionMessage(promise.Error());
        // Exactly one request is allowed, so a failed download must not be retried before the
        // fallback.
        EXPECT_EQ(server.RequestedPaths(), std::vector<std::string>{"/data/all"});
        return promise.IsResolved() ? promise.Value() : nullptr;
    }

    // The served database is told apart from the packaged one by a level row of its own.
    static std::string ServedDatabase() {
        auto document = testing_support::MinimalDatabaseJson();
        // The ID takes the place of the one in the first level row, so looking up 49999 works only
        // in the served database.
        document["Level"][0]["ID"] = 49999;
        return document.dump();
    }
    // Relies on the minimal document having four skills and the packaged database more. A fifth
    // skill in the minimal document would make the two look alike.
    static bool IsPackaged(const DataManager& db) { return db.Skill.size() > 4; }

    testing_support::EngineFixture fixture_;
    std::filesystem::path previousRoot_;
    std::string previousDomain_;
    float previousTimeout_ = 0;
};

} // namespace

TEST_F(DatabaseLoaderTest, ADownloadedDatabaseIsBuiltAndUsed) {
    LoopbackHttpServer server([](const std::string&) {
        return LoopbackHttpServer::Reply{200, ServedDatabase()};
    });
    auto db = Download(server);
    ASSERT_NE(db, nullptr);
    // This lookup throws for an unknown ID, so a quiet return proves that the served row is in
    // use.
    EXPECT_NO_THROW(db->GetLevelConfigData(49999));
    EXPECT_FALSE(IsPackaged(*db));
    EXPECT_TRUE(fixture_.log().Contains("===> Download config from internet <==="));
}

TEST_F(DatabaseLoaderTest, ADownloadWithKeysThisBuildDoesNotKnowLoadsAndSaysSoOnce) {
    LoopbackHttpServer server([](const std::string&) {
        // Adds unknown names at three places: in a level row, in a skill row, and as a whole
        // table.
        auto document = nlohmann::json::parse(ServedDatabase());
        document["Level"][0]["NewerField"] = 3;
        document["Skill"][0]["AnotherOne"] = true;
        document["NewTable"] = nlohmann::json::array();
        return LoopbackHttpServer::Reply{200, document.dump()};
    });
    auto db = Download(server);
    ASSERT_NE(db, nullptr);
    EXPECT_FALSE(IsPackaged(*db));
    // All unknown names are gathered into a single warning, which the loop below searches for each
    // of them.
    EXPECT_EQ(fixture_.log().Count(engine::LogLevel::Warning), 1u) << fixture_.log().Dump();
    for (const char* key : {"Level 49999: NewerField", "Skill 20001: AnotherOne", "NewTable"}) {
        EXPECT_TRUE(fixture_.log().Contains(engine::LogLevel::Warning, key))
            << key << "\n"
            << fixture_.log().Dump();
    }
}

TEST_F(DatabaseLoaderTest, AFailedDownloadFallsBackToThePackagedDatabase) {
    struct Case {
        const char* what;
        LoopbackHttpServer::Reply reply;
        std::string logged;
    };
    auto dangling = testing_support::MinimalDatabaseJson();
    // The document still parses; it fails later, because no status has this ID.
    dangling["Skill"][0]["PassiveStatus"] = {30042};
    // The cases fail at different stages: transport, parsing, checking of references, and time. In
    // the nested text the first 64 brackets are within the limit, so the error points at the 65th,
    // column 65.
    const Case cases[] = {
        {"an HTTP error", {500, "oops"}, "HTTP 500"},
        {"garbage", {200, "<html>not json</html>"}, "not valid JSON"},
        {"a database with a dangling id",
         {200, dangling.dump()},
         "Skill row 20001, field PassiveStatus[0]"},
        {"a server that never answers", {200, "", true}, "Timeout"},
        {"a database nested too deeply",
         {200, std::string(5000, '[') + std::string(5000, ']')},
         "line 1, column 65: the text nests deeper than 64"},
    };
    for (const Case& c : cases) {
        // Otherwise a warning from an earlier case could satisfy the check of this one.
        fixture_.log().Clear();
        // Only the server that never answers runs out of time: the others answer, however
        // slowly this machine runs.
        Request::SetTimeoutSeconds(c.reply.silent ? 0.3f : testing_support::AnswerTimeoutSeconds);
        LoopbackHttpServer server([&](const std::string&) { return c.reply; });
        // The promise must resolve in spite of the failure: a bad download shows up as a warning,
        // not as a rejection.
        auto db = Download(server);
        ASSERT_NE(db, nullptr) << c.what;
        EXPECT_TRUE(IsPackaged(*db)) << c.what;
        EXPECT_TRUE(fixture_.log().Contains(engine::LogLevel::Warning, c.logged))
            << c.what << "\n"
            << fixture_.log().Dump();
        EXPECT_FALSE(fixture_.log().Contains("127.0.0.1"))
            << "the server's address is never logged\n"
            << fixture_.log().Dump();
    }
}

TEST_F(DatabaseLoaderTest, WithoutTheSettingThePackagedDatabaseIsLoaded) {
    auto promise = DatabaseLoader::Load(false);
    // No clock is run here: loading the packaged database settles the promise before Load returns.
    ASSERT_TRUE(promise.IsResolved()) << engine::ExceptionMessage(promise.Error());
    EXPECT_TRUE(IsPackaged(*promise.Value()));
    EXPECT_TRUE(fixture_.log().Contains("===> Load config from cahce <==="));
}

TEST_F(DatabaseLoaderTest, WhenThePackagedDatabaseFailsTooTheLoadRejects) {
    // The root is moved to a folder without the packaged database, so there is nothing left to
    // fall back on and the promise is rejected.
    engine::Resources::SetRoot(std::filesystem::path(VM_ASSET_DIR) / "nowhere");
    auto promise = DatabaseLoader::Load(false);
    ASSERT_TRUE(promise.IsRejected());
    EXPECT_TRUE(fixture_.log().Contains(engine::LogLevel::Error,
                                        "The packaged game database cannot be used"));
}

TEST(Request, RedactedTakesTheServerOut) {
    const std::string previous = Request::domain();
    // Port and path are part of the setting, so the test can show that they vanish along with the
    // host.
    Request::SetDomain("https://config.vandermoot.example:8443/api/");
    EXPECT_EQ(Request::Redacted("no network: https://config.vandermoot.example:8443/api/data/all"),
              "no network: <configuration server>/data/all");
    // Some messages carry the bare host without scheme or port, and it has to be replaced there as
    // well.
    EXPECT_EQ(Request::Redacted("Could not resolve host: config.vandermoot.example"),
              "Could not resolve host: <configuration server>");
    // This test does not use the fixture, so it has to restore the domain itself.
    Request::SetDomain(previous);
}
