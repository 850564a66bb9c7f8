/*
 * Follows an analytics event from its JSON text, through LogManager and the installed sink, to the
 * lines of a file in the data folder. AnalyticsInit::Start installs the file sink, while one test
 * puts a memory sink there to look at the events themselves. Sink and services are shared by the
 * whole process, so the fixture clears both after every test.
 */
#include "services/LogManager.h"

#include "engine/Analytics.h"
#include "engine/Services.h"
#include "platform/TempFolder.h"
#include "support/Harness.h"

#include <cstdint>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

namespace {

using engine::AnalyticsEvent;
using engine::AnalyticsParameter;
using vm::LogManager;

// Gives the lines without their line ends. A file that cannot be opened gives no lines, which the
// count check then catches.
std::vector<std::string> Lines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

struct LogManagerTest : ::testing::Test {
    ~LogManagerTest() override {
        // Runs before the log member is destroyed, so whatever is logged during the clean-up is
        // still captured.
        LogManager::SetSink(nullptr);
        engine::Services::Reset();
    }
    testing_support::LogCapture log;
};

TEST_F(LogManagerTest, LinesKeepTheTypeOfEveryParameter) {
    struct Case {
        AnalyticsEvent event;
        std::string line;
    };
    // JSON has no form for NaN, so the value is written as null while the type still says double.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The type is written out because the number alone does not show it: 12.0 prints as 12, just
    // like an integer. Parameters form a list, so three with the same name all stay, in their
    // order.
    const std::vector<Case> cases = {
        {{"start_game", {}}, R"({"event":"start_game","parameters":[]})"},
        {{"dead", {{"dungeon_level", std::int64_t{3}}, {"player_level", std::int64_t{-1}}}},
         R"({"event":"dead","parameters":[{"name":"dungeon_level","type":"int","value":3},)"
         R"({"name":"player_level","type":"int","value":-1}]})"},
        {{"complete_level", {{"play_time", 12.0}, {"play_time", 0.1}, {"play_time", nan}}},
         R"({"event":"complete_level","parameters":[{"name":"play_time","type":"double","value":12},)"
         R"({"name":"play_time","type":"double","value":0.1},)"
         R"({"name":"play_time","type":"double","value":null}]})"},
        {{"x\"y", {{"a\\b\n", std::string("q\"\x01")}}},
         R"({"event":"x\"y","parameters":[{"name":"a\\b\n","type":"string","value":"q\"\u0001"}]})"},
    };
    for (const auto& c : cases) {
        std::string line = engine::AnalyticsEventLine(c.event);
        EXPECT_EQ(line, c.line);
        // With exceptions off, a parse failure gives a discarded value, and the test can print the
        // offending line.
        EXPECT_FALSE(nlohmann::json::parse(line, nullptr, false).is_discarded()) << line;
    }
}

TEST_F(LogManagerTest, EventsGoToTheSinkInTheirOrderAndAreDroppedWithoutOne) {
    // Logged before there is a sink. The expected list below starts with the next event, so this
    // one must be dropped and not held for later.
    LogManager::Log(LogManager::StartGame);
    auto sink = std::make_shared<engine::MemoryAnalyticsSink>();
    LogManager::SetSink(sink);
    LogManager::Log(LogManager::AcceptDisclaimer);
    LogManager::Log(LogManager::ChangeSkill, {{LogManager::SkillFrom, std::int64_t{10001}},
                                              {LogManager::SkillTo, std::int64_t{10002}}});
    const std::vector<AnalyticsEvent> expected = {
        {"accept_disclaimer", {}},
        {"change_skill", {{"skill_from", std::int64_t{10001}}, {"skill_to", std::int64_t{10002}}}}};
    EXPECT_EQ(sink->Events(), expected);
}

TEST_F(LogManagerTest, TheStartedServiceAppendsLinesToTheDataFolder) {
    testing_support::TempFolder folder;
    engine::Services::SetDevice(std::make_unique<engine::FixedDeviceInfo>(
        engine::SystemLanguage::English, "1.0", folder / "data"));
    ASSERT_TRUE(vm::AnalyticsInit::Start());
    LogManager::Log(LogManager::StartGame);
    ASSERT_TRUE(vm::AnalyticsInit::Start()) << "a second start appends to the same file";
    std::vector<std::thread> senders;
    for (int i = 0; i < 4; ++i) {
        // The index is captured by value, since the loop changes it while the thread runs.
        senders.emplace_back([i] {
            for (int n = 0; n < 50; ++n) {
                LogManager::Log(LogManager::LearnSkill, {{LogManager::Skill, std::int64_t{i}}});
            }
        });
    }
    for (auto& sender : senders) {
        sender.join();
    }
    // The sink is taken out before the file is read, so no further event can join the lines being
    // counted.
    LogManager::SetSink(nullptr);
    auto lines = Lines(folder / "data" / vm::AnalyticsInit::FileName);
    // One line from before the second start and 4 * 50 from the threads. A second start that
    // emptied the file would leave 200.
    ASSERT_EQ(lines.size(), 201u);
    EXPECT_EQ(lines[0], R"({"event":"start_game","parameters":[]})");
    // The order among threads is open, so only the form is checked: lines written into each other
    // would not parse.
    for (const auto& line : lines) {
        EXPECT_FALSE(nlohmann::json::parse(line, nullptr, false).is_discarded()) << line;
    }
}

TEST_F(LogManagerTest, AFailedStartLeavesEventsUnsent) {
    // No device has been set in this test, so there is no data folder to write to.
    EXPECT_FALSE(vm::AnalyticsInit::Start());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no data folder"));
    testing_support::TempFolder folder;
    // A plain file stands where the data folder should be, so nothing can be opened beneath it.
    std::ofstream(folder / "file") << "x";
    engine::Services::SetDevice(std::make_unique<engine::FixedDeviceInfo>(
        engine::SystemLanguage::English, "1.0", folder / "file"));
    EXPECT_FALSE(vm::AnalyticsInit::Start());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Analytics file cannot be opened"));
    // Logging after a failed start must be harmless, and the sink stays empty.
    LogManager::Log(LogManager::StartGame);
    EXPECT_EQ(LogManager::Sink(), nullptr);
}

} // namespace
