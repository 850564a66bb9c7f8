/*
 * Passes analytics events to the sink in one shared slot and drops them while the slot is empty.
 * Start opens the event file and installs it as the sink, or empties the slot when that fails.
 */
#include "services/LogManager.h"

#include "engine/Log.h"
#include "engine/Services.h"

#include <atomic>
#include <utility>

namespace vm {

namespace {

// Events may be sent from any thread while start-up installs the service.
std::atomic<std::shared_ptr<engine::IAnalyticsSink>>& SinkSlot() {
    static std::atomic<std::shared_ptr<engine::IAnalyticsSink>> slot;
    return slot;
}

} // namespace

void LogManager::Log(const std::string& eventName,
                     std::vector<engine::AnalyticsParameter> parameters) {
    // The loaded shared_ptr keeps the sink alive during Send even if another thread replaces it
    // meanwhile.
    if (auto sink = SinkSlot().load()) {
        sink->Send({eventName, std::move(parameters)});
    }
}

void LogManager::SetSink(std::shared_ptr<engine::IAnalyticsSink> sink) {
    SinkSlot().store(std::move(sink));
}

std::shared_ptr<engine::IAnalyticsSink> LogManager::Sink() {
    return SinkSlot().load();
}

bool AnalyticsInit::Start() {
    auto folder = engine::Services::Device().PersistentDataPath();
    if (folder.empty()) {
        engine::Debug::LogError("Analytics not started: the device has no data folder");
        // Clears a sink left from an earlier start, so false always means an empty slot.
        LogManager::SetSink(nullptr);
        return false;
    }
    auto file = std::make_shared<engine::JsonLinesAnalyticsFile>(folder / FileName);
    if (file->Failed()) {
        LogManager::SetSink(nullptr);
        return false;
    }
    LogManager::SetSink(std::move(file));
    return true;
}

} // namespace vm
