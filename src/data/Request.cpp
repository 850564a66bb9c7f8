/*
 * Downloads the game database from a configurable base address and takes that address out of log
 * text. The address and the timeout live in one function-local object behind Current(), shared by
 * all callers and changed only through the setters. GetAll() reads both when it is called, so a
 * setter affects only the downloads started after it. Redacted() likewise works from the address
 * current at its own call.
 */
#include "data/Request.h"

#include "BuildSettings.h"
#include "data/DataManager.h"
#include "engine/Format.h"
#include "engine/Services.h"

namespace vm {

namespace {

struct Settings {
    std::string domain = build::ConfigServer;
    float timeoutSeconds = 15.0f;
};

Settings& Current() {
    static Settings settings;
    return settings;
}

// "host" of "scheme://user@host:port/path".
std::string HostOf(const std::string& address) {
    auto start = address.find("://");
    start = start == std::string::npos ? 0 : start + 3;
    auto end = address.find_first_of("/?#", start);
    std::string authority =
        address.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // For "a@b:80/c" the authority is "a@b:80"; dropping the user part leaves "b:80", and the cut
    // at the colon leaves "b".
    auto at = authority.rfind('@');
    if (at != std::string::npos) {
        authority = authority.substr(at + 1);
    }
    // A bracketed IPv6 host has colons of its own, so it must be cut at "]" before the port cut
    // below could split it.
    if (!authority.empty() && authority.front() == '[') {
        auto close = authority.find(']');
        return authority.substr(0, close == std::string::npos ? std::string::npos : close + 1);
    }
    return authority.substr(0, authority.find(':'));
}

void ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
    // An empty search text matches at every position, so the loop below would never end.
    if (what.empty()) {
        return;
    }
    for (auto pos = text.find(what); pos != std::string::npos;
         pos = text.find(what, pos + with.size())) {
        text.replace(pos, what.size(), with);
    }
}

} // namespace

const std::string& Request::domain() {
    return Current().domain;
}

void Request::SetDomain(std::string domain) {
    Current().domain = std::move(domain);
}

float Request::timeoutSeconds() {
    return Current().timeoutSeconds;
}

void Request::SetTimeoutSeconds(float seconds) {
    Current().timeoutSeconds = seconds;
}

engine::Promise<std::shared_ptr<DataManager>> Request::GetAll() {
    return engine::Services::Http()
        .Get(domain() + "data/all", timeoutSeconds())
        .Then([](const engine::HttpResponse& response) {
            if (response.status < 200 || response.status >= 300) {
                throw engine::HttpError(
                    engine::Format("the configuration server answered HTTP {0}", response.status));
            }
            return std::make_shared<DataManager>(
                DataManager::FromJsonText(response.body, DataManager::UnknownKeys::Log));
        });
}

std::string Request::Redacted(std::string message) {
    // The whole address goes first: with the host already replaced inside it, this search would no
    // longer match.
    ReplaceAll(message, domain(), "<configuration server>/");
    ReplaceAll(message, HostOf(domain()), "<configuration server>");
    return message;
}

} // namespace vm
