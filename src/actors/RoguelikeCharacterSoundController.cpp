/*
 * Turns the names of animation events into one-shot sounds on the one audio source that Awake
 * picks. OnAnimationEvent chooses the method, sets with several takes go through Assigned and
 * PlayAnyOf, and every sound ends in PlayOnce, which does nothing without a clip or a source.
 */
#include "actors/RoguelikeCharacterSoundController.h"

#include "engine/AudioSource.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "foundation/ListExtensions.h"

#include <string>

namespace vm {

void RoguelikeCharacterSoundController::Awake() {
    if (gameObject().CompareTag("Player")) {
        // A source assigned beforehand is kept for the player, while other characters have theirs
        // replaced by the scene's.
        if (As.IsNone()) {
            As = GetComponent<engine::AudioSource>();
        }
        return;
    }
    if (engine::GameObject* scene = engine::Find("DungeonManager")) {
        As = scene->GetComponent<engine::AudioSource>();
    }
}

void RoguelikeCharacterSoundController::OnAnimationEvent(std::string_view name) {
    if (name == "Footstep") {
        Footstep();
    } else if (name == "Atk") {
        Atk();
    } else if (name == "Injured") {
        Injured();
    } else if (name == "Dead") {
        Dead();
    } else if (name.size() == 6 && name.substr(0, 5) == "Skill" && name[5] >= '1' &&
               name[5] <= '7') {
        // The test lets through only the digits 1 to 7: "Skill3" gives '3' - '0' = 3, which plays
        // skill[2].
        Skill(name[5] - '0');
    }
}

void RoguelikeCharacterSoundController::PlayOnce(const engine::AudioClip& clip) {
    engine::AudioSource* source = As.Get();
    if (clip && source != nullptr) {
        source->PlayOneShot(clip);
    }
}

void RoguelikeCharacterSoundController::PlayAnyOf(std::vector<engine::AudioClip> clips) {
    if (clips.empty()) {
        // Leaves before anything is drawn from the random stream.
        return;
    }
    // The first of a shuffle is any one of them alike. Which take plays is heard, never
    // counted: it draws from the looks stream, so the rules play the same with sound or without.
    PlayOnce(ListExtensions::RandomItem(clips, engine::LooksRandom::Source()));
}

void RoguelikeCharacterSoundController::Footstep() {
    PlayAnyOf(Assigned(footStep));
}

void RoguelikeCharacterSoundController::Atk() {
    PlayAnyOf(Assigned(attack));
}

void RoguelikeCharacterSoundController::Injured() {
    PlayOnce(injured);
}

void RoguelikeCharacterSoundController::Dead() {
    PlayOnce(dead);
}

void RoguelikeCharacterSoundController::Skill(int n) {
    // Covers direct calls, whose n no event name has limited.
    if (n >= 1 && n <= static_cast<int>(skill.size())) {
        PlayOnce(skill[static_cast<std::size_t>(n - 1)]);
    }
}

} // namespace vm
