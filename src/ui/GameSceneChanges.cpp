/*
 * Sends each scene change through the loading scene, updating the run in the game manager first
 * where the caller asks for it.
 */
#include "ui/GameSceneChanges.h"

#include "data/GameManager.h"
#include "data/Locale.h"
#include "engine/Engine.h"
#include "engine/Format.h"
#include "foundation/Utils.h"
#include "ui/BattleScene.h"
#include "ui/LoadingSceneController.h"

namespace vm {

void GameSceneChanges::LoadScene(Global::Scene scene, const std::string& message) {
    // The target and its message must be in place before the loading scene is requested.
    LoadingSceneController::nextSceneIndex = scene;
    LoadingSceneController::loadingMessage = message;
    engine::Engine::Current().scenes().LoadScene("LoadingScene");
}

void GameSceneChanges::GoTown(bool keepSave) {
    if (!keepSave) {
        GameManager::Instance().LeaveDungeon();
    }
    LoadScene(Global::Scene::CharacterScene, "");
}

void GameSceneChanges::GoBattleScene(int level, bool needToPrepare) {
    if (needToPrepare) {
        GameManager::Instance().PrepareLevel(level);
    }
    LoadScene(Global::Scene::BattleScene,
              engine::Format("{0} {1}", Locale::DungeonLevel(), level + 1));
}

void GameSceneChanges::SetNextBattleEntry(bool enteredFresh) {
    // The qualifier picks the free function; without it the method would call itself.
    vm::SetNextBattleEntry(enteredFresh);
}

void RegisterSceneChanges() {
    // Static, because Utils is given a pointer to it.
    static GameSceneChanges changes;
    Utils::SetSceneChanges(&changes);
}

} // namespace vm
