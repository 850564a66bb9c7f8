/*
 * Checks the sound output through its public calls: the decibel curve, the fallback when no device
 * opens, and playing before and after the device is there. SDL takes its audio driver from an
 * environment variable, so a scope object sets that variable before an output is opened: the dummy
 * driver gives a working device without hardware, an unknown name makes the opening fail. The
 * tests that play clips set the asset root first, since clip names are looked up under it.
 * Failures are read from the captured log and from a voice number of 0.
 */
#include "engine/Resources.h"
#include "platform/SdlAudioOutput.h"
#include "support/Harness.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

using platform::SdlAudioOutput;

TEST(Audio, DecibelsBecomeGains) {
    struct Case {
        float db, gain;
    };
    // A gain is 10^(dB/20): -20 gives 10^-1 = 0.1 and 6.0206 gives about 2. At -80 and at -200
    // silence is expected.
    const Case cases[] = {{0, 1.0f},       {-6.0206f, 0.5f}, {-20, 0.1f},
                          {6.0206f, 2.0f}, {-80, 0},         {-200, 0}};
    for (const auto& c : cases) {
        EXPECT_NEAR(SdlAudioOutput::GainFromDecibels(c.db), c.gain, 1e-4f) << c.db;
    }
    // A NaN passed through would fail this comparison, since NaN equals nothing, itself included.
    EXPECT_EQ(SdlAudioOutput::GainFromDecibels(std::nanf("")), 0.0f);
}

// A scope with SDL's audio driver set to a name, put back afterwards.
class AudioDriver {
public:
    explicit AudioDriver(const char* name) {
        // Copied before setenv runs, which may invalidate the pointer that getenv returned.
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) {
            previous_ = old;
        }
        setenv("SDL_AUDIODRIVER", name, 1);
    }
    ~AudioDriver() {
        if (previous_.empty()) {
            unsetenv("SDL_AUDIODRIVER");
        } else {
            setenv("SDL_AUDIODRIVER", previous_.c_str(), 1);
        }
    }

private:
    std::string previous_;
};

TEST(Audio, WithoutADeviceTheNullOutputTakesOver) {
    testing_support::LogCapture log;
    AudioDriver driver("no-such-driver");
    auto output = SdlAudioOutput::Open();
    EXPECT_NE(dynamic_cast<engine::NullAudioOutput*>(output.get()), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Audio: no sound")) << log.Dump();
}

TEST(Audio, ClipsPlayFromTheAssetRootAndMissingOnesAreNamedOnce) {
    testing_support::LogCapture log;
    AudioDriver driver("dummy");
    engine::Resources::SetRoot(VM_ASSET_DIR);
    auto output = SdlAudioOutput::Open();
    ASSERT_NE(dynamic_cast<SdlAudioOutput*>(output.get()), nullptr) << log.Dump();
    int voice = output->Play("Sounds/Learn", "Effect", 0.5f, true);
    EXPECT_GT(voice, 0);
    output->SetGroupGain("Effect", 0.25f);
    output->Stop(voice);
    output->Stop(voice); // twice is harmless
    EXPECT_EQ(output->Play("Sounds/NoSuchClip", "Effect", 1.0f, false), 0);
    output->PlayOneShot("Sounds/NoSuchClip", "Effect", 1.0f);
    // One line for two requests, one through each way of playing; a warning from the opening would
    // break this count too.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u) << log.Dump();
    EXPECT_TRUE(log.Contains("Sounds/NoSuchClip"));
    // A path that leaves the asset root is not opened.
    EXPECT_EQ(output->Play("../assets/Sounds/Learn", "Effect", 1.0f, false), 0);
}

// The device opened after the first frame: what the game asks before then waits for it.
TEST(Audio, AnOutputOpenedLateStartsTheVoicesAskedForBefore) {
    testing_support::LogCapture log;
    AudioDriver driver("dummy");
    engine::Resources::SetRoot(VM_ASSET_DIR);
    auto output = SdlAudioOutput::Unopened();
    EXPECT_TRUE(output->Load("Sounds/Learn"));
    EXPECT_FALSE(output->Load("Sounds/NoSuchClip"));
    output->SetGroupGain("Music", 0.5f);
    const int music = output->Play("Sounds/Learn", "Music", 0.8f, true);
    const int stopped = output->Play("Sounds/Learn", "Effect", 1.0f, true);
    EXPECT_GT(music, 0);
    EXPECT_NE(music, stopped);
    EXPECT_TRUE(output->IsPlaying(music)) << "as good as playing while it waits";
    // Stopped while it still waits, so opening the device must not start it.
    output->Stop(stopped);
    EXPECT_FALSE(output->IsPlaying(stopped));
    output->OpenDevice();
    EXPECT_TRUE(output->IsPlaying(music)) << log.Dump();
    EXPECT_FALSE(output->IsPlaying(stopped));
    const int later = output->Play("Sounds/Learn", "Effect", 1.0f, true);
    EXPECT_GT(later, music) << "one count of voices before and after";
    EXPECT_TRUE(output->IsPlaying(later));
}

TEST(Audio, AnOutputWhoseDeviceNeverOpensIsSilent) {
    testing_support::LogCapture log;
    AudioDriver driver("no-such-driver");
    engine::Resources::SetRoot(VM_ASSET_DIR);
    auto output = SdlAudioOutput::Unopened();
    const int waiting = output->Play("Sounds/Learn", "Music", 1.0f, true);
    output->OpenDevice();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Audio: no sound")) << log.Dump();
    // The failed opening drops the waiting voice, and a looping clip asked for afterwards gets 0
    // instead of a voice number.
    EXPECT_FALSE(output->IsPlaying(waiting));
    EXPECT_EQ(output->Play("Sounds/Learn", "Music", 1.0f, true), 0);
    output->PlayOneShot("Sounds/Learn", "Effect", 1.0f);
}

} // namespace
