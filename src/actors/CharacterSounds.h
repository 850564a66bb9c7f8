#pragma once

#include "engine/AudioClip.h"

#include <span>
#include <string_view>
#include <vector>

namespace engine {
class GameObject;
}

namespace vm {

// Whose sounds a character makes.
enum class CharacterVoice { Player, Monster, Boss };

// The sounds of one voice, from the game's synthesised set: its steps, its swings, the cry of
// a blow taken and of its death, and a boss's seven moves.
struct CharacterSoundSet {
    std::vector<engine::AudioClip> steps;
    std::vector<engine::AudioClip> swings;
    engine::AudioClip injured;
    engine::AudioClip dead;
    std::vector<engine::AudioClip> skills;
};

// The characters' sounds, loaded on first use; a sound that is missing is logged with its
// path and plays as nothing, so a missing sound never stops a step or a blow.
class CharacterSounds {
public:
    static const CharacterSoundSet& Of(CharacterVoice voice);
    // Every path the voices play.
    static std::span<const std::string_view> Paths();
    // Forgets the loaded clips (the audio output changed).
    static void Unload();
};

// The voice of a character by its kind: the player's own, a boss's, or a monster's (the
// player's summons too).
CharacterVoice VoiceOf(const engine::GameObject& character);

// Gives a character's sound controller the clips of its voice and, on the player, the walk
// sounds its steps play.
void GiveCharacterSounds(engine::GameObject& character);

} // namespace vm
