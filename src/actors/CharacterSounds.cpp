/*
 * Chooses the clips a character sounds with and loads them once for everyone. The first call of
 * CharacterSounds::Of loads all three voices into one cache, which lasts until Unload;
 * GiveCharacterSounds picks a voice from the character's MapObject and copies its clips into the
 * components that play them. A clip that fails to load is logged and left empty, so one bad file
 * costs one sound. The cache has no lock, so calls belong on one thread.
 */
#include "actors/CharacterSounds.h"

#include "actors/RoguelikeCharacterController.h"
#include "actors/RoguelikeCharacterSoundController.h"
#include "dungeon/MapObject.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

#include <algorithm>
#include <array>
#include <exception>
#include <memory>
#include <string>

namespace vm {

namespace {

constexpr std::array<std::string_view, 4> Steps = {
    "Sounds/Character/Step 1", "Sounds/Character/Step 2", "Sounds/Character/Step 3",
    "Sounds/Character/Step 4"};
constexpr std::array<std::string_view, 3> Swings = {
    "Sounds/Character/Swing 1", "Sounds/Character/Swing 2", "Sounds/Character/Swing 3"};
constexpr std::string_view PlayerHurt = "Sounds/Character/Hurt";
constexpr std::string_view PlayerDeath = "Sounds/Character/Death";
constexpr std::string_view MonsterHurt = "Sounds/Character/Monster Hurt";
constexpr std::string_view MonsterDeath = "Sounds/Character/Monster Death";
constexpr std::array<std::string_view, 7> BossSkills = {
    "Sounds/Character/Boss Skill 1", "Sounds/Character/Boss Skill 2",
    "Sounds/Character/Boss Skill 3", "Sounds/Character/Boss Skill 4",
    "Sounds/Character/Boss Skill 5", "Sounds/Character/Boss Skill 6",
    "Sounds/Character/Boss Skill 7"};

// Put together by hand from the lists above (4 + 3 + 4 + 7 = 18), so a path added there must be
// added here too, and the count raised, or Paths() will not report it.
constexpr std::array<std::string_view, 18> AllPaths = {
    Steps[0],      Steps[1],      Steps[2],      Steps[3],      Swings[0],     Swings[1],
    Swings[2],     PlayerHurt,    PlayerDeath,   MonsterHurt,   MonsterDeath,  BossSkills[0],
    BossSkills[1], BossSkills[2], BossSkills[3], BossSkills[4], BossSkills[5], BossSkills[6]};

engine::AudioClip Load(std::string_view path) {
    try {
        return engine::AudioClip::Load(path);
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string(e.what()) + " in the characters' sounds");
        return {};
    }
}

// A failed clip still takes its place as an empty one, so the result has N entries in the order of
// the paths.
template <std::size_t N>
std::vector<engine::AudioClip> LoadAll(const std::array<std::string_view, N>& paths) {
    std::vector<engine::AudioClip> clips;
    for (std::string_view path : paths) {
        clips.push_back(Load(path));
    }
    return clips;
}

using Voices = std::array<CharacterSoundSet, 3>;

// A null pointer means not loaded yet.
std::unique_ptr<Voices>& Cache() {
    static std::unique_ptr<Voices> cache;
    return cache;
}

// Fills every slot: clips beyond N are dropped and slots without a clip are emptied, so a monster,
// which has no skill sounds, ends with silent skill slots.
template <std::size_t N>
void Assign(std::array<engine::AudioClip, N>& slots, const std::vector<engine::AudioClip>& clips) {
    for (std::size_t i = 0; i < N; ++i) {
        slots[i] = i < clips.size() ? clips[i] : engine::AudioClip{};
    }
}

} // namespace

const CharacterSoundSet& CharacterSounds::Of(CharacterVoice voice) {
    auto& cache = Cache();
    if (!cache) {
        // Filled aside and moved into the cache last, so an exception on the way leaves the cache
        // empty and the next call starts afresh.
        auto voices = std::make_unique<Voices>();
        CharacterSoundSet& player = (*voices)[static_cast<std::size_t>(CharacterVoice::Player)];
        player.steps = LoadAll(Steps);
        player.swings = LoadAll(Swings);
        player.injured = Load(PlayerHurt);
        player.dead = Load(PlayerDeath);
        CharacterSoundSet& monster = (*voices)[static_cast<std::size_t>(CharacterVoice::Monster)];
        monster.steps = player.steps;
        monster.swings = player.swings;
        monster.injured = Load(MonsterHurt);
        monster.dead = Load(MonsterDeath);
        CharacterSoundSet& boss = (*voices)[static_cast<std::size_t>(CharacterVoice::Boss)];
        // Copied only once the monster's set is complete; the boss differs from it in its skills
        // alone.
        boss = monster;
        boss.skills = LoadAll(BossSkills);
        cache = std::move(voices);
    }
    // The reference is good until Unload; copy the clips to keep them longer.
    return (*cache)[static_cast<std::size_t>(voice)];
}

std::span<const std::string_view> CharacterSounds::Paths() {
    return AllPaths;
}

void CharacterSounds::Unload() {
    Cache().reset();
}

// Monster is the fallback, for an object without a MapObject as well as for every type not named
// here, summons included.
CharacterVoice VoiceOf(const engine::GameObject& character) {
    const auto* map = character.GetComponent<MapObject>();
    if (map == nullptr) {
        return CharacterVoice::Monster;
    }
    switch (map->roguelikeObjectType) {
    case MapObject::RoguelikeObjectType::Player:
        return CharacterVoice::Player;
    case MapObject::RoguelikeObjectType::Boss:
        return CharacterVoice::Boss;
    default:
        return CharacterVoice::Monster;
    }
}

void GiveCharacterSounds(engine::GameObject& character) {
    const CharacterSoundSet& sounds = CharacterSounds::Of(VoiceOf(character));
    if (auto* voice = character.GetComponent<RoguelikeCharacterSoundController>()) {
        Assign(voice->footStep, sounds.steps);
        Assign(voice->attack, sounds.swings);
        Assign(voice->skill, sounds.skills);
        voice->injured = sounds.injured;
        voice->dead = sounds.dead;
    }
    // This goes by the tag, while the voice goes by the MapObject's type.
    if (auto* root = character.GetComponent<RoguelikeCharacterController>();
        root != nullptr && character.CompareTag("Player")) {
        root->walkAudio = sounds.steps;
        // walkAudio can be any length, so failed clips are taken out; the fixed footStep slots
        // above keep them as empty entries.
        std::erase_if(root->walkAudio, [](const engine::AudioClip& clip) { return !clip; });
    }
}

} // namespace vm
