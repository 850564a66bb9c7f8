#pragma once

#include "engine/Audio.h"

#include <span>
#include <string_view>

namespace vm {

// The game's fixed sounds: weapon hits, potions, chests. The clips are loaded on first use; a
// clip whose sound is missing is logged with its path and plays as nothing, so a missing sound
// never stops a hit or a potion.
class AudioManager {
public:
    // One table of clips by resource path.
    struct ClipTable {
        std::string_view name;
        std::span<const std::string_view> paths;
    };
    // Every table, with every path the game plays from them.
    static std::span<const ClipTable> Tables();

    // A clip of the table at random.
    static engine::AudioClip GetWeaponPunchAudio();
    static engine::AudioClip GetWeaponCutAudio();
    static engine::AudioClip GetWeaponBowAudio();
    static engine::AudioClip GetHPPotionAudio();
    static engine::AudioClip GetManaPotionAudio();
    static engine::AudioClip GetRockHitAudio();
    static engine::AudioClip GetChestOpening();
    // The table's one clip.
    static engine::AudioClip GetLearSkillAudio();
    static engine::AudioClip GetEquipAudio();

    // Forgets the loaded clips, so that the next use loads them again from the audio output
    // installed then.
    static void Unload();
};

} // namespace vm
