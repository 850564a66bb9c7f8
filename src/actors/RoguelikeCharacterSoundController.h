#pragma once

#include "engine/AudioClip.h"
#include "engine/Component.h"
#include "engine/Object.h"

#include <array>
#include <string_view>
#include <vector>

namespace engine {
class AudioSource;
}

namespace vm {

// The sounds a character's animation clips ask for by event. Everyone but the player plays on
// the battle scene's source (the object "DungeonManager"), so that a crowd of monsters shares
// one mixer voice group; a clip left unassigned plays nothing.
class RoguelikeCharacterSoundController : public engine::Component {
public:
    RoguelikeCharacterSoundController() { SkipFrameHooks(); }

    std::array<engine::AudioClip, 7> skill; // skill1 to skill7
    engine::AudioClip dead;
    engine::AudioClip injured;
    std::array<engine::AudioClip, 4> footStep;
    std::array<engine::AudioClip, 5> attack;
    engine::Handle<engine::AudioSource> As;

    void Awake() override;
    void OnAnimationEvent(std::string_view name) override;

    void Footstep();
    void Atk();
    void Injured();
    void Dead();
    // n from 1 to 7.
    void Skill(int n);

    // The assigned clips of a set, shuffled when there are two or more; the first is played.
    template <std::size_t N>
    static std::vector<engine::AudioClip> Assigned(const std::array<engine::AudioClip, N>& clips) {
        std::vector<engine::AudioClip> list;
        for (const auto& c : clips) {
            if (c) {
                list.push_back(c);
            }
        }
        return list;
    }

private:
    void PlayOnce(const engine::AudioClip& clip);
    void PlayAnyOf(std::vector<engine::AudioClip> clips);
};

} // namespace vm
