#pragma once

// How the game changes scene. The scenes are built above every folder that asks for a change
// (the turn loop ending a level, the developer menu, the town), so the one way to change scene
// is registered at start-up through `Utils::SetSceneChanges`, and `Utils` forwards to it.

#include "foundation/Global.h"

#include <string>

namespace vm {

class ISceneChanges {
public:
    virtual ~ISceneChanges() = default;
    // Every change of scene but the first goes through the loading scene: it is told the scene
    // and the message to show, and loaded by a plain load.
    virtual void LoadScene(Global::Scene scene, const std::string& message) = 0;
    // Back to town: unless keepSave, the run ends first (deleted and saved as none).
    virtual void GoTown(bool keepSave) = 0;
    // Into the battle scene for the 0-based level, preparing it first when asked.
    virtual void GoBattleScene(int level, bool needToPrepare) = 0;
    // How the next load of the battle scene enters its level: fresh (just prepared, so the
    // player takes the automatic first step) or resumed from the saved run (nobody moves).
    virtual void SetNextBattleEntry(bool enteredFresh) = 0;
};

} // namespace vm
