/*
 * Registers the battle scene with the engine, builds its objects for a run and starts the level.
 * Loading the scene runs the registered callback, which takes the run from the game manager and
 * has the objects created and wired to one another. Start then generates the level, gives the
 * player its ledger and puts the camera over the player. Whether the level is entered fresh
 * travels from SetNextBattleEntry through a shared flag to the build, and from there through the
 * scene to the level's generation.
 */
#include "battle/BattleScene.h"

#include "actors/CharacterTemplates.h"
#include "actors/CombatSeams.h"
#include "actors/RoguelikeCharacterController.h"
#include "battle/BattleStandIns.h"
#include "battle/DungeonManager.h"
#include "data/DataManager.h"
#include "data/GameManager.h"
#include "dungeon/DungeonData.h"
#include "dungeon/MapTemplates.h"
#include "dungeon/RoguelikeMapController.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "foundation/Global.h"
#include "foundation/Looks.h"

#include <stdexcept>

namespace vm {

namespace {

// False at first, so a scene loaded without a call of SetNextBattleEntry resumes its level.
bool& NextEntryFresh() {
    static bool fresh = false;
    return fresh;
}

// The run's gold and its save, kept by the game manager: the player's kills earn into it and the
// player's death saves it.
class GameManagerLedger final : public IRunLedger {
public:
    void DungeonEarnGold(int gold) override {
        GameManager::Instance().DungeonEarnGold(static_cast<float>(gold));
    }
    // The caller gets neither a result nor a std::exception, so it carries on the same way whether
    // or not the save worked.
    void Save() override {
        try {
            GameManager::Instance().Save();
        } catch (const std::exception& e) {
            // The run stays as it was last saved; the death menu still opens.
            engine::Debug::LogError(std::string("The run could not be saved: ") + e.what());
        }
    }
};

// Static, because the player's controller keeps the address: the ledger must outlive any one
// scene.
IRunLedger& Ledger() {
    static GameManagerLedger ledger;
    return ledger;
}

} // namespace

// Looked up by name at each call, so no pointer to a scene that has been replaced is kept; null
// when the battle scene is not loaded.
BattleScene* BattleScene::Current() {
    engine::GameObject* object = engine::Find(ObjectName);
    return object != nullptr ? object->GetComponent<BattleScene>() : nullptr;
}

engine::GameObject* BattleScene::player() const {
    DungeonManager* manager = dungeonManager();
    return manager != nullptr ? manager->player() : nullptr;
}

RoguelikeMapController* BattleScene::map() const {
    DungeonManager* manager = dungeonManager();
    return manager != nullptr ? manager->mapController.Get() : nullptr;
}

void BattleScene::Start() {
    DungeonManager* manager = dungeonManager();
    if (manager == nullptr || run_ == nullptr || built_) {
        return;
    }
    // Set before the level is generated, so a second call stops at the check above even if
    // GenerateLevel threw.
    built_ = true;
    manager->GenerateLevel(*run_, enteredFresh_);
    if (engine::GameObject* p = manager->player()) {
        if (auto* controller = p->GetComponent<RoguelikeCharacterController>()) {
            controller->runLedger = &Ledger();
        }
    }
    manager->CheckPlayerNearBy();
    // The same offset as BattleCamera uses: a player at (3, 0, 5) puts the camera at (3, Height,
    // 5).
    if (engine::Camera* cam = camera(); cam != nullptr && manager->player() != nullptr) {
        cam->transform().SetPosition(manager->player()->transform().position() +
                                     engine::Vector3{0, standin::BattleCamera::Height, 0});
    }
}

void RegisterBattleTemplates(engine::Engine& engine, const BattleSceneOptions& options) {
    RegisterMapTemplates(engine.templates());
    CharacterParts parts;
    parts.database = options.database;
    parts.animated = options.animated;
    parts.skillClasses = &standin::SkillClasses();
    parts.statusClasses = &standin::StatusClasses();
    RegisterCharacterTemplates(engine.templates(), parts);
    if (options.database != nullptr) {
        standin::RegisterStandInTemplates(engine.templates(), *options.database, parts);
    }
    Looks::RegisterTemplates(engine.templates());
}

// Throws before anything is created when there is no database. The scene keeps the address of
// `run`, so the caller must keep the run alive as long as the scene; RegisterBattleScene does this
// with KeepRun.
BattleScene& BuildBattleScene(engine::Engine& engine, const BattleSceneOptions& options,
                              DungeonData& run, bool enteredFresh) {
    if (options.database == nullptr) {
        throw std::invalid_argument("The battle scene needs the game database");
    }
    engine::Engine::BuildScope scope(engine);

    engine::GameObject& managerObject = engine.CreateObject(DungeonManager::ObjectName);
    auto& manager = managerObject.AddComponent<DungeonManager>();
    manager.database = options.database;
    manager.purchases = options.purchases;
    manager.onEscape = options.quit;

    engine::GameObject& gridObject = engine.CreateObject(RoguelikeMapController::ObjectName);
    gridObject.isStatic = true;
    manager.mapController = gridObject.AddComponent<RoguelikeMapController>();
    manager.characterContainer = &engine.CreateObject("CharacterContainer");

    engine::GameObject& cameraObject = engine.CreateObject("Camera");
    cameraObject.tag = "MainCamera";
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    // The starting zoom; the wheel later moves it between 4 and 30.
    camera.orthographicSize = 9;
    cameraObject.AddComponent<standin::BattleCamera>().dungeonManager = manager;

    // GuiPart finds the HUD by this name, so the two must stay the same.
    engine::ui::RectTransform& gui = engine::ui::CreateElement("GUI", nullptr);
    gui.gameObject().AddComponent<engine::ui::Canvas>();

    engine::GameObject& sceneObject = engine.CreateObject(BattleScene::ObjectName);
    auto& scene = sceneObject.AddComponent<BattleScene>();
    scene.dungeonManager_ = manager;
    scene.camera_ = camera;
    scene.hudRoot_ = &gui.gameObject();
    scene.run_ = &run;
    scene.enteredFresh_ = enteredFresh;

    standin::AddStatusLine(engine, sceneObject, manager, gui.gameObject(), options.uiScale,
                           options.database, run);
    return scene;
}

// Call it before the scene is loaded; the value counts for one build.
void SetNextBattleEntry(bool enteredFresh) {
    NextEntryFresh() = enteredFresh;
}

void RegisterBattleScene(engine::Engine& engine, const BattleSceneOptions& options) {
    RegisterBattleTemplates(engine, options);
    // The options are copied into the callback, but the database is copied as a pointer and must
    // live as long as the scene can be loaded.
    engine.scenes().Register(BattleScene::SceneName, static_cast<int>(Global::Scene::BattleScene),
                             [options](engine::Engine& e) {
                                 GameManager& game = GameManager::Instance();
                                 if (!game.dungeonData) {
                                     throw std::logic_error("The battle scene needs a run");
                                 }
                                 // The flag is cleared after the build has returned, so a build
                                 // that throws leaves it as it was for the next attempt.
                                 BuildBattleScene(e, options, *game.dungeonData, NextEntryFresh())
                                     .KeepRun(game.dungeonData);
                                 // A reload of the scene without a new preparation resumes the
                                 // level.
                                 NextEntryFresh() = false;
                             });
}

} // namespace vm
