#pragma once

// The battle played without a window, for tests and tools: builds the battle scene of a run
// with the game's own builder (the HUD and windows included), feeds it the player's actions
// through the same paths the keys and clicks take, runs the clock until each turn has settled
// (a turn that does not settle within a limit of game time is reported as a stall), and reads
// back what stands where.

#include "battle/DungeonManager.h"
#include "dungeon/GridIndex.h"
#include "engine/GameObject.h"
#include "ui/BattleScene.h"

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Engine;
}

namespace vm {

class HeadlessDriver {
public:
    using MoveDirection = DungeonManager::MoveDirection;

    // One action of the player.
    struct Action {
        enum class Kind { Step, Attack, Skill, Skip, Wait, Die, Revive };
        Kind kind = Kind::Skip;
        MoveDirection direction = MoveDirection::NONE;
        GridIndex tile;
        // Of Skill: the menu place, 1 to 5 as the keys count.
        int slot = 1;

        static Action Step(MoveDirection direction) { return {Kind::Step, direction, {}, 1}; }
        // A click on the tile: the default attack, or an interaction.
        static Action Attack(GridIndex tile) {
            return {Kind::Attack, MoveDirection::NONE, tile, 1};
        }
        // The skill of menu place `slot`, aimed at `tile` (unused by a skill on oneself).
        static Action Skill(int slot, GridIndex tile) {
            return {Kind::Skill, MoveDirection::NONE, tile, slot};
        }
        static Action Skip() { return {}; }
        // The next-level window's Wait, on the exit tile.
        static Action Wait() { return {Kind::Wait, MoveDirection::NONE, {}, 1}; }
        // A blow that leaves the player at 0 HP, and the death window's advert revive.
        static Action Die() { return {Kind::Die, MoveDirection::NONE, {}, 1}; }
        static Action Revive() { return {Kind::Revive, MoveDirection::NONE, {}, 1}; }

        // "step UP_LEFT", "attack 3,4", "skill 2 3,4", "skip", "wait", "die", "revive"; anything
        // else is
        // std::invalid_argument naming the text.
        static Action Parse(std::string_view text);
        // Actions separated by ';'.
        static std::vector<Action> ParseList(std::string_view text);
    };

    // Tiles from one to the other, a diagonal step counting as one.
    static int Distance(GridIndex a, GridIndex b);
    // The step from `from` toward `to`: a tile along each axis on which they differ.
    static MoveDirection DirectionToward(GridIndex from, GridIndex to);

    struct Result {
        // The input is the player's again (or the player is dead, or at the exit's window).
        bool settled = false;
        // The clock ran to the limit and the input did not come back.
        bool stalled = false;
        // A new player turn opened.
        bool turnEnded = false;
        // Game time the action took.
        float seconds = 0;
        // Why it did not settle, or why the action could not be given.
        std::string error;
    };

    struct Character {
        std::string name;
        GridIndex tile;
        int hp = 0;
        bool dead = false;
        bool operator==(const Character&) const = default;
    };

    struct State {
        // The run's dungeon level, from 0.
        int level = 0;
        GridIndex player;
        int hp = 0, mp = 0, maxHp = 0, maxMp = 0;
        int turns = 0;
        bool ready = false;
        bool dead = false;
        bool atExit = false;
        // Advert revives used in this run.
        int adRevived = 0;
        std::vector<Character> enemies;
        std::vector<Character> mapObjects;
    };

    struct Options {
        float frameSeconds = 1.0f / 60.0f;
        // Game time one action may take before it counts as a stall.
        float settleLimitSeconds = 30;
        // Run after each frame the driver plays: what lasts less than a turn is seen there.
        std::function<void()> onFrame;
    };

    // The scene's options need the database and the theme.
    HeadlessDriver(engine::Engine& engine, BattleSceneOptions scene, Options options);
    HeadlessDriver(engine::Engine& engine, BattleSceneOptions scene)
        : HeadlessDriver(engine, std::move(scene), Options{}) {}

    // Builds the battle scene of `run` and its level, and settles the first turn (the automatic
    // step of a level entered fresh). `run` must outlive the scene.
    Result Load(DungeonData& run, bool enteredFresh);
    // The same, and the scene keeps the run alive until it is gone: the game may end the run
    // (a death settled, a return to town) while the scene still plays its last frame.
    Result Load(std::shared_ptr<DungeonData> run, bool enteredFresh);
    Result Do(const Action& action);
    // Runs the clock until the input is the player's again.
    Result Settle();
    // Runs the clock for `seconds` with no input.
    void Idle(float seconds);
    // The settlement window's OK, as the player gives it: the run's gold is banked and the
    // game goes where the settlement leads. False when no settlement is open.
    bool ConfirmSettlement();
    State Read() const;

    DungeonManager& manager() const;

private:
    Result Built(BattleScene& scene);
    bool Settled() const;

    engine::Engine& engine_;
    BattleSceneOptions scene_;
    Options options_;
};

void to_json(nlohmann::json& j, const HeadlessDriver::Character& character);
void to_json(nlohmann::json& j, const HeadlessDriver::State& state);
void to_json(nlohmann::json& j, const HeadlessDriver::Result& result);

} // namespace vm
