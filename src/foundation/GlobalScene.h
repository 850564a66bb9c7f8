#pragma once

namespace vm {

// The scene numbers, as the scenes are registered with the engine.
// STAND-IN until the game's constants table (Global) exists: it becomes Global::Scene there, and
// the uses of GlobalScene move to it.
enum class GlobalScene : int {
    StartScene = 0,
    CharacterScene = 1, // the town
    BattleScene = 2,
    LoadingScene = 3,
};

} // namespace vm
