// The characters' voices: every sound they play is made by the game's tone lists, and each kind
// of character gets the cries of its own voice.

#include "actors/CharacterSounds.h"

#include "actors/RoguelikeCharacterController.h"
#include "actors/RoguelikeCharacterSoundController.h"
#include "dungeon/MapObject.h"
#include "engine/AudioSource.h"
#include "engine/GameObject.h"
#include "engine/Services.h"
#include "support/Harness.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

namespace {

using Kind = vm::MapObject::RoguelikeObjectType;

// Two passes: first gather what the tone lists make, then require each path the voices name to be
// among it. A malformed list, or one without "sounds" or "path", throws and fails the test.
TEST(CharacterSounds, EverySoundOfTheVoicesIsMadeByTheToneLists) {
    std::set<std::string> made;
    for (const auto& file :
         std::filesystem::directory_iterator(std::string(VM_SOURCE_DIR) + "/content/sounds")) {
        std::ifstream in(file.path());
        const nlohmann::json list = nlohmann::json::parse(in);
        for (const auto& sound : list.at("sounds")) {
            // A second insert of the same path returns false, so this also catches two lists
            // making one sound.
            EXPECT_TRUE(made.insert(sound.at("path").get<std::string>()).second)
                << sound.at("path") << " is made twice";
        }
    }
    for (std::string_view path : vm::CharacterSounds::Paths()) {
        EXPECT_TRUE(made.contains(std::string(path))) << path;
    }
}

// Holds the engine fixture as a member. Members are built before the constructor body and
// destroyed after the destructor body, so both Unload calls run while the engine fixture is alive.
class Voices : public ::testing::Test {
protected:
    Voices() {
        auto output = std::make_unique<engine::NullAudioOutput>();
        // Keep the observing pointer before ownership moves to Services; afterwards the local
        // unique_ptr is empty.
        out = output.get();
        engine::Services::SetAudio(std::move(output));
        vm::CharacterSounds::Unload();
    }
    ~Voices() override { vm::CharacterSounds::Unload(); }

    testing_support::EngineFixture fx;
    engine::NullAudioOutput* out = nullptr;
};

TEST_F(Voices, EachKindCriesWithItsOwnVoiceAndThePlayerStepsWithItsOwn) {
    struct Case {
        Kind kind;
        const char* injured;
        const char* dead;
        std::size_t skills;
        bool walks;
    };
    // The three monster kinds share their cries and differ in skill clips: the boss has seven, the
    // enemy and the summon none. The player alone has walking clips.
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
        who.AddComponent<vm::MapObject>().roguelikeObjectType = c.kind;
        if (c.kind == Kind::Player) {
            who.tag = "Player";
        }
        auto& root = who.AddComponent<vm::RoguelikeCharacterController>();
        auto& voice = who.AddComponent<vm::RoguelikeCharacterSoundController>();
        who.AddComponent<engine::AudioSource>();
        // Called once the kind, the tag and the three components are in place, so the voice and
        // the walking clips can be read back from them directly.
        vm::GiveCharacterSounds(who);
        EXPECT_EQ(voice.injured.path, c.injured);
        EXPECT_EQ(voice.dead.path, c.dead);
        // Assigned gives the clips that are really set, so its size counts filled slots rather
        // than the length of the array.
        EXPECT_EQ(vm::RoguelikeCharacterSoundController::Assigned(voice.skill).size(), c.skills);
        EXPECT_EQ(vm::RoguelikeCharacterSoundController::Assigned(voice.footStep).size(), 4u);
        EXPECT_EQ(vm::RoguelikeCharacterSoundController::Assigned(voice.attack).size(), 3u);
        EXPECT_EQ(root.walkAudio.size(), c.walks ? 4u : 0u);

        // The walking clip's feet: a step of the player's own, nothing for the others.
        out->played.clear();
        // One event per foot: the player's two events must give exactly two plays, the other
        // kinds' none.
        root.OnAnimationEvent("FootR");
        root.OnAnimationEvent("FootL");
        EXPECT_EQ(out->played.size(), c.walks ? 2u : 0u);
        for (const auto& played : out->played) {
            EXPECT_TRUE(played.clip.starts_with("Sounds/Character/Step ")) << played.clip;
        }
        // Remove this kind's object and step the clock before the next case reuses the name.
        engine::Destroy(who);
        fx.clock().Step();
    }
}

} // namespace
