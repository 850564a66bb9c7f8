#pragma once

#include "foundation/ISceneChanges.h"

namespace vm {

// The game's scene changes: through the loading scene, with the game manager ending the run
// on the way to town and preparing the level on the way into battle.
class GameSceneChanges final : public ISceneChanges {
public:
    void LoadScene(Global::Scene scene, const std::string& message) override;
    void GoTown(bool keepSave) override;
    void GoBattleScene(int level, bool needToPrepare) override;
    void SetNextBattleEntry(bool enteredFresh) override;
};

// Makes the game's scene changes the ones `Utils` forwards to. The scenes' registration does
// it; a program that registers scenes of its own calls it too.
void RegisterSceneChanges();

} // namespace vm
