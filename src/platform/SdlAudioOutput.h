#pragma once

#include "engine/Services.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace platform {

// Sound through SDL2_mixer. Clips are files under the asset root named by resource path
// ("Sounds/Equip" is Sounds/Equip.wav or .ogg), loaded on first use and kept. Every voice
// plays at its volume times the gain of its mixer group; a group's gain can be given in
// decibels as the mixer's parameters are.
//
// The device can be opened after the output is in use: a sound server that takes its time to
// answer (a desktop without a sound card) must not hold the first frame back. Until then the
// output keeps the gains it is given and the voices it is asked for, which start when the
// device opens; one that cannot open leaves the output silent, with a warning.
class SdlAudioOutput final : public engine::IAudioOutput {
public:
    // The SDL2_mixer output, or the null one (with a warning) when no audio device opens.
    static std::unique_ptr<engine::IAudioOutput> Open();
    // The output with its device still closed: OpenDevice opens it.
    static std::unique_ptr<SdlAudioOutput> Unopened();
    void OpenDevice();
    ~SdlAudioOutput() override;

    bool Load(const std::string& clipPath) override;
    void PlayOneShot(const std::string& clipPath, const std::string& group, float volume) override;
    int Play(const std::string& clipPath, const std::string& group, float volume,
             bool loop) override;
    void Stop(int voice) override;
    bool IsPlaying(int voice) override;
    void SetVolume(int voice, float volume) override;
    void SetGroupGain(const std::string& group, float gain) override;
    void SetGroupVolumeDb(const std::string& group, float decibels) {
        SetGroupGain(group, GainFromDecibels(decibels));
    }

    // 10^(dB/20); -80 dB and below is silence.
    static float GainFromDecibels(float decibels);

    SdlAudioOutput() = default;

private:
    struct ChunkDeleter {
        void operator()(Mix_Chunk* chunk) const;
    };
    enum class Device { Closed, Open, Failed };
    // A voice asked for before the device opened.
    struct Waiting {
        int id = 0;
        std::string clip;
        std::string group;
        float volume = 1;
        bool loop = false;
    };
    Mix_Chunk* Clip(const std::string& path);
    std::optional<std::filesystem::path> ClipFile(const std::string& path) const;
    int Start(const std::string& clipPath, const std::string& group, float volume, bool loop,
              int id);
    float GroupGain(const std::string& group) const;
    // The mixer channel playing the voice, or -1 once it has stopped or ended.
    int ChannelOf(int voice) const;

    struct Voice {
        int id = 0;
        std::string group;
        float volume = 1;
    };
    std::map<std::string, std::unique_ptr<Mix_Chunk, ChunkDeleter>> clips_;
    std::set<std::string> missing_;
    std::map<std::string, float> gains_;
    std::vector<Voice> channels_; // what each mixer channel last started
    int lastVoice_ = 0;
    Device device_ = Device::Closed;
    std::vector<Waiting> waiting_;
};

} // namespace platform
