#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

namespace engine {

// One analytics event as the game sends it: a name and its parameters in the order given.
struct AnalyticsParameter {
    std::string name;
    std::variant<std::int64_t, double, std::string> value;

    bool operator==(const AnalyticsParameter&) const = default;
};

struct AnalyticsEvent {
    std::string name;
    std::vector<AnalyticsParameter> parameters;

    bool operator==(const AnalyticsEvent&) const = default;
};

// The event as one line of JSON with every parameter's type kept, so that a reader can tell a
// whole-number double from an integer:
// {"event":"dead","parameters":[{"name":"dungeon_level","type":"int","value":3}]}
// A double that is not finite has no JSON form and is written as null.
std::string AnalyticsEventLine(const AnalyticsEvent& event);

// Where analytics events go. Send may be called from any thread.
class IAnalyticsSink {
public:
    virtual ~IAnalyticsSink() = default;
    virtual void Send(const AnalyticsEvent& event) = 0;
};

// Keeps every event; the sink of tests.
class MemoryAnalyticsSink final : public IAnalyticsSink {
public:
    void Send(const AnalyticsEvent& event) override;
    std::vector<AnalyticsEvent> Events() const;

private:
    mutable std::mutex mutex_;
    std::vector<AnalyticsEvent> events_;
};

// Appends one line a event to a file, flushed after each line so that a crash loses at most
// the line being written. A file that cannot be opened or written is logged once; events are
// then dropped and the game goes on.
class JsonLinesAnalyticsFile final : public IAnalyticsSink {
public:
    explicit JsonLinesAnalyticsFile(std::filesystem::path file);
    void Send(const AnalyticsEvent& event) override;
    const std::filesystem::path& File() const { return file_; }
    bool Failed() const;

private:
    std::filesystem::path file_;
    mutable std::mutex mutex_;
    std::ofstream out_;
    bool failed_ = false;
};

} // namespace engine
