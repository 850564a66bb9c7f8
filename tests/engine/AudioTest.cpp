/*
 * Checks clip loading, source playback and mixer gains against an output that makes no sound but
 * records what it is asked to do. The fixture installs that output in the engine's services and
 * keeps a pointer to it; sources and mixer are then driven through their public calls, and the
 * tests read the recorded plays, stops, volumes and gains. Starting on its own and ending by
 * destruction take a clock step to show.
 */
#include "engine/Audio.h"

#include "engine/Engine.h"
#include "engine/Services.h"
#include "engine/Templates.h"
#include "support/Harness.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

using engine::AudioClip;
using engine::AudioMixer;
using engine::AudioSource;

class AudioTest : public ::testing::Test {
protected:
    // The raw pointer is taken before ownership moves to Services, since the unique_ptr is empty
    // afterwards. The fixture members are built before this body runs, so the engine exists by
    // then.
    AudioTest() {
        auto output = std::make_unique<engine::NullAudioOutput>();
        out = output.get();
        engine::Services::SetAudio(std::move(output));
    }

    // The object's name matters in some tests, because warnings about a source quote it.
    AudioSource& MakeSource(const std::string& name = "Hero") {
        return eng.CreateObject(name).AddComponent<AudioSource>();
    }

    testing_support::EngineFixture fx;
    engine::Engine& eng = fx.engine();
    engine::NullAudioOutput* out = nullptr;
};

} // namespace

TEST_F(AudioTest, ClipsAreLoadedByPathAndABadOneIsNamed) {
    auto clip = AudioClip::Load("Sounds/Bow/Bow 1");
    EXPECT_EQ(clip.path, "Sounds/Bow/Bow 1");
    EXPECT_EQ(clip.name, "Bow 1");
    EXPECT_TRUE(static_cast<bool>(clip));
    EXPECT_FALSE(static_cast<bool>(AudioClip{}));
    EXPECT_EQ(out->loaded, (std::vector<std::string>{"Sounds/Bow/Bow 1"}));

    out->missing.insert("Sounds/Nope");
    EXPECT_THROW(
        {
            try {
                // The inner catch checks the message and throws on, so that the outer check can
                // still verify the type. Swallowing it here would make EXPECT_THROW fail.
                AudioClip::Load("Sounds/Nope");
            } catch (const engine::MissingResourceError& e) {
                EXPECT_STREQ(e.what(), "Missing audio clip 'Sounds/Nope'");
                throw;
            }
        },
        engine::MissingResourceError);
    for (const char* bad : {"../secret", "/etc/passwd", "Sounds/../../x", ""}) {
        EXPECT_THROW(AudioClip::Load(bad), engine::MissingResourceError) << bad;
    }
    // Two entries: "Bow 1" and "Nope", which reached the output and was not found. The four
    // refused paths add nothing.
    EXPECT_EQ(out->loaded.size(), 2u) << "a refused path never reaches the output";
}

// A one-shot's volume is the source's volume times its own scale, here 0.5 and 0.5 * 0.5 = 0.25.
// It gets voice 0, leaving the source with nothing to stop or ask about later. Play does take a
// voice, and the second half follows that voice through volume changes, restart, stop and natural
// end.
TEST_F(AudioTest, OneShotsPlayVoicesAndStop) {
    auto& source = MakeSource();
    auto hit = AudioClip::Load("Sounds/Sword/Cut Flesh 1");
    source.SetVolume(0.5f);
    source.PlayOneShot(hit);
    source.PlayOneShot(hit, 0.5f);
    ASSERT_EQ(out->played.size(), 2u);
    EXPECT_EQ(out->played[0].clip, "Sounds/Sword/Cut Flesh 1");
    EXPECT_EQ(out->played[0].group, "Master");
    EXPECT_FLOAT_EQ(out->played[0].volume, 0.5f);
    EXPECT_FLOAT_EQ(out->played[1].volume, 0.25f);
    EXPECT_EQ(out->played[1].voice, 0);
    EXPECT_FALSE(source.isPlaying()) << "one-shots are not the source's voice";

    source.clip = AudioClip::Load("Sounds/FireLoop");
    source.loop = true;
    source.Play();
    EXPECT_TRUE(source.isPlaying());
    EXPECT_TRUE(out->played.back().loop);
    int voice = out->played.back().voice;
    // Clamped to 1 and passed on to the voice already sounding, not just kept for the next Play.
    source.SetVolume(2);
    EXPECT_FLOAT_EQ(source.volume(), 1);
    EXPECT_FLOAT_EQ(out->volumes[voice], 1);
    source.Play(); // restarts: the old voice ends
    EXPECT_EQ(out->stopped, (std::vector<int>{voice}));
    source.Stop();
    EXPECT_FALSE(source.isPlaying());

    source.loop = false;
    source.Play();
    // Ends the voice from the output's side, so isPlaying has to notice an end that nobody
    // requested through the source.
    out->Finish(out->played.back().voice);
    EXPECT_FALSE(source.isPlaying()) << "a clip that came to its end";
}

TEST_F(AudioTest, AVoiceEndsWithItsSourceAndADisabledSourcePlaysNothing) {
    auto& source = MakeSource("FireWall");
    source.clip = AudioClip::Load("Sounds/FireLoop");
    source.loop = true;
    source.Play();
    int voice = out->played.back().voice;
    // Deactivating the object stops the looping voice at once, with no step in between.
    source.gameObject().SetActive(false);
    EXPECT_EQ(out->stopped, (std::vector<int>{voice}));

    source.Play();
    source.PlayOneShot(source.clip);
    // Still the one play from before: Play and PlayOneShot are both refused while the object is
    // inactive, with a warning instead of an exception.
    EXPECT_EQ(out->played.size(), 1u);
    EXPECT_TRUE(
        fx.log().Contains(engine::LogLevel::Warning, "disabled audio source of 'FireWall'"));

    source.gameObject().SetActive(true);
    source.Play();
    voice = out->played.back().voice;
    eng.Destroy(source.gameObject());
    fx.clock().Step();
    // The list also holds the voice stopped by the deactivation, so only its last entry is
    // compared.
    EXPECT_EQ(out->stopped.back(), voice);

    auto& empty = MakeSource("Chest");
    empty.Play();
    EXPECT_TRUE(
        fx.log().Contains(engine::LogLevel::Warning, "audio source of 'Chest' has no clip"));
}

TEST_F(AudioTest, PlayOnStartPlaysWhenTheComponentStarts) {
    engine::Templates& templates = eng.templates();
    templates.Register("FX/Chime", [](engine::GameObject& obj) {
        auto& s = obj.AddComponent<AudioSource>();
        s.clip = AudioClip{"Sounds/Chime", "Chime"};
        s.playOnStart = true;
    });
    eng.templates().Instantiate("FX/Chime");
    // Instantiating alone plays nothing. The sound waits for the component's start in the next
    // step, after the template has filled in clip and flag.
    EXPECT_TRUE(out->played.empty());
    fx.clock().Step();
    ASSERT_EQ(out->played.size(), 1u);
    EXPECT_EQ(out->played[0].clip, "Sounds/Chime");
}

// The gain is 10^(dB/20): -20 dB gives 0.1, -6 gives about 0.501, and +6 goes above 1 without
// being clamped.
TEST_F(AudioTest, TheMixerTurnsDecibelsIntoGroupGains) {
    AudioMixer& mixer = engine::Audio::Mixer();
    ASSERT_TRUE(mixer.AddGroup("Music"));
    ASSERT_TRUE(mixer.AddGroup("Effect"));
    ASSERT_TRUE(mixer.AddGroup("Steps", "Effect"));
    ASSERT_TRUE(mixer.ExposeParameter("MusicVol", "Music"));
    ASSERT_TRUE(mixer.ExposeParameter("EffectVol", "Effect"));
    EXPECT_FALSE(mixer.AddGroup("Loose", "Nowhere"));
    // Effect already exists, so this would move it under Steps, which is its own child, and close
    // a loop.
    EXPECT_FALSE(mixer.AddGroup("Effect", "Steps")) << "a group cannot go under its own child";
    EXPECT_FALSE(mixer.ExposeParameter("X", "Nowhere"));

    struct Case {
        float decibels;
        float gain;
    };
    for (const Case& c : {Case{0, 1}, Case{-6, 0.501187f}, Case{-20, 0.1f}, Case{-25, 0.0562341f},
                          Case{-80, 1e-4f}, Case{6, 1.995262f}}) {
        SCOPED_TRACE(c.decibels);
        ASSERT_TRUE(mixer.SetFloat("MusicVol", c.decibels));
        // The tolerance scales with the gain; a fixed one wide enough for 1.995 would prove little
        // at 0.0001.
        EXPECT_NEAR(out->gains["Music"], c.gain, c.gain * 1e-4f);
        float read = 0;
        ASSERT_TRUE(mixer.GetFloat("MusicVol", read));
        EXPECT_FLOAT_EQ(read, c.decibels);
    }
    ASSERT_TRUE(mixer.SetFloat("EffectVol", -20));
    EXPECT_NEAR(out->gains["Steps"], 0.1f, 1e-6f) << "a child group follows its parent";
    EXPECT_NEAR(mixer.GroupGain("Steps"), 0.1f, 1e-6f);
    EXPECT_FALSE(mixer.SetFloat("Volume", 0));
    // NaN is refused and the earlier value stays: the new output below still receives the gain for
    // +6 dB.
    EXPECT_FALSE(mixer.SetFloat("MusicVol", std::nanf("")));
    // Clearing the parameter puts Effect back to gain 1, and Steps follows.
    ASSERT_TRUE(mixer.ClearFloat("EffectVol"));
    EXPECT_NEAR(out->gains["Steps"], 1.0f, 1e-6f);

    // A new output hears every gain again.
    auto fresh = std::make_unique<engine::NullAudioOutput>();
    auto* freshOut = fresh.get();
    engine::Services::SetAudio(std::move(fresh));
    mixer.Apply();
    EXPECT_NEAR(freshOut->gains["Music"], 1.995262f, 1e-4f);
    // The three added groups plus Master.
    EXPECT_EQ(freshOut->gains.size(), 4u);
}

TEST_F(AudioTest, ASourcePlaysOnItsGroupOrOnMasterWhenTheGroupIsUnknown) {
    engine::Audio::Mixer().AddGroup("Effect");
    auto& source = MakeSource();
    source.outputGroup = "Effect";
    source.PlayOneShot(AudioClip{"Sounds/Equip", "Equip"});
    source.outputGroup = "Efect";
    source.PlayOneShot(AudioClip{"Sounds/Equip", "Equip"});
    source.PlayOneShot(AudioClip{"Sounds/Equip", "Equip"});
    ASSERT_EQ(out->played.size(), 3u);
    EXPECT_EQ(out->played[0].group, "Effect");
    EXPECT_EQ(out->played[1].group, "Master");
    // Both plays with the unknown group fall back to Master, but only the first one warns.
    EXPECT_EQ(fx.log().Count(engine::LogLevel::Warning), 1u) << "said once";
}
