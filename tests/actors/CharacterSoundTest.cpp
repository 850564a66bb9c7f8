// The characters' sounds: the controller plays what its clips ask for by event, every sound of
// the voices is made by the game's tone lists, and each kind of character gets its own voice.
#include "actors/CharacterSounds.h"
#include "actors/RoguelikeCharacterController.h"
#include "actors/RoguelikeCharacterSoundController.h"
#include "dungeon/MapObject.h"
#include "engine/AudioSource.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Services.h"
#include "support/Harness.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace {

using vm::RoguelikeCharacterSoundController;

// Path and name hold the same text, so a played entry can be compared with the path a test
// assigned whichever of the two the output records.
engine::AudioClip Clip(const std::string& path) {
    engine::AudioClip clip;
    clip.path = path;
    clip.name = path;
    return clip;
}

// Sets up a silent output that records plays and a scene object with an audio source. The engine
// comes from a base class, so it already exists when this constructor creates objects.
class CharacterSound : public ::testing::Test, public testing_support::EngineFixture {
public:
    CharacterSound() {
        // The raw pointer is taken before the move because Services owns the output afterwards;
        // out only observes it and must not be deleted here.
        auto output = std::make_unique<engine::NullAudioOutput>();
        out = output.get();
        engine::Services::SetAudio(std::move(output));
        // The scene's source has to exist before a test adds a sound controller, since the
        // monster's controller is expected to point at it as soon as it is added.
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
    // The tag and the object's own source are in place before the controller is added, because the
    // test reads the chosen source straight after AddComponent.
    player.tag = "Player";
    auto& own = player.AddComponent<engine::AudioSource>();
    auto& playerSound = player.AddComponent<RoguelikeCharacterSoundController>();
    EXPECT_EQ(playerSound.As.Get(), &own);
}

TEST_F(CharacterSound, EventsPlayTheirClipOnceAndUnassignedClipsPlayNothing) {
    // Footsteps are drawn at random; the fixed seed makes the forty draws below the same on every
    // run.
    testing_support::RandomScope random(5);
    engine::GameObject& rat = engine().CreateObject("Rat");
    auto& sound = rat.AddComponent<RoguelikeCharacterSoundController>();
    sound.OnAnimationEvent("Footstep");
    sound.OnAnimationEvent("Dead");
    sound.OnAnimationEvent("Skill3");
    EXPECT_TRUE(out->played.empty());

    sound.dead = Clip("Sounds/Rat/Dead");
    // Event numbers count from one and array slots from zero, so Skill3 plays skill[2]. The
    // footstep slots 0 and 2 stay empty on purpose, leaving gaps that the random pick has to skip.
    sound.skill[2] = Clip("Sounds/Rat/Skill3");
    sound.footStep[1] = Clip("Sounds/Step/2");
    sound.footStep[3] = Clip("Sounds/Step/4");
    sound.OnAnimationEvent("Dead");
    sound.OnAnimationEvent("Skill3");
    sound.OnAnimationEvent("Skill8"); // no such clip slot
    EXPECT_EQ(Played(), (std::vector<std::string>{"Sounds/Rat/Dead", "Sounds/Rat/Skill3"}));

    // Steps pick among the assigned clips only, one at a time.
    std::set<std::string> steps;
    // Forty draws give both assigned clips ample chance to turn up. Clearing the record each time
    // makes the size check count one step alone, and the ASSERT stops the test before an empty
    // record is indexed.
    for (int i = 0; i < 40; ++i) {
        out->played.clear();
        sound.OnAnimationEvent("Footstep");
        ASSERT_EQ(out->played.size(), 1u);
        steps.insert(out->played[0].clip);
    }
    EXPECT_EQ(steps, (std::set<std::string>{"Sounds/Step/2", "Sounds/Step/4"}));
}

} // namespace

namespace {

using Kind = vm::MapObject::RoguelikeObjectType;

// Collects the path of each sound in the JSON lists, then looks up the paths the voices use. The
// check runs one way: the lists may make sounds that no voice asks for, but a voice path absent
// from them fails.
TEST(CharacterSounds, EverySoundOfTheVoicesIsMadeByTheToneLists) {
    std::set<std::string> made;
    for (const auto& file :
         std::filesystem::directory_iterator(std::string(VM_SOURCE_DIR) + "/content/sounds")) {
        std::ifstream in(file.path());
        const nlohmann::json list = nlohmann::json::parse(in);
        for (const auto& sound : list.at("sounds")) {
            // insert reports false in second when the path is already in the set. The set spans
            // the whole folder, so a duplicate is caught between two files as well as within one.
            EXPECT_TRUE(made.insert(sound.at("path").get<std::string>()).second)
                << sound.at("path") << " is made twice";
        }
    }
    for (std::string_view path : vm::CharacterSounds::Paths()) {
        EXPECT_TRUE(made.contains(std::string(path))) << path;
    }
}

class Voices : public ::testing::Test {
protected:
    Voices() {
        auto output = std::make_unique<engine::NullAudioOutput>();
        out = output.get();
        engine::Services::SetAudio(std::move(output));
        // The voices' sounds are reached through static calls and so can outlive a fixture.
        // Unloading here and again in the destructor keeps one test's clips from reaching the
        // next.
        vm::CharacterSounds::Unload();
    }
    ~Voices() override { vm::CharacterSounds::Unload(); }

    testing_support::EngineFixture fx;
    engine::NullAudioOutput* out = nullptr;
};

TEST_F(Voices, EachKindCriesWithItsOwnVoiceAndThePlayerStepsWithItsOwn) {
    // One row per kind: the expected cries, the number of assigned skill clips, and whether the
    // character controller receives walking clips.
    struct Case {
        Kind kind;
        const char* injured;
        const char* dead;
        std::size_t skills;
        bool walks;
    };
    const Case cases[] = {
        {Kind::Player, "Sounds/Character/Hurt", "Sounds/Character/Death", 0, true},
        {Kind::Enemy, "Sounds/Character/Monster Hurt", "Sounds/Character/Monster Death", 0, false},
        {Kind::PlayerSummon, "Sounds/Character/Monster Hurt", "Sounds/Character/Monster Death", 0,
         false},
        {Kind::Boss, "Sounds/Character/Monster Hurt", "Sounds/Character/Monster Death", 7, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        engine::GameObject& who = fx.engine().CreateObject("Character");
        // The kind is set before GiveCharacterSounds runs, as the cries, skill clips and walking
        // clips expected below differ by it.
        who.AddComponent<vm::MapObject>().roguelikeObjectType = c.kind;
        if (c.kind == Kind::Player) {
            who.tag = "Player";
        }
        auto& root = who.AddComponent<vm::RoguelikeCharacterController>();
        auto& voice = who.AddComponent<vm::RoguelikeCharacterSoundController>();
        who.AddComponent<engine::AudioSource>();
        vm::GiveCharacterSounds(who);
        EXPECT_EQ(voice.injured.path, c.injured);
        EXPECT_EQ(voice.dead.path, c.dead);
        EXPECT_EQ(vm::RoguelikeCharacterSoundController::Assigned(voice.skill).size(), c.skills);
        EXPECT_EQ(vm::RoguelikeCharacterSoundController::Assigned(voice.footStep).size(), 4u);
        EXPECT_EQ(vm::RoguelikeCharacterSoundController::Assigned(voice.attack).size(), 3u);
        EXPECT_EQ(root.walkAudio.size(), c.walks ? 4u : 0u);

        // The walking clip's feet: a step of the player's own, nothing for the others.
        out->played.clear();
        // These events go to the character controller, not the sound controller. With four walking
        // clips the two feet give two plays; with an empty walkAudio they give none, and the
        // prefix loop below has nothing to check.
        root.OnAnimationEvent("FootR");
        root.OnAnimationEvent("FootL");
        EXPECT_EQ(out->played.size(), c.walks ? 2u : 0u);
        for (const auto& played : out->played) {
            EXPECT_TRUE(played.clip.starts_with("Sounds/Character/Step ")) << played.clip;
        }
        // Each kind's object is destroyed and the clock stepped once before the next one is
        // created under the same name.
        engine::Destroy(who);
        fx.clock().Step();
    }
}

} // namespace
