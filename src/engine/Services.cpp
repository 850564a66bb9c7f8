/*
 * Implements the in-memory save store and the one process-wide set of platform services. The
 * getters and setters of Services all go through Set(), so whatever was installed last is what
 * callers get, and a default is in place before anything is installed.
 */
#include "engine/Services.h"

namespace engine {

// When a key occurs twice in the list, the later value wins.
void MemorySaveStore::SaveAll(const std::vector<std::pair<std::string, std::string>>& records) {
    for (const auto& [key, value] : records) {
        records_[key] = value;
    }
}

std::optional<std::string> MemorySaveStore::Load(const std::string& key) {
    auto it = records_.find(key);
    if (it == records_.end()) {
        return std::nullopt;
    }
    return it->second;
}

bool MemorySaveStore::HasKey(const std::string& key) {
    return records_.count(key) > 0;
}

void MemorySaveStore::Delete(const std::string& key) {
    records_.erase(key);
}

// The original record stays where it is; only a copy gets the new key. With "slot.unreadable.1"
// already taken, setting "slot" aside tries n = 1, finds it used and returns "slot.unreadable.2".
std::string MemorySaveStore::SetAside(const std::string& key) {
    auto it = records_.find(key);
    if (it == records_.end()) {
        return {};
    }
    for (int n = 1;; ++n) {
        std::string aside = key + ".unreadable." + std::to_string(n);
        if (!records_.count(aside)) {
            records_[aside] = it->second;
            return aside;
        }
    }
}

namespace {
struct ServiceSet {
    std::unique_ptr<ISaveStore> store = std::make_unique<MemorySaveStore>();
    std::unique_ptr<ICipher> cipher = std::make_unique<NullCipher>();
    std::unique_ptr<IHttpClient> http = std::make_unique<NullHttpClient>();
    std::unique_ptr<IDeviceInfo> device = std::make_unique<FixedDeviceInfo>();
    std::unique_ptr<IAudioOutput> audio = std::make_unique<NullAudioOutput>();
};
// Built on first use, so services also work during the start-up of other static objects.
ServiceSet& Set() {
    static ServiceSet set;
    return set;
}
} // namespace

ISaveStore& Services::SaveStore() {
    return *Set().store;
}
ICipher& Services::Cipher() {
    return *Set().cipher;
}
IHttpClient& Services::Http() {
    return *Set().http;
}
IDeviceInfo& Services::Device() {
    return *Set().device;
}
IAudioOutput& Services::Audio() {
    return *Set().audio;
}

// Passing null puts the default back, so the getters can dereference without a check. The previous
// store is destroyed here, which ends the life of references handed out earlier; the other setters
// work the same way.
void Services::SetSaveStore(std::unique_ptr<ISaveStore> store) {
    Set().store = store ? std::move(store) : std::make_unique<MemorySaveStore>();
}
void Services::SetCipher(std::unique_ptr<ICipher> cipher) {
    Set().cipher = cipher ? std::move(cipher) : std::make_unique<NullCipher>();
}
void Services::SetHttp(std::unique_ptr<IHttpClient> http) {
    Set().http = http ? std::move(http) : std::make_unique<NullHttpClient>();
}
void Services::SetDevice(std::unique_ptr<IDeviceInfo> device) {
    Set().device = device ? std::move(device) : std::make_unique<FixedDeviceInfo>();
}
void Services::SetAudio(std::unique_ptr<IAudioOutput> audio) {
    Set().audio = audio ? std::move(audio) : std::make_unique<NullAudioOutput>();
}

// Replaces all five services at once, so records held by a MemorySaveStore installed here are gone
// afterwards.
void Services::Reset() {
    Set() = ServiceSet{};
}

} // namespace engine
