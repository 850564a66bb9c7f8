/*
 * Checks that the clip tables hold well-formed paths listed once, that a getter draws from its own
 * table, that a clip that cannot be loaded is logged and plays as nothing, and that volumes reach
 * the mixer. The fixture installs a null audio output, which records loaded clips, played clips
 * and mixer gains, and the tests read those records. Tables, audio service and volume source are
 * static, so the fixture resets them around a test. Where an exact clip is expected, the random
 * numbers are scripted. The last test compares the tables with the JSON tone list in the source
 * tree.
 */
#include "foundation/AudioManager.h"

#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/Services.h"
#include "foundation/AudioController.h"
#include "foundation/PlaySound.h"
#include "support/Harness.h"

#include <cmath>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

using engine::LogLevel;
using vm::AudioController;
using vm::AudioManager;

namespace {

// The members are built before the constructor body runs, so the engine fixture already exists
// when the output is installed, and it is still alive while the destructor body unloads the
// tables.
class AudioTables : public ::testing::Test {
protected:
    AudioTables() {
        auto output = std::make_unique<engine::NullAudioOutput>();
        // Taken before the move, because the unique_ptr is empty afterwards. The pointer only
        // observes the output and must not be deleted here.
        out = output.get();
        engine::Services::SetAudio(std::move(output));
        // Drops clips that an earlier test in the same process may have loaded; otherwise the
        // first getter would load nothing and out->loaded would stay empty.
        AudioManager::Unload();
    }
    ~AudioTables() override {
        AudioManager::Unload();
        // The source is a static setting and would otherwise stay in force for the tests that
        // follow.
        AudioController::SetVolumeSource(nullptr);
    }

    testing_support::EngineFixture fx;
    engine::NullAudioOutput* out = nullptr;
};

} // namespace

TEST_F(AudioTables, EveryClipPathIsAWellFormedSoundPath) {
    // Collects the paths of all tables together, so a path shared by two tables fails as well as
    // one repeated within a table.
    std::set<std::string> seen;
    for (const auto& table : AudioManager::Tables()) {
        EXPECT_FALSE(table.paths.empty()) << table.name;
        for (std::string_view path : table.paths) {
            std::string p(path);
            EXPECT_TRUE(engine::Resources::IsSafePath(p)) << p;
            EXPECT_TRUE(p.starts_with("Sounds/")) << p;
            EXPECT_EQ(p.find("//"), std::string::npos) << p;
            EXPECT_EQ(p.find('\\'), std::string::npos) << p;
            EXPECT_NE(p.back(), '/') << p;
            EXPECT_EQ(p.find_first_of(".:*?\"<>|"), std::string::npos)
                << p << ": no extension, no odd signs";
            // Walks the path segment by segment. For "Sounds/Sword/Cut Flesh 3" the starts are 0,
            // 7 and 13. After the last slash find gives npos, which min cuts to the path's length,
            // so the last segment is checked too and the next start ends the loop.
            for (std::size_t start = 0; start < p.size();) {
                std::size_t end = std::min(p.find('/', start), p.size());
                std::string segment = p.substr(start, end - start);
                EXPECT_FALSE(segment.empty()) << p;
                // The cast is needed because isspace is undefined for a negative char, which a
                // non-ASCII byte can be.
                EXPECT_FALSE(std::isspace(static_cast<unsigned char>(segment.front())) ||
                             std::isspace(static_cast<unsigned char>(segment.back())))
                    << p << ": a blank at the edge of '" << segment << "'";
                start = end + 1;
            }
            EXPECT_TRUE(seen.insert(p).second) << p << " is listed twice";
        }
    }

    // Every getter plays from its table, and the first use loads every clip once.
    const std::vector<std::pair<std::string_view, std::function<engine::AudioClip()>>> getters = {
        {"PunchAudio", AudioManager::GetWeaponPunchAudio},
        {"CutAudio", AudioManager::GetWeaponCutAudio},
        {"BowAudio", AudioManager::GetWeaponBowAudio},
        {"HPPotionAudio", AudioManager::GetHPPotionAudio},
        {"ManaPotionAudio", AudioManager::GetManaPotionAudio},
        {"RockHitAudio", AudioManager::GetRockHitAudio},
        {"ChestOpening", AudioManager::GetChestOpening},
        {"LearSkillAudio", AudioManager::GetLearSkillAudio},
        {"EquipAudio", AudioManager::GetEquipAudio},
    };
    // The getters stand in table order and are matched by index below, so a difference in size has
    // to stop the test here.
    ASSERT_EQ(getters.size(), AudioManager::Tables().size());
    for (std::size_t i = 0; i < getters.size(); ++i) {
        const auto& table = AudioManager::Tables()[i];
        ASSERT_EQ(getters[i].first, table.name);
        // The draw is not scripted, so whichever path of the table comes out is accepted.
        engine::AudioClip clip = getters[i].second();
        EXPECT_NE(std::find(table.paths.begin(), table.paths.end(), clip.path), table.paths.end())
            << table.name << " played " << clip.path;
    }
    // The set comparison shows that nothing was left out or added; the size comparison below shows
    // that no clip was loaded twice, which a set would hide.
    EXPECT_EQ(std::set<std::string>(out->loaded.begin(), out->loaded.end()), seen);
    EXPECT_EQ(out->loaded.size(), seen.size());
}

TEST_F(AudioTables, AClipIsChosenUniformlyFromItsTable) {
    auto scripted = std::make_shared<testing_support::ScriptedRandom>(1, true);
    testing_support::LooksRandomScope random(scripted);
    // One number for each expected draw: 2 gives the third cut clip, 0 the first, and 1 the second
    // chest clip. The equip call takes none, so the request list checked at the end has three
    // entries.
    scripted->PushInts({2, 0, 1});
    EXPECT_EQ(AudioManager::GetWeaponCutAudio().path, "Sounds/Sword/Cut Flesh 3");
    EXPECT_EQ(AudioManager::GetWeaponCutAudio().path, "Sounds/Sword/Cut Flesh 1");
    EXPECT_EQ(AudioManager::GetChestOpening().path, "Sounds/CheatOpening/ChestOpening2");
    EXPECT_EQ(AudioManager::GetEquipAudio().path, "Sounds/Equip") << "one clip draws nothing";
    EXPECT_EQ(scripted->IntRequests(), (std::vector<std::pair<int, int>>{{0, 3}, {0, 3}, {0, 3}}));
}

TEST_F(AudioTables, AMissingSoundIsNamedAndPlaysAsNothing) {
    // Has to be set before the first getter, because the first use loads the clips of all tables.
    out->missing.insert("Sounds/Bow/Bow 2");
    auto scripted = std::make_shared<testing_support::ScriptedRandom>(1, true);
    testing_support::LooksRandomScope random(scripted);
    // Index 1 picks "Bow 2", the missing one, and index 0 then picks "Bow 1".
    scripted->PushInts({1, 0});
    engine::AudioClip missing = AudioManager::GetWeaponBowAudio();
    EXPECT_FALSE(static_cast<bool>(missing));
    EXPECT_TRUE(fx.log().Contains(LogLevel::Error, "Sounds/Bow/Bow 2")) << fx.log().Dump();
    EXPECT_EQ(AudioManager::GetWeaponBowAudio().path, "Sounds/Bow/Bow 1")
        << "the others still play";

    auto& source = fx.engine().CreateObject("Archer").AddComponent<engine::AudioSource>();
    // An empty clip may be handed to a source: the call returns normally and the output records no
    // sound.
    source.PlayOneShot(missing);
    EXPECT_TRUE(out->played.empty());
}

TEST_F(AudioTables, TheControllerPutsTheSavedVolumesOnTheMixer) {
    // The first number is the music volume and the second the effect volume, both in decibels.
    AudioController::SetVolumeSource([] { return vm::AudioVolumes{-6, -40}; });
    fx.engine().CreateObject("Audio").AddComponent<AudioController>();
    // Nothing calls the controller directly; the volumes get onto the shared mixer as the engine
    // runs this step.
    fx.clock().Step();
    auto& mixer = engine::Audio::Mixer();
    float music = 0;
    float effect = 0;
    ASSERT_TRUE(mixer.GetFloat("MusicVol", music));
    ASSERT_TRUE(mixer.GetFloat("EffectVol", effect));
    EXPECT_FLOAT_EQ(music, -6);
    EXPECT_FLOAT_EQ(effect, -40);
    // The output receives linear gain, 10^(dB/20): -6 dB gives about 0.501 and -40 dB gives 0.01.
    EXPECT_NEAR(out->gains.at("Music"), std::pow(10.0f, -6.0f / 20.0f), 1e-6);
    EXPECT_NEAR(out->gains.at("Effect"), 0.01f, 1e-6);

    // Without saved settings, the volumes of new settings.
    AudioController::SetVolumeSource(nullptr);
    auto& other = fx.engine().CreateObject("Audio 2").AddComponent<AudioController>();
    // A separate mixer keeps the -6 and -40 of the shared one out of the result and shows that
    // ConfigAudio writes to the mixer it is given.
    engine::AudioMixer own;
    other.audioMixer = &own;
    other.ConfigAudio();
    ASSERT_TRUE(own.GetFloat("MusicVol", music));
    ASSERT_TRUE(own.GetFloat("EffectVol", effect));
    EXPECT_FLOAT_EQ(music, -25);
    EXPECT_FLOAT_EQ(effect, -25);
}

TEST_F(AudioTables, PlaySoundPlaysItsSourceWhenItStarts) {
    auto& object = fx.engine().CreateObject("Chest Sound");
    auto& source = object.AddComponent<engine::AudioSource>();
    // The clip is set before the step below, since the sound is played when the component starts.
    source.clip = engine::AudioClip::Load("Sounds/CheatOpening/ChestOpening1");
    auto& play = object.AddComponent<vm::PlaySound>();
    fx.clock().Step();
    ASSERT_EQ(out->played.size(), 1u);
    EXPECT_EQ(out->played[0].clip, "Sounds/CheatOpening/ChestOpening1");
    // The test does not assign soundComponent, so the component must have found the source on its
    // own object.
    EXPECT_EQ(play.soundComponent.Get(), &source);
    EXPECT_TRUE(fx.log().Contains(LogLevel::Info, "Played SE: ChestOpening1"));

    // An object without a source gets a warning that names it, and the step still completes.
    fx.engine().CreateObject("Silent").AddComponent<vm::PlaySound>();
    fx.clock().Step();
    EXPECT_TRUE(fx.log().Contains(LogLevel::Warning, "'Silent' has no audio source"))
        << fx.log().Dump();
}

// The game makes its sounds from the tone list at build time: a table's clip that the list lacks
// is silent and logs an error at every start.
TEST_F(AudioTables, EveryClipOfTheTablesIsMadeByTheToneList) {
    std::ifstream in(std::string(VM_SOURCE_DIR) + "/content/sounds/sounds.json");
    ASSERT_TRUE(in) << "content/sounds/sounds.json";
    const nlohmann::json list = nlohmann::json::parse(in);
    std::set<std::string> made;
    for (const auto& sound : list.at("sounds")) {
        made.insert(sound.at("path").get<std::string>());
    }
    // The check goes one way: sounds in the list that no table uses are allowed.
    for (const auto& table : AudioManager::Tables()) {
        for (std::string_view path : table.paths) {
            EXPECT_TRUE(made.contains(std::string(path))) << table.name << ": " << path;
        }
    }
}
