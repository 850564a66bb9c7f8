/*
 * Checks which audio source a character's sounds go to and which clip an animation event plays.
 * The fixture replaces the audio service with an output that records what is played, and puts a
 * source on an object named DungeonManager before a character is made. Tests add the sound
 * controller, send events by name and read the record.
 */
#include "actors/RoguelikeCharacterSoundController.h"
#include "engine/AudioSource.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Services.h"
#include "support/Harness.h"

#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using vm::RoguelikeCharacterSoundController;

engine::AudioClip Clip(const std::string& path) {
    engine::AudioClip clip;
    clip.path = path;
    clip.name = path;
    return clip;
}

class CharacterSound : public ::testing::Test, public testing_support::EngineFixture {
public:
    CharacterSound() {
        // Services takes ownership, so the raw pointer is fetched before the move. It is good only
        // as long as Services keeps this output.
        auto output = std::make_unique<engine::NullAudioOutput>();
        out = output.get();
        engine::Services::SetAudio(std::move(output));
        engine::GameObject& scene = engine().CreateObject("DungeonManager");
        sceneSource = &scene.AddComponent<engine::AudioSource>();
    }

    std::vector<std::string> Played() const {
        std::vector<std::string> clips;
        for (const auto& p : out->played) {
            clips.push_back(p.clip);
        }
        return clips;
    }

    engine::NullAudioOutput* out = nullptr;
    engine::AudioSource* sceneSource = nullptr;
};

TEST_F(CharacterSound, MonstersPlayOnTheScenesSourceAndThePlayerOnItsOwn) {
    engine::GameObject& rat = engine().CreateObject("Rat");
    auto& ratSound = rat.AddComponent<RoguelikeCharacterSoundController>();
    EXPECT_EQ(ratSound.As.Get(), sceneSource);

    engine::GameObject& player = engine().CreateObject("Player");
    // Tag and source are set before the controller is added, because As is already looked up when
    // AddComponent returns.
    player.tag = "Player";
    auto& own = player.AddComponent<engine::AudioSource>();
    auto& playerSound = player.AddComponent<RoguelikeCharacterSoundController>();
    EXPECT_EQ(playerSound.As.Get(), &own);
}

TEST_F(CharacterSound, EventsPlayTheirClipOnceAndUnassignedClipsPlayNothing) {
    testing_support::RandomScope random(5);
    engine::GameObject& rat = engine().CreateObject("Rat");
    auto& sound = rat.AddComponent<RoguelikeCharacterSoundController>();
    sound.OnAnimationEvent("Footstep");
    sound.OnAnimationEvent("Dead");
    sound.OnAnimationEvent("Skill3");
    EXPECT_TRUE(out->played.empty());

    sound.dead = Clip("Sounds/Rat/Dead");
    // Event numbers start at 1 and slots at 0, so Skill3 plays skill[2].
    sound.skill[2] = Clip("Sounds/Rat/Skill3");
    // Slots 1 and 3 are filled and the ones around them left empty, so a pick that ignored the
    // gaps would now and then play nothing.
    sound.footStep[1] = Clip("Sounds/Step/2");
    sound.footStep[3] = Clip("Sounds/Step/4");
    sound.OnAnimationEvent("Dead");
    sound.OnAnimationEvent("Skill3");
    sound.OnAnimationEvent("Skill8"); // no such clip slot
    EXPECT_EQ(Played(), (std::vector<std::string>{"Sounds/Rat/Dead", "Sounds/Rat/Skill3"}));

    // Steps pick among the assigned clips only, one at a time.
    std::set<std::string> steps;
    for (int i = 0; i < 40; ++i) {
        out->played.clear();
        sound.OnAnimationEvent("Footstep");
        ASSERT_EQ(out->played.size(), 1u);
        steps.insert(out->played[0].clip);
    }
    EXPECT_EQ(steps, (std::set<std::string>{"Sounds/Step/2", "Sounds/Step/4"}));
}

} // namespace
