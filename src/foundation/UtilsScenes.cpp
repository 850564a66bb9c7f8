/*
 * Scene changes and object creation on top of the engine. LoadScene leaves the target scene and
 * its message in static fields of LoadingSceneController and then opens the scene named
 * LoadingScene; GoTown and GoBattleScene update the game state first where their flag calls for
 * it. The Instantiate functions pass straight on to the engine.
 */
#include "data/GameManager.h"
#include "data/Locale.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Format.h"
#include "foundation/Utils.h"
#include "ui/LoadingSceneController.h"

namespace vm {

void Utils::LoadScene(Global::Scene scene, const std::string& message) {
    LoadingSceneController::nextSceneIndex = scene;
    LoadingSceneController::loadingMessage = message;
    engine::Engine::Current().scenes().LoadScene("LoadingScene");
}

void Utils::GoTown(bool keepSave) {
    if (!keepSave) {
        GameManager::Instance().LeaveDungeon();
    }
    LoadScene(Global::Scene::CharacterScene, "");
}

void Utils::GoBattleScene(int level, bool needToPrepare) {
    if (needToPrepare) {
        GameManager::Instance().PrepareLevel(level);
    }
    // The level counts from 0 but is shown from 1, so level 0 reads as 1.
    LoadScene(Global::Scene::BattleScene,
              engine::Format("{0} {1}", Locale::DungeonLevel(), level + 1));
}

engine::GameObject& Utils::Instantiate(std::string_view path, engine::Transform* parent) {
    return engine::Instantiate(path, parent);
}

engine::GameObject& Utils::Instantiate(std::string_view path, engine::Transform* parent,
                                       engine::Vector3 position) {
    engine::GameObject& object = engine::Instantiate(path, parent);
    object.transform().SetPosition(position);
    return object;
}

template <>
engine::AudioClip Utils::Instantiate<engine::AudioClip>(std::string_view path) {
    return engine::AudioClip::Load(path);
}

} // namespace vm
