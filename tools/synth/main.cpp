// Makes the game's sounds from their recipes in content/sounds: each recipe is a few tones
// (a wave, a pitch that may glide, an envelope) written as a 16-bit mono WAV file under the
// asset root at the recipe's resource path.
//
//   synth --out ASSET_DIR RECIPE.json...
#include "../support/ToolSupport.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "foundation/JsonText.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Samples per second, used for the WAV header as well as for turning seconds into sample counts: a
// tone of 0.1 s takes 2205 samples.
constexpr int SampleRate = 22050;
constexpr float Pi = 3.14159265358979f;

// One tone of a recipe. The times are in seconds, from and to in cycles per second, and volume is
// a plain factor. Run keeps these defaults for keys a recipe leaves out, except that a missing to
// follows from.
struct Tone {
    std::string wave = "sine";
    float start = 0, seconds = 0.1f, from = 440, to = 440, volume = 0.5f, attack = 0.005f,
          release = 0.05f;
};

// One sample between -1 and 1. The phase counts whole cycles, so only its fraction matters: at
// 2.25 a square gives 1, a triangle 0, a saw -0.5 and a sine 1. A name that matches none of the
// tests is played as a sine.
float Wave(const std::string& wave, float phase, engine::Rng& noise) {
    float frac = phase - std::floor(phase);
    if (wave == "square") {
        return frac < 0.5f ? 1.0f : -1.0f;
    }
    if (wave == "triangle") {
        return 4.0f * std::fabs(frac - 0.5f) - 1.0f;
    }
    if (wave == "saw") {
        return 2.0f * frac - 1.0f;
    }
    // Noise ignores the phase and takes a fresh draw for each sample, so pitch has no effect on
    // it.
    if (wave == "noise") {
        return noise.Range(-1.0f, 1.0f);
    }
    return std::sin(2.0f * Pi * frac);
}

// WAV stores numbers low byte first. Splitting by hand gives that order on any machine: 0x1234 is
// written as 34 12.
void Put16(std::ofstream& out, std::uint16_t v) {
    char b[2] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
    out.write(b, 2);
}
void Put32(std::ofstream& out, std::uint32_t v) {
    Put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    Put16(out, static_cast<std::uint16_t>(v >> 16));
}

// Writes a 44-byte header and then the samples. The parent folder must exist already; false means
// the file could not be opened or a write was seen to fail.
bool WriteWav(const std::filesystem::path& file, const std::vector<float>& samples) {
    std::ofstream out(file, std::ios::binary);
    if (!out) {
        return false;
    }
    auto bytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own 8-byte chunk header: 4 bytes for "WAVE", 24 for the format
    // chunk and 8 for the data chunk's header make 36.
    Put32(out, 36 + bytes);
    out.write("WAVEfmt ", 8);
    Put32(out, 16);
    Put16(out, 1); // PCM
    Put16(out, 1); // mono
    Put32(out, SampleRate);
    // Bytes per second: one channel of 2 bytes a sample gives 44100. The next two fields are the
    // bytes per sample frame and the bits per sample.
    Put32(out, SampleRate * 2);
    Put16(out, 2);
    Put16(out, 16);
    out.write("data", 4);
    Put32(out, bytes);
    for (float s : samples) {
        // Overlapping tones can add up beyond 1. Unclamped, 1.5 would become 49151, which wraps to
        // -16385 in 16 bits and is heard as a crack.
        float c = std::fmax(-1.0f, std::fmin(1.0f, s));
        Put16(out,
              static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(c * 32767.0f))));
    }
    return static_cast<bool>(out);
}

// Mixes the tones by adding each into one shared buffer that reaches to the end of the latest one.
// The same tones and seed give the same samples, as the noise comes from a generator made here.
std::vector<float> Render(const std::vector<Tone>& tones, std::uint64_t seed) {
    float length = 0;
    for (const auto& t : tones) {
        length = std::fmax(length, t.start + t.seconds);
    }
    std::vector<float> samples(static_cast<std::size_t>(length * SampleRate) + 1, 0.0f);
    engine::Rng noise(seed);
    for (const auto& t : tones) {
        float phase = 0;
        auto first = static_cast<std::size_t>(t.start * SampleRate);
        auto count = static_cast<std::size_t>(t.seconds * SampleRate);
        // Start, length and buffer size are each rounded down on their own, so the second test
        // keeps the last samples inside the buffer.
        for (std::size_t i = 0; i < count && first + i < samples.size(); ++i) {
            float time = static_cast<float>(i) / SampleRate;
            // Runs from 0 towards 1 over the tone. Halfway through a glide from 440 to 880 the
            // pitch is 440 times the root of 2, about 622, not 660.
            float u = t.seconds > 0 ? time / t.seconds : 1.0f;
            // Exponential glide sounds even across octaves.
            float pitch = t.from * std::pow(t.to / t.from, u);
            // Summing the phase step by step keeps the wave unbroken while the pitch changes.
            phase += pitch / SampleRate;
            float envelope = 1.0f;
            if (t.attack > 0 && time < t.attack) {
                envelope = time / t.attack;
            }
            float untilEnd = t.seconds - time;
            if (t.release > 0 && untilEnd < t.release) {
                // In a short tone the attack and the release overlap, and the quieter one wins.
                // With the default times, a 0.04 s tone at 0.004 s has 0.8 from the attack and
                // 0.72 from the release, so 0.72 is used.
                envelope = std::fmin(envelope, untilEnd / t.release);
            }
            samples[first + i] += Wave(t.wave, phase, noise) * envelope * t.volume;
        }
    }
    return samples;
}

constexpr const char* Usage = "usage: synth --out ASSET_DIR RECIPE.json...\n";

using tool_support::ToolError;

// Works through the recipes in order and throws at the first bad one; sounds written before that
// stay on disk.
int Run(int argc, char** argv) {
    std::filesystem::path out;
    std::vector<std::filesystem::path> recipes;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else {
            recipes.emplace_back(arg);
        }
    }
    if (out.empty() || recipes.empty()) {
        throw tool_support::UsageError{"an asset folder and at least one recipe are needed"};
    }
    for (const auto& recipe : recipes) {
        const nlohmann::json j =
            vm::ParseJsonText(tool_support::ReadRegularFile(recipe), recipe.string());
        for (const auto& sound : j.value("sounds", nlohmann::json::array())) {
            std::string path = sound.value("path", "");
            // The recipe names a resource path; it must stay inside the asset root.
            if (!engine::Resources::IsSafePath(path)) {
                throw ToolError(recipe.string() + ": not a resource path: '" + path + "'");
            }
            std::vector<Tone> tones;
            for (const auto& t : sound.value("tones", nlohmann::json::array())) {
                Tone tone;
                tone.wave = t.value("wave", tone.wave);
                tone.start = t.value("start", tone.start);
                tone.seconds = t.value("seconds", tone.seconds);
                tone.from = t.value("from", tone.from);
                // Falls back to the pitch just read, so a tone without "to" holds steady. It must
                // therefore be read after "from".
                tone.to = t.value("to", tone.from);
                tone.volume = t.value("volume", tone.volume);
                tone.attack = t.value("attack", tone.attack);
                tone.release = t.value("release", tone.release);
                // Written so that a number too large for a float (read as infinity) fails too.
                if (!(tone.from > 0 && tone.to > 0 && tone.seconds > 0 && tone.seconds <= 10 &&
                      std::isfinite(tone.from) && std::isfinite(tone.to))) {
                    throw ToolError(recipe.string() + ": '" + path +
                                    "' has a tone without a pitch or a length");
                }
                // The sound's length sets the samples held; a minute is far beyond any effect.
                if (!(tone.start >= 0 && tone.start <= 60)) {
                    throw ToolError(recipe.string() + ": '" + path +
                                    "' has a tone that starts outside its first minute");
                }
                tones.push_back(tone);
            }
            if (tones.empty()) {
                throw ToolError(recipe.string() + ": '" + path + "' has no tones");
            }
            auto file = out / (path + ".wav");
            std::filesystem::create_directories(file.parent_path());
            // Seeding from the path gives each sound its own noise without a seed in the recipe.
            if (!WriteWav(file, Render(tones, std::hash<std::string>{}(path)))) {
                throw ToolError("cannot write " + file.string());
            }
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return tool_support::RunTool("synth", Usage, [&] { return Run(argc, argv); });
}
