/*
 * Plays clips on SDL2_mixer channels and matches voice ids to those channels. Play and PlayOneShot
 * draw a fresh id and go through Start, which queues the voice while the device is closed, refuses
 * it after a failed opening, and otherwise takes a free channel and notes the voice in channels_.
 * OpenDevice replays the queue under the same ids, so an id handed out early stays good. Later
 * calls find a voice by looking for its id in waiting_ and channels_.
 */
#include "platform/SdlAudioOutput.h"

#include "engine/Log.h"
#include "engine/Math.h"
#include "engine/Resources.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <algorithm>
#include <cmath>
#include <utility>

namespace platform {

namespace {
// The limit on voices sounding at once: with 32 busy, Start drops the next one.
constexpr int Channels = 32;
}

void SdlAudioOutput::ChunkDeleter::operator()(Mix_Chunk* chunk) const {
    Mix_FreeChunk(chunk);
}

std::unique_ptr<engine::IAudioOutput> SdlAudioOutput::Open() {
    auto output = Unopened();
    output->OpenDevice();
    if (output->device_ == Device::Failed) {
        return std::make_unique<engine::NullAudioOutput>();
    }
    return output;
}

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::Unopened() {
    return std::make_unique<SdlAudioOutput>();
}

// Acts only on a closed device, so a second call does nothing and a failed opening is not tried
// again. Both failure paths empty the queue, so IsPlaying stops reporting those voices.
void SdlAudioOutput::OpenDevice() {
    if (device_ != Device::Closed) {
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine::Debug::LogWarning(std::string("Audio: no sound (") + SDL_GetError() + ")");
        device_ = Device::Failed;
        waiting_.clear();
        return;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        engine::Debug::LogWarning(std::string("Audio: no sound device opens (") + Mix_GetError() +
                                  ")");
        // Pairs with the SDL_InitSubSystem above; the destructor returns early for a failed device
        // and would not do it.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        device_ = Device::Failed;
        waiting_.clear();
        return;
    }
    // The state and the channel table come before the replay: with the device still Closed, Start
    // would queue the voices again, and with channels_ empty it would turn down each channel
    // number.
    device_ = Device::Open;
    Mix_AllocateChannels(Channels);
    channels_.resize(Channels);
    for (const Waiting& w : std::exchange(waiting_, {})) {
        Start(w.clip, w.group, w.volume, w.loop, w.id);
    }
}

SdlAudioOutput::~SdlAudioOutput() {
    if (device_ != Device::Open) {
        return;
    }
    // Playback stops first, then the chunks are freed while the mixer is still open, then the
    // device closes.
    Mix_HaltChannel(-1);
    clips_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

float SdlAudioOutput::GainFromDecibels(float decibels) {
    // Written as a negation so that NaN also gives silence. Above the limit, 0 dB gives 1 and -20
    // dB gives 0.1.
    if (!(decibels > -80.0f)) {
        return 0.0f;
    }
    return std::pow(10.0f, decibels / 20.0f);
}

std::optional<std::filesystem::path> SdlAudioOutput::ClipFile(const std::string& path) const {
    // The empty ending comes last and lets a path that already carries its extension resolve.
    for (const char* ext : {".wav", ".ogg", ""}) {
        if (auto file = engine::Resources::Resolve(path + ext)) {
            return file;
        }
    }
    return std::nullopt;
}

// Success and failure are both remembered, so a missing clip warns once and is not looked for
// again. The pointer stays owned by clips_, which keeps it until the destructor.
Mix_Chunk* SdlAudioOutput::Clip(const std::string& path) {
    auto it = clips_.find(path);
    if (it != clips_.end()) {
        return it->second.get();
    }
    if (missing_.count(path)) {
        return nullptr;
    }
    const std::optional<std::filesystem::path> file = ClipFile(path);
    Mix_Chunk* chunk = file ? Mix_LoadWAV(file->c_str()) : nullptr;
    if (chunk == nullptr) {
        missing_.insert(path);
        engine::Debug::LogWarning("Audio: no clip '" + path + "'" +
                                  (file ? std::string(": ") + Mix_GetError() : ""));
        return nullptr;
    }
    clips_.emplace(path, std::unique_ptr<Mix_Chunk, ChunkDeleter>(chunk));
    return chunk;
}

bool SdlAudioOutput::Load(const std::string& clipPath) {
    if (device_ == Device::Open) {
        return Clip(clipPath) != nullptr;
    }
    // Decoding needs the device's format: until it opens, a clip is there when its file is.
    return ClipFile(clipPath).has_value();
}

float SdlAudioOutput::GroupGain(const std::string& group) const {
    auto it = gains_.find(group);
    return it == gains_.end() ? 1.0f : it->second;
}

// Returns the id when the voice is queued or started and 0 when it is not; ids begin at 1, so 0
// can mean no voice.
int SdlAudioOutput::Start(const std::string& clipPath, const std::string& group, float volume,
                          bool loop, int id) {
    if (device_ == Device::Closed) {
        waiting_.push_back({id, clipPath, group, engine::Mathf::Clamp01(volume), loop});
        return id;
    }
    if (device_ == Device::Failed) {
        return 0;
    }
    Mix_Chunk* chunk = Clip(clipPath);
    if (chunk == nullptr) {
        return 0;
    }
    // The first -1 asks for a free channel; a loop count of -1 repeats without end and 0 plays
    // once.
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= static_cast<int>(channels_.size())) {
        return 0; // every channel busy: the sound is dropped
    }
    volume = engine::Mathf::Clamp01(volume);
    // The mixer's full volume is 128: a voice at 0.5 in a group at 0.5 plays at 32.
    Mix_Volume(channel, static_cast<int>(std::lround(volume * GroupGain(group) * MIX_MAX_VOLUME)));
    // Replaces the entry of the sound that used this channel before, so its old id no longer
    // matches. The volume is kept without the group gain, which lets SetGroupGain work out the
    // product afresh.
    channels_[static_cast<std::size_t>(channel)] = {id, group, volume};
    return id;
}

void SdlAudioOutput::PlayOneShot(const std::string& clipPath, const std::string& group,
                                 float volume) {
    Start(clipPath, group, volume, false, ++lastVoice_);
}

int SdlAudioOutput::Play(const std::string& clipPath, const std::string& group, float volume,
                         bool loop) {
    return Start(clipPath, group, volume, loop, ++lastVoice_);
}

void SdlAudioOutput::Stop(int voice) {
    if (voice <= 0) {
        return;
    }
    std::erase_if(waiting_, [voice](const Waiting& w) { return w.id == voice; });
    for (std::size_t c = 0; c < channels_.size(); ++c) {
        // A channel that has since started another voice is left alone.
        if (channels_[c].id == voice) {
            Mix_HaltChannel(static_cast<int>(c));
            channels_[c].id = 0;
        }
    }
}

int SdlAudioOutput::ChannelOf(int voice) const {
    if (voice <= 0) {
        return -1;
    }
    for (std::size_t c = 0; c < channels_.size(); ++c) {
        // An entry keeps its id after the sound runs out, so the mixer is asked as well.
        if (channels_[c].id == voice && Mix_Playing(static_cast<int>(c))) {
            return static_cast<int>(c);
        }
    }
    return -1;
}

bool SdlAudioOutput::IsPlaying(int voice) {
    const bool waiting = std::any_of(waiting_.begin(), waiting_.end(),
                                     [voice](const Waiting& w) { return w.id == voice; });
    return waiting || ChannelOf(voice) >= 0;
}

void SdlAudioOutput::SetVolume(int voice, float volume) {
    // A queued voice takes the new volume now and starts with it when the device opens.
    for (Waiting& w : waiting_) {
        if (w.id == voice) {
            w.volume = engine::Mathf::Clamp01(volume);
        }
    }
    int channel = ChannelOf(voice);
    if (channel < 0) {
        return;
    }
    Voice& v = channels_[static_cast<std::size_t>(channel)];
    v.volume = engine::Mathf::Clamp01(volume);
    Mix_Volume(channel,
               static_cast<int>(std::lround(v.volume * GroupGain(v.group) * MIX_MAX_VOLUME)));
}

void SdlAudioOutput::SetGroupGain(const std::string& group, float gain) {
    // A negative value would make Mix_Volume report the volume instead of setting it.
    gain = std::max(0.0f, gain);
    gains_[group] = gain;
    for (std::size_t c = 0; c < channels_.size(); ++c) {
        const Voice& v = channels_[c];
        if (v.id != 0 && v.group == group && Mix_Playing(static_cast<int>(c))) {
            Mix_Volume(static_cast<int>(c),
                       static_cast<int>(std::lround(v.volume * gain * MIX_MAX_VOLUME)));
        }
    }
}

} // namespace platform
