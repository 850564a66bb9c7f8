#pragma once

#include "actors/CharacterSeams.h"
#include "dungeon/MapObjectController.h"
#include "dungeon/MapSeams.h"
#include "engine/AudioClip.h"
#include "engine/PromiseTimer.h"

#include <string_view>
#include <vector>

namespace engine {
class AudioSource;
}

namespace vm {

class IRunLedger;
class PathNode;
class RoguelikeAbilityController;
class RoguelikeAttackController;
class RoguelikeMovementController;
class RoguelikeStatusController;
struct Treasure;

// The root of every character on the grid: its turn hooks, death and revival, the turns it has
// lived and lain dead, the reward for a kill, and the status flags.
class RoguelikeCharacterController : public MapObjectController,
                                     public ICharacterRoot,
                                     public ICharacterState {
public:
    // Its Update only advances promiseTimer, so it sleeps while that waits for nothing.
    RoguelikeCharacterController() {
        UpdateOnlyAdvances<RoguelikeCharacterController>(promiseTimer);
    }
    enum class CharacterMode { Peace = 0, Battle = 1 };

    engine::Handle<RoguelikeMovementController> movementController;
    engine::Handle<RoguelikeAbilityController> abilityController;
    engine::Handle<RoguelikeAttackController> attackController;
    engine::Handle<RoguelikeStatusController> statusController;
    engine::PromiseTimer promiseTimer;
    CharacterMode mode = CharacterMode::Peace;
    int TurnsAfterDead = 0;
    int TunrsAlive = 0;
    // The footsteps the walking clips ask for (FootR, FootL), played on `audioSource`, the
    // character's own source (found when first needed).
    std::vector<engine::AudioClip> walkAudio;
    engine::Handle<engine::AudioSource> audioSource;
    // Where a kill's gold goes and the player's death is saved; none outside a run.
    IRunLedger* runLedger = nullptr;

    void Awake() override;
    void Update() override;

    bool invisible() const;
    bool skipAttack() const override;
    bool skipMove() const override;
    bool IsDead() const override { return MapObjectController::IsDead(); }

    engine::Promise<void> Dead(bool fromReload) override;
    engine::Promise<void> StartTurn() override;
    engine::Promise<void> EndTurn() override;
    // How long after a revival the rising starts.
    static constexpr float ReviveDelaySeconds = 0.3f;
    engine::Promise<void> Revive();
    void OverallSetup();
    // On the player: the gold and experience of a kill; true when it raised the level.
    bool GetTreasure(const Treasure& treasure);
    int DistanceBetween(const PathNode& otherPathNode) const override;
    bool IsChanneling() const;
    // A random step of `walkAudio`, once.
    void FootR();
    void FootL();
    void OnAnimationEvent(std::string_view name) override;

    // Whether a character thinks while it channels. It does not: the channelled skill is its
    // act until the cast, and a plan made meanwhile would be thrown away.
    static constexpr bool ThinksWhileChanneling = false;

private:
    // The player's reward for this character's death, the level-up effect included.
    void GrantKillReward(const Treasure& treasure);
};

} // namespace vm
