/*
 * Hands out sound clips from fixed tables of resource paths. The first request for any clip loads
 * all the tables into one shared cache, and later requests pick from it until Unload drops it.
 * Getters with several takes choose one at random, the others return the first clip of their
 * table. Nothing here locks the cache, so calls from several threads need their own ordering.
 */
#include "foundation/AudioManager.h"

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "foundation/ListExtensions.h"
#include "foundation/Utils.h"

#include <array>
#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace vm {

namespace {

// The one list of the clips of the tables.
constexpr std::array<std::string_view, 3> PunchAudio = {"Sounds/NormalAttack/kick_hard_impact_02",
                                                        "Sounds/NormalAttack/kick_hard_impact_03",
                                                        "Sounds/NormalAttack/kick_heavy_impact_02"};
constexpr std::array<std::string_view, 3> CutAudio = {
    "Sounds/Sword/Cut Flesh 1", "Sounds/Sword/Cut Flesh 2", "Sounds/Sword/Cut Flesh 3"};
constexpr std::array<std::string_view, 3> BowAudio = {"Sounds/Bow/Bow 1", "Sounds/Bow/Bow 2",
                                                      "Sounds/Bow/Bow 3"};
constexpr std::array<std::string_view, 2> HPPotionAudio = {"Sounds/Potion/HP Potion 1",
                                                           "Sounds/Potion/HP Potion 2"};
constexpr std::array<std::string_view, 2> ManaPotionAudio = {"Sounds/Potion/Mana Potion 1",
                                                             "Sounds/Potion/Mana Potion 2"};
constexpr std::array<std::string_view, 2> RockHitAudio = {"Sounds/RockHit/RockHit01",
                                                          "Sounds/RockHit/RockHit02"};
constexpr std::array<std::string_view, 3> ChestOpening = {"Sounds/CheatOpening/ChestOpening1",
                                                          "Sounds/CheatOpening/ChestOpening2",
                                                          "Sounds/CheatOpening/ChestOpening3"};
constexpr std::array<std::string_view, 1> LearSkillAudio = {"Sounds/Learn"};
constexpr std::array<std::string_view, 1> EquipAudio = {"Sounds/Equip"};

// Indexes both the path tables and the loaded clips, so its order must match the entries of
// tables; TableCount stays last to give their number.
enum Table { Punch, Cut, Bow, HPPotion, ManaPotion, RockHit, Chest, LearSkill, Equip, TableCount };

constexpr std::array<AudioManager::ClipTable, TableCount> tables = {{
    {"PunchAudio", PunchAudio},
    {"CutAudio", CutAudio},
    {"BowAudio", BowAudio},
    {"HPPotionAudio", HPPotionAudio},
    {"ManaPotionAudio", ManaPotionAudio},
    {"RockHitAudio", RockHitAudio},
    {"ChestOpening", ChestOpening},
    {"LearSkillAudio", LearSkillAudio},
    {"EquipAudio", EquipAudio},
}};

using Loaded = std::array<std::vector<engine::AudioClip>, TableCount>;

// A null pointer means nothing is loaded yet, which is the state Unload goes back to.
std::unique_ptr<Loaded>& Cache() {
    static std::unique_ptr<Loaded> cache;
    return cache;
}

// The returned reference points into the cache and is valid only until Unload.
const std::vector<engine::AudioClip>& Clips(Table table) {
    auto& cache = Cache();
    if (!cache) {
        // Filled apart and moved into the cache at the end, so an exception that escapes the loop
        // leaves the cache empty and the next call starts over.
        auto loaded = std::make_unique<Loaded>();
        for (std::size_t t = 0; t < TableCount; ++t) {
            for (std::string_view path : tables[t].paths) {
                try {
                    (*loaded)[t].push_back(Utils::Instantiate<engine::AudioClip>(path));
                } catch (const std::exception& e) {
                    // An empty clip takes the place of the failed one, so no table ends up empty
                    // and the odds stay the same: with one of the three CutAudio files missing,
                    // one pick in three is silent.
                    engine::Debug::LogError(std::string(e.what()) + " in " +
                                            std::string(tables[t].name));
                    (*loaded)[t].emplace_back();
                }
            }
        }
        cache = std::move(loaded);
    }
    return (*cache)[table];
}

// Returns a copy, so the caller's clip doesn't refer into the cache.
engine::AudioClip Pick(Table table) {
    // Which take of a sound plays is heard, never counted: it draws from the looks stream.
    return ListExtensions::RandomItem(Clips(table), engine::LooksRandom::Source());
}

} // namespace

// The span covers constant static data, so it stays valid and calling this loads nothing.
std::span<const AudioManager::ClipTable> AudioManager::Tables() {
    return tables;
}

engine::AudioClip AudioManager::GetWeaponPunchAudio() {
    return Pick(Punch);
}
engine::AudioClip AudioManager::GetWeaponCutAudio() {
    return Pick(Cut);
}
engine::AudioClip AudioManager::GetWeaponBowAudio() {
    return Pick(Bow);
}
engine::AudioClip AudioManager::GetHPPotionAudio() {
    return Pick(HPPotion);
}
engine::AudioClip AudioManager::GetManaPotionAudio() {
    return Pick(ManaPotion);
}
engine::AudioClip AudioManager::GetRockHitAudio() {
    return Pick(RockHit);
}
engine::AudioClip AudioManager::GetChestOpening() {
    return Pick(Chest);
}
engine::AudioClip AudioManager::GetLearSkillAudio() {
    // Taking the front is valid because the table has one path and a failed load still leaves an
    // entry.
    return Clips(LearSkill).front();
}
engine::AudioClip AudioManager::GetEquipAudio() {
    return Clips(Equip).front();
}

void AudioManager::Unload() {
    Cache().reset();
}

} // namespace vm
