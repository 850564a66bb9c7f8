#pragma once

#include "engine/Promise.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// ---------------------------------------------------------------------------------------------
// Save store: records as text under string keys.

class SaveStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ISaveStore {
public:
    virtual ~ISaveStore() = default;
    // Each call is all or nothing: SaveAll writes every pair in one transaction. Failures throw
    // SaveStoreError; nothing is half written.
    virtual void Save(const std::string& key, const std::string& value) { SaveAll({{key, value}}); }
    virtual void SaveAll(const std::vector<std::pair<std::string, std::string>>& records) = 0;
    virtual std::optional<std::string> Load(const std::string& key) = 0;
    virtual bool HasKey(const std::string& key) = 0;
    virtual void Delete(const std::string& key) = 0;
    // Keeps a copy of the record under a key of its own ("<key>.unreadable.<n>", the lowest n
    // still free) in the same store, so that a record the game cannot read is never lost;
    // returns the key it was kept under (empty when there is no record under `key`). The copy
    // is made in one transaction before this returns.
    virtual std::string SetAside(const std::string& key) = 0;
    // True while the store holds any record: a save file with something in it.
    virtual bool SaveFileExists() = 0;
};

class MemorySaveStore final : public ISaveStore {
public:
    void SaveAll(const std::vector<std::pair<std::string, std::string>>& records) override;
    std::optional<std::string> Load(const std::string& key) override;
    bool HasKey(const std::string& key) override;
    void Delete(const std::string& key) override;
    std::string SetAside(const std::string& key) override;
    bool SaveFileExists() override { return !records_.empty(); }

    const std::map<std::string, std::string>& Records() const { return records_; }

private:
    std::map<std::string, std::string> records_;
};

// The store of a process whose save store could not be opened (a file it may not read, a
// profile another copy of the game holds): every call throws SaveStoreError with the reason, so
// that nothing is read from or written anywhere else in its place.
class UnavailableSaveStore final : public ISaveStore {
public:
    explicit UnavailableSaveStore(std::string reason) : reason_(std::move(reason)) {}
    void Save(const std::string&, const std::string&) override { Refuse(); }
    void SaveAll(const std::vector<std::pair<std::string, std::string>>&) override { Refuse(); }
    std::optional<std::string> Load(const std::string&) override { Refuse(); }
    bool HasKey(const std::string&) override { Refuse(); }
    void Delete(const std::string&) override { Refuse(); }
    std::string SetAside(const std::string&) override { Refuse(); }
    bool SaveFileExists() override { Refuse(); }
    const std::string& Reason() const { return reason_; }

private:
    [[noreturn]] void Refuse() const { throw SaveStoreError(reason_); }
    std::string reason_;
};

// ---------------------------------------------------------------------------------------------
// Cipher primitives.

class CipherError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using Bytes = std::vector<std::uint8_t>;

class ICipher {
public:
    virtual ~ICipher() = default;
    virtual Bytes Md5(const Bytes& data) = 0;
    virtual Bytes Pbkdf2HmacSha1(const std::string& password, const Bytes& salt, int iterations,
                                 std::size_t length) = 0;
    // AES-256-CBC with PKCS#7 padding. A wrong key or damaged input throws CipherError.
    virtual Bytes Aes256CbcEncrypt(const Bytes& key, const Bytes& iv, const Bytes& plain) = 0;
    virtual Bytes Aes256CbcDecrypt(const Bytes& key, const Bytes& iv, const Bytes& cipher) = 0;
};

// For machines and tests without cryptography: every call throws CipherError.
class NullCipher final : public ICipher {
public:
    Bytes Md5(const Bytes&) override { throw CipherError("no cipher is available"); }
    Bytes Pbkdf2HmacSha1(const std::string&, const Bytes&, int, std::size_t) override {
        throw CipherError("no cipher is available");
    }
    Bytes Aes256CbcEncrypt(const Bytes&, const Bytes&, const Bytes&) override {
        throw CipherError("no cipher is available");
    }
    Bytes Aes256CbcDecrypt(const Bytes&, const Bytes&, const Bytes&) override {
        throw CipherError("no cipher is available");
    }
};

// ---------------------------------------------------------------------------------------------
// HTTP.

class HttpError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct HttpResponse {
    int status = 0;
    std::string body;
};

class IHttpClient {
public:
    virtual ~IHttpClient() = default;
    // Resolves on the main thread (at the start of a frame) with the response, whatever its
    // status; rejects with HttpError when no response came (refused, timeout, bad address).
    virtual Promise<HttpResponse> Get(const std::string& url, float timeoutSeconds) = 0;
};

class NullHttpClient final : public IHttpClient {
public:
    Promise<HttpResponse> Get(const std::string& url, float) override {
        return Promise<HttpResponse>::Rejected(HttpError("no network: " + url));
    }
};

// ---------------------------------------------------------------------------------------------
// Device.

// The numbers are those the saved settings use.
enum class SystemLanguage {
    English = 10,
    ChineseSimplified = 40,
    ChineseTraditional = 41,
    Unknown = 42
};

class IDeviceInfo {
public:
    virtual ~IDeviceInfo() = default;
    virtual SystemLanguage Language() = 0;
    virtual std::string ApplicationVersion() = 0;
    // The per-user folder for saves and screenshots.
    virtual std::filesystem::path PersistentDataPath() = 0;
};

class FixedDeviceInfo final : public IDeviceInfo {
public:
    explicit FixedDeviceInfo(SystemLanguage language = SystemLanguage::English,
                             std::string version = "0.0.0", std::filesystem::path dataPath = {})
        : language_(language), version_(std::move(version)), dataPath_(std::move(dataPath)) {}
    SystemLanguage Language() override { return language_; }
    std::string ApplicationVersion() override { return version_; }
    std::filesystem::path PersistentDataPath() override { return dataPath_; }
    void SetLanguage(SystemLanguage language) { language_ = language; }

private:
    SystemLanguage language_;
    std::string version_;
    std::filesystem::path dataPath_;
};

// ---------------------------------------------------------------------------------------------
// Audio output: what actually makes sound. The audio model of the engine (AudioSource, the
// mixer) talks to it. Clip paths are resource paths ("Sounds/Bow/Bow 1"), already checked to stay
// inside the asset root; groups are the mixer's group names ("Master", "Music" ...).

class IAudioOutput {
public:
    virtual ~IAudioOutput() = default;
    // Makes a clip ready to play; false when there is no sound at that path.
    virtual bool Load(const std::string& clipPath) = 0;
    // Plays a clip once on a mixer group at a linear volume (0..1); nothing to stop later.
    virtual void PlayOneShot(const std::string& clipPath, const std::string& group,
                             float volume) = 0;
    // A voice that can loop and be stopped; returns its id (above 0), or 0 when it cannot play.
    virtual int Play(const std::string& clipPath, const std::string& group, float volume,
                     bool loop) = 0;
    virtual void Stop(int voice) = 0;
    // True until the voice is stopped or, when it does not loop, until its clip has ended.
    virtual bool IsPlaying(int voice) = 0;
    virtual void SetVolume(int voice, float volume) = 0;
    // Linear gain of a mixer group, its parents' gains included (1 = as recorded).
    virtual void SetGroupGain(const std::string& group, float gain) = 0;
};

// Records what would have played; the backend of tests and of machines without sound. A voice
// plays until it is stopped or a test finishes it; every clip exists unless listed in `missing`.
class NullAudioOutput final : public IAudioOutput {
public:
    struct Played {
        std::string clip;
        std::string group;
        float volume;
        bool loop;
        int voice = 0; // 0 for a one-shot
    };
    bool Load(const std::string& clipPath) override {
        loaded.push_back(clipPath);
        return missing.count(clipPath) == 0;
    }
    void PlayOneShot(const std::string& clipPath, const std::string& group, float volume) override {
        played.push_back({clipPath, group, volume, false, 0});
    }
    int Play(const std::string& clipPath, const std::string& group, float volume,
             bool loop) override {
        played.push_back({clipPath, group, volume, loop, ++lastVoice});
        playing.insert(lastVoice);
        return lastVoice;
    }
    void Stop(int voice) override {
        stopped.push_back(voice);
        playing.erase(voice);
    }
    bool IsPlaying(int voice) override { return playing.count(voice) > 0; }
    void SetVolume(int voice, float volume) override { volumes[voice] = volume; }
    void SetGroupGain(const std::string& group, float gain) override { gains[group] = gain; }
    // As if the voice's clip had come to its end.
    void Finish(int voice) { playing.erase(voice); }

    std::vector<Played> played;
    std::vector<int> stopped;
    std::set<int> playing;
    std::map<int, float> volumes;
    std::map<std::string, float> gains;
    std::vector<std::string> loaded;
    std::set<std::string> missing;
    int lastVoice = 0;
};

// ---------------------------------------------------------------------------------------------
// The services the platform supplies. Each starts as its in-memory or null version; the app
// installs the real ones, tests install their own.

class Services {
public:
    static ISaveStore& SaveStore();
    static ICipher& Cipher();
    static IHttpClient& Http();
    static IDeviceInfo& Device();
    static IAudioOutput& Audio();

    static void SetSaveStore(std::unique_ptr<ISaveStore> store);
    static void SetCipher(std::unique_ptr<ICipher> cipher);
    static void SetHttp(std::unique_ptr<IHttpClient> http);
    static void SetDevice(std::unique_ptr<IDeviceInfo> device);
    static void SetAudio(std::unique_ptr<IAudioOutput> audio);

    // Back to the in-memory and null versions.
    static void Reset();
};

} // namespace engine
