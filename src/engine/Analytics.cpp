/*
 * Turns analytics events into single lines of JSON and keeps events in memory or appends their
 * lines to a file. The file sink builds its line before it takes the lock, so threads wait for one
 * another only over the write. Once opening or writing has failed, the failure sticks and later
 * events are dropped without another log line.
 */
#include "engine/Analytics.h"

#include "engine/Log.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <utility>

namespace engine {

namespace {

void AppendQuoted(std::string& out, const std::string& text) {
    out += '"';
    // Unsigned, so that UTF-8 bytes from 0x80 up cannot turn negative, pass the test for less than
    // 0x20 and be escaped.
    for (unsigned char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
}

} // namespace

std::string AnalyticsEventLine(const AnalyticsEvent& event) {
    std::string line = "{\"event\":";
    AppendQuoted(line, event.name);
    line += ",\"parameters\":[";
    bool first = true;
    for (const auto& parameter : event.parameters) {
        if (!first) {
            line += ',';
        }
        first = false;
        line += "{\"name\":";
        AppendQuoted(line, parameter.name);
        if (const auto* integer = std::get_if<std::int64_t>(&parameter.value)) {
            line += ",\"type\":\"int\",\"value\":" + std::to_string(*integer);
        } else if (const auto* real = std::get_if<double>(&parameter.value)) {
            line += ",\"type\":\"double\",\"value\":";
            if (std::isfinite(*real)) {
                char digits[32];
                // Gives the shortest digits that read back as the same double, with a point in any
                // locale; 3.0 comes out as 3, so the type beside it matters. No end mark is added,
                // hence the append up to result.ptr.
                auto result = std::to_chars(digits, digits + sizeof digits, *real);
                line.append(digits, result.ptr);
            } else {
                line += "null";
            }
        } else {
            line += ",\"type\":\"string\",\"value\":";
            AppendQuoted(line, std::get<std::string>(parameter.value));
        }
        line += '}';
    }
    line += "]}";
    return line;
}

void MemoryAnalyticsSink::Send(const AnalyticsEvent& event) {
    std::lock_guard lock(mutex_);
    events_.push_back(event);
}

// Returns a copy made under the lock, so the caller can walk it while other threads send.
std::vector<AnalyticsEvent> MemoryAnalyticsSink::Events() const {
    std::lock_guard lock(mutex_);
    return events_;
}

JsonLinesAnalyticsFile::JsonLinesAnalyticsFile(std::filesystem::path file)
    : file_(std::move(file)) {
    // The error code is there to keep this from throwing: if the directory is missing, the open
    // below fails and is reported.
    std::error_code ec;
    if (file_.has_parent_path()) {
        std::filesystem::create_directories(file_.parent_path(), ec);
    }
    out_.open(file_, std::ios::app | std::ios::binary);
    if (!out_) {
        failed_ = true;
        Debug::LogError("Analytics file cannot be opened; events are not kept: " + file_.string());
    }
}

void JsonLinesAnalyticsFile::Send(const AnalyticsEvent& event) {
    std::string line = AnalyticsEventLine(event) + "\n";
    std::lock_guard lock(mutex_);
    if (failed_) {
        return;
    }
    out_ << line;
    out_.flush();
    if (!out_) {
        failed_ = true;
        Debug::LogError("Analytics file cannot be written; events are not kept: " + file_.string());
    }
}

bool JsonLinesAnalyticsFile::Failed() const {
    std::lock_guard lock(mutex_);
    return failed_;
}

} // namespace engine
