/*
 * Registers a builder for each of the four scenes; the engine gets the name, the number and a
 * function that fills the scene when it is loaded. The start, town and loading scenes begin with
 * SceneCanvas, which makes the audio object, the camera and the "GUI" canvas, and then put their
 * windows on that canvas. The battle scene has a builder of its own, so only the audio is made
 * here beforehand and its canvas is looked up by name afterwards.
 */
#include "ui/GameScenes.h"

#include "devtools/DebugTools.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "foundation/AudioController.h"
#include "foundation/Global.h"
#include "services/AdManager.h"
#include "services/BannerAds.h"
#include "services/LocalServicesDriver.h"
#include "services/LogManager.h"
#include "ui/BattleScene.h"
#include "ui/CharacterSceneController.h"
#include "ui/GameSceneChanges.h"
#include "ui/LoadingSceneController.h"
#include "ui/SaveFailedNotice.h"
#include "ui/StartSceneController.h"

namespace vm {

namespace {

// Every scene puts the saved volumes on the mixer's music and effect groups before anything in
// it plays, so a sound meant for the effect volume never falls through to the master.
void SceneAudio(engine::Engine& engine) {
    engine.CreateObject("Audio").AddComponent<AudioController>();
}

} // namespace

// The audio object comes first, ahead of anything a scene builds on the returned canvas. Call it
// once per scene: each call creates another audio object, camera and canvas.
engine::ui::RectTransform& SceneCanvas(engine::Engine& engine) {
    SceneAudio(engine);
    engine::GameObject& camera = engine.CreateObject("Main Camera");
    camera.tag = "MainCamera";
    camera.AddComponent<engine::Camera>().backgroundColor = {0.07f, 0.08f, 0.09f, 1};
    auto& canvas = engine::ui::CreateElement("GUI", nullptr);
    canvas.gameObject().AddComponent<engine::ui::Canvas>();
    return canvas;
}

void RegisterGameScenes(engine::Engine& engine,
                        const std::shared_ptr<const engine::ui::Theme>& theme) {
    // Done before any scene is registered, so that a scene asking `Utils` for a change already
    // finds the game's own.
    RegisterSceneChanges();
    auto& scenes = engine.scenes();
    // Each builder captures the shared pointer by value, so the theme lives as long as the
    // registration, however early the caller drops its own pointer.
    scenes.Register("StartScene", static_cast<int>(Global::Scene::StartScene),
                    [theme](engine::Engine& e) {
                        // The analytics service starts with the start scene.
                        AnalyticsInit::Start();
                        auto& canvas = SceneCanvas(e);
                        StartSceneController::Build(canvas, *theme);
                        LocalServicesDriver::Build(canvas, *theme);
                        canvas.gameObject().AddComponent<BannerAds>();
                        DebugTools::Build(canvas);
                        // Built last, to lie over the other windows of this canvas.
                        SaveFailedNotice::Build(canvas, *theme);
                    });
    scenes.Register("CharacterScene", static_cast<int>(Global::Scene::CharacterScene),
                    [theme](engine::Engine& e) {
                        auto& canvas = SceneCanvas(e);
                        CharacterSceneController::Build(canvas, *theme, &AdManager::Instance());
                        LocalServicesDriver::Build(canvas, *theme);
                        canvas.gameObject().AddComponent<BannerAds>();
                        DebugTools::Build(canvas);
                        SaveFailedNotice::Build(canvas, *theme);
                    });
    scenes.Register(BattleScene::SceneName, static_cast<int>(Global::Scene::BattleScene),
                    [theme](engine::Engine& e) {
                        // SceneCanvas is not used here, as it would add a second camera and "GUI"
                        // beside those of the battle scene.
                        SceneAudio(e);
                        BattleSceneOptions options;
                        // The options hold a plain pointer; the captured shared pointer is what
                        // keeps the theme alive behind it.
                        options.theme = theme.get();
                        BuildActiveBattleScene(e, options);
                        // Over the HUD, so that a failed save is seen whatever is open.
                        engine::GameObject* gui = e.Find("GUI");
                        auto* canvas =
                            gui ? gui->GetComponent<engine::ui::RectTransform>() : nullptr;
                        // Without a "GUI" object that has a RectTransform the scene still runs,
                        // only without the notice.
                        if (canvas != nullptr) {
                            SaveFailedNotice::Build(*canvas, *theme);
                        }
                    });
    scenes.Register(
        "LoadingScene", static_cast<int>(Global::Scene::LoadingScene),
        [theme](engine::Engine& e) { LoadingSceneController::Build(SceneCanvas(e), *theme); });
}

} // namespace vm
