/*
 * Puts a dungeon run on screen: registers the templates, creates the turn loop, map, camera and
 * scene objects, and wires the HUD and windows to the turn loop. BuildActiveBattleScene starts
 * from the game manager's current run and calls BuildBattleScene, which calls AttachGameParts; the
 * level itself is generated later, in BattleScene::Start. Callbacks into the turn loop and the
 * windows hold handles and look the target up when called, so they do nothing once it is gone. A
 * one-shot flag, set before the scene change, tells a new entry from a resumed level.
 */
#include "ui/BattleScene.h"

#include "actors/CharacterPresentation.h"
#include "actors/CharacterTemplates.h"
#include "actors/CombatSeams.h"
#include "actors/RoguelikeAbilityController.h"
#include "actors/RoguelikeCameraController.h"
#include "actors/RoguelikeCharacterController.h"
#include "actors/RoguelikeInventoryController.h"
#include "battle/BattleUIController.h"
#include "battle/DungeonManager.h"
#include "battle/MiniMap.h"
#include "data/DataManager.h"
#include "data/GameManager.h"
#include "data/PlayerData.h"
#include "devtools/DebugTools.h"
#include "dungeon/DungeonData.h"
#include "dungeon/MapObject.h"
#include "dungeon/MapSeams.h"
#include "dungeon/MapTemplates.h"
#include "dungeon/PathNode.h"
#include "dungeon/RoguelikeMapController.h"
#include "effects/BreakableTemplates.h"
#include "effects/ProjectileTemplates.h"
#include "effects/SlowmotionController.h"
#include "engine/AudioSource.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slots.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Window.h"
#include "foundation/AudioController.h"
#include "foundation/Global.h"
#include "foundation/KeyTable.h"
#include "foundation/Looks.h"
#include "foundation/Utils.h"
#include "services/AdManager.h"
#include "services/BannerAds.h"
#include "services/LocalServicesDriver.h"
#include "skills/BossStrikeSkills.h"
#include "skills/SkillClasses.h"
#include "ui/ChangeSkillController.h"
#include "ui/DieMenuController.h"
#include "ui/DropsController.h"
#include "ui/EquipSlot.h"
#include "ui/ExitController.h"
#include "ui/GameSettingsController.h"
#include "ui/IAPWindowController.h"
#include "ui/InventoryController.h"
#include "ui/ItemHandlers.h"
#include "ui/LeaveDungeonTutorial.h"
#include "ui/NextLevelController.h"
#include "ui/PickSkillController.h"
#include "ui/SettlementController.h"
#include "ui/StatsDetailController.h"
#include "ui/UseItemController.h"

#include <stdexcept>

namespace vm {

namespace {

// One flag for the whole process, returned by reference so that SetNextBattleEntry can write it
// and BuildActiveBattleScene can read and clear it. It starts false, which means resuming.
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
    void Save() override {
        try {
            GameManager::Instance().SaveAtDeath();
        } catch (const std::exception& e) {
            // The run stays as it was last saved; the death menu still opens.
            engine::Debug::LogError(std::string("The run could not be saved: ") + e.what());
        }
    }
};

// The ledger is static because the player's controller keeps a bare pointer to it; it has no state
// of its own and serves one scene after another.
IRunLedger& Ledger() {
    static GameManagerLedger ledger;
    return ledger;
}

} // namespace

// Looks the scene up by object name on each call and keeps nothing, so callers have to expect null
// when no battle scene is present.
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

// Needs the manager and the run that BuildBattleScene stores on the scene, and does its work once
// however often it is called.
void BattleScene::Start() {
    DungeonManager* manager = dungeonManager();
    if (manager == nullptr || run_ == nullptr || built_) {
        return;
    }
    built_ = true;
    manager->PreLoadResources();
    manager->ConfigMiniMap(*run_);
    manager->GenerateLevel(*run_, enteredFresh_);
    // The player is read only after GenerateLevel, and the ledger is put in place before the first
    // look at the surroundings, so it is there for whatever the hero does from then on.
    engine::GameObject* hero = manager->player();
    if (hero != nullptr) {
        if (auto* controller = hero->GetComponent<RoguelikeCharacterController>()) {
            controller->runLedger = &Ledger();
        }
    }
    manager->CheckPlayerNearBy();
    // The sheet was built together with the HUD, before the level was generated, so it gets its
    // player data here.
    if (StatsDetailController* sheet = sheet_.Get()) {
        sheet->playerData = manager->playerData();
    }
    manager->CheckNearLoot();
}

void BattleScene::Update() {
    StatsDetailController* sheet = sheet_.Get();
    if (sheet == nullptr) {
        return;
    }
    // A window in front keeps its keys.
    for (const engine::ui::Window* window :
         engine::ui::UiSystem::Of(gameObject().engine()).OpenWindows()) {
        // The sheet is left out of this check so that its own key can close it again. Any other
        // modal window blocks both keys below, the mini map's included.
        if (window->modal && window != sheet->window) {
            return;
        }
    }
    if (engine::Input::GetKeyDown(Keys::CharacterSheet)) {
        if (sheet->window->IsOpen()) {
            sheet->Hide();
        } else {
            sheet->Show();
        }
    }
    if (engine::Input::GetKeyDown(Keys::MiniMap)) {
        GameManager& game = GameManager::Instance();
        // The setting in the game manager is flipped first and the object then follows it, so the
        // choice is kept even when there is no mini map object to switch.
        game.SetMiniMapOn(!game.miniMapOn());
        if (DungeonManager* manager = dungeonManager(); manager != nullptr && manager->miniMap) {
            manager->miniMap->gameObject().SetActive(game.miniMapOn());
        }
    }
}

// Must run before the scene is built, since objects are made from these templates by path. The
// theme is checked first, so a call without one registers nothing.
void RegisterBattleTemplates(engine::Engine& engine, const BattleSceneOptions& options) {
    if (options.theme == nullptr) {
        throw std::invalid_argument("The battle scene's templates need the game's theme");
    }
    RegisterMapTemplates(engine.templates());
    CharacterParts parts;
    parts.database = options.database;
    // Characters find their skill and status classes through these registries, and the breakable
    // templates are given the same parts.
    parts.skillClasses = &SkillClassRegistry();
    parts.statusClasses = &StatusClassRegistry();
    RegisterCharacterTemplates(engine.templates(), parts);
    RegisterBreakableTemplates(engine.templates(), parts);
    RegisterProjectileTemplates(engine.templates());
    RegisterBossSkillTemplates(engine.templates());
    Looks::RegisterTemplates(engine.templates());
    RegisterMiniMapTemplates(engine.templates());
    BattleUIController::RegisterTemplates(*options.theme);
    LeaveDungeonTutorial::RegisterTemplate(engine.templates(), *options.theme);
}

namespace {

// A new run of the job on the checkpoint floor, after the failed one is settled.
void StartAgain(DataManager::Job job) {
    GameManager& game = GameManager::Instance();
    // A best level below 2 starts over at floor 0, and anything higher is used as it is: 1 gives
    // 0, while 5 gives 5.
    const int floor = game.maxDungeonLevel() < 2 ? 0 : game.maxDungeonLevel();
    game.NewDungeon(job, floor);
    // The flag has to be set before the scene change, because building the scene reads it and then
    // clears it.
    SetNextBattleEntry(true);
    Utils::GoBattleScene(floor, true);
}

} // namespace

// Expects a manager whose database is already set, since the member callbacks below copy that
// pointer. The theme is kept by address in those callbacks too, so it has to outlive the manager.
void AttachGameParts(BattleScene& scene, DungeonManager& manager, DungeonData& run,
                     const engine::ui::Theme& theme) {
    BattleUIController& hud = BattleUIController::Attach(
        {.theme = &theme, .dungeonManager = &manager, .dungeonLevel = run.dungeonLevel});
    scene.hud_ = hud;
    scene.hudRoot_ = &hud.gameObject();
    auto& gui = *hud.GetComponent<engine::ui::RectTransform>();
    hud.gameManager = &GameManager::Instance();
    // Copied into the callbacks below in place of a reference, because a window may still call
    // after the turn loop is destroyed.
    engine::Handle<DungeonManager> turnLoop(manager);
    hud.selectSkill = [turnLoop](SkillData& data) {
        DungeonManager* dm = turnLoop.Get();
        auto* ability = dm != nullptr && dm->player() != nullptr
                            ? dm->player()->GetComponent<RoguelikeAbilityController>()
                            : nullptr;
        if (ability == nullptr) {
            return;
        }
        for (const auto& skill : ability->GetUserSkills()) {
            // The HUD passes a plain reference while SelectSkill takes the shared pointer, so the
            // skill is found by address among the player's own. A skill the player no longer has
            // matches nothing and is ignored.
            if (skill.get() == &data) {
                // A selection that fails ends here without a message, as the HUD has nothing to
                // wait for.
                dm->SelectSkill(skill).Catch([](const std::exception_ptr&) {});
            }
        }
    };
    hud.goTown = [turnLoop] {
        if (DungeonManager* dm = turnLoop.Get()) {
            dm->GoTown();
        }
    };

    MiniMap& miniMap = MiniMap::Create(gui);
    manager.miniMap = miniMap;

    auto& settings = GameSettingsController::Build(gui, theme, true);
    settings.miniMap = &miniMap.gameObject();
    engine::Handle<BattleUIController> hudHandle(hud);
    engine::Handle<GameSettingsController> settingsHandle(settings);
    // The settings window is closed before the HUD is asked to quit, so it is not left in front of
    // what follows.
    settings.onQuit = [hudHandle, settingsHandle] {
        if (auto* s = settingsHandle.Get()) {
            s->Hide();
        }
        if (auto* h = hudHandle.Get()) {
            h->QuitGame();
        }
    };
    hud.UseSettingsWindow(*settings.window, [settingsHandle] {
        if (auto* s = settingsHandle.Get()) {
            s->Show();
        }
    });
    manager.onEscape = [hudHandle] {
        if (auto* h = hudHandle.Get()) {
            h->ShowSettings();
        }
    };

    auto& loot = DropsController::Build(gui, theme);
    loot.pickItem = [turnLoop](const std::shared_ptr<ItemData>& item) {
        DungeonManager* dm = turnLoop.Get();
        // With the turn loop gone the answer is false, the same as for an item that PickItem
        // refuses.
        return dm != nullptr && dm->PickItem(item);
    };
    manager.dropsController = loot;

    // The item window decomposes in a run; potions, scrolls, books and maps work on this turn
    // loop while the scene lasts.
    auto& itemWindow = UseItemController::Build(gui, theme, &AdManager::Instance());
    itemWindow.dungeonManager = manager;
    itemWindow.actionForSell = false;
    InstallItemHandlers(&manager);

    auto& settlement = SettlementController::Build(gui, theme);
    manager.settlementWindow = settlement;

    auto& next = NextLevelController::Build(gui, theme);
    // Going on completes the level, while leaving for town exits the dungeon; both are decided by
    // the turn loop, and the window only reports the choice.
    next.onNext = [turnLoop] {
        if (DungeonManager* dm = turnLoop.Get()) {
            dm->CompleteLevel();
        }
    };
    next.onTown = [turnLoop] {
        if (DungeonManager* dm = turnLoop.Get()) {
            dm->ExitDungeon();
        }
    };

    auto& die = DieMenuController::Build(gui, theme, &AdManager::Instance());
    die.battleGroup = hud.battleGroup;
    engine::Handle<DieMenuController> dieHandle(die);
    // A bare pointer, so the run has to live as long as the HUD can open the death window.
    // BuildActiveBattleScene passes the run to KeepRun for this scene.
    DungeonData* runPointer = &run;
    hud.showDieMenu = [dieHandle, turnLoop, runPointer] {
        DieMenuController* window = dieHandle.Get();
        DungeonManager* dm = turnLoop.Get();
        if (window == nullptr || dm == nullptr) {
            return;
        }
        const PlayerData* player = dm->playerData();
        // The level and the revive counts are read at each opening, so a second death shows the
        // revives already used. Without player data the level shown is 1.
        window->Show({runPointer->dungeonLevel, player != nullptr ? player->Level() : 1,
                      runPointer->AdRevived, runPointer->AdReviveMax});
    };
    hud.hideDieMenu = [dieHandle] {
        if (auto* window = dieHandle.Get()) {
            window->Hide();
        }
    };
    // Unlike the two ways out below, this does not close the window itself; the HUD has
    // hideDieMenu for that.
    die.revive = [turnLoop] {
        if (DungeonManager* dm = turnLoop.Get()) {
            dm->Revive();
        }
    };
    // Both ways out close the death window first: the settlement that follows takes the
    // player's answer, and a dead run resumed later opens the death window again.
    die.onTown = [turnLoop, dieHandle] {
        if (auto* window = dieHandle.Get()) {
            window->Hide();
        }
        if (DungeonManager* dm = turnLoop.Get()) {
            dm->GoTown();
        }
    };
    // The job is copied while the scene is built, so the restart does not depend on the old run
    // after its settlement. A run without player data restarts as a fighter.
    const DataManager::Job job = run.playerData ? run.playerData->Job : DataManager::Job::FIGHTER;
    die.onAgain = [turnLoop, dieHandle, job] {
        if (auto* window = dieHandle.Get()) {
            window->Hide();
        }
        if (DungeonManager* dm = turnLoop.Get()) {
            // The new run is passed as a continuation instead of being started here, because
            // NewDungeon must not replace the run while it is still being settled.
            dm->Settlement(false, [job] { StartAgain(job); });
        }
    };

    auto& exit = ExitController::Build(gui, theme);
    exit.safelyBackToTown = [turnLoop] {
        if (DungeonManager* dm = turnLoop.Get()) {
            dm->SafelyBackToTown();
        }
    };
    exit.Reset();
    manager.exitController = exit;

    // The inventory: `i` opens and closes it; an equipment change ends the turn.
    auto& inventory = InventoryController::Build(gui, theme, &manager.gameObject());
    inventory.UIController = &hud;
    inventory.openOnKey = true;
    inventory.onInventoryActionFinished.Add([turnLoop] {
        if (DungeonManager* dm = turnLoop.Get()) {
            dm->InventoryActionFinished();
        }
    });
    // Pairs each quick-use slot of the HUD with its counterpart in the inventory window. A pair
    // with either side missing is skipped, and the other is still linked.
    for (auto [kit, mirrored] : {std::pair{hud.item1.Get(), inventory.item1Slot.Get()},
                                 std::pair{hud.item2.Get(), inventory.item2Slot.Get()}}) {
        if (kit == nullptr || mirrored == nullptr) {
            continue;
        }
        auto& shortcut = kit->gameObject().AddComponent<EquipShortcutSlot>();
        shortcut.inventory = inventory;
        // The HUD's slot only mirrors: the window's own slot writes the equipment.
        shortcut.needToReloadInventory = false;
        // Closes the link in the other direction: the shortcut knows the inventory, and the
        // window's slot knows which shortcut shows its item.
        mirrored->shortcutSlot = shortcut;
    }

    scene.sheet_ = StatsDetailController::Build(gui, theme);
    // A spell book's use finds the picking window by its object name; a full menu hands over
    // to the changing window; a page that cannot be paid opens the gem packs.
    PickSkillController::Build(gui, theme);
    ChangeSkillController::Build(gui, theme);
    IAPWindowController::Build(gui, theme);
    LocalServicesDriver::Build(gui, theme);
    gui.gameObject().AddComponent<BannerAds>();
    DebugTools::Build(gui);

    const DataManager* database = manager.database;
    const engine::ui::Theme* themePointer = &theme;
    manager.onMemberAdded = [themePointer, database](engine::GameObject& member) {
        // Characters get their bars and sounds; things that keep their own loot keep it, and
        // what nothing can harm (a falling stalactite, a portal) shows no health to lose.
        auto* kind = member.GetComponent<MapObject>();
        // Each of the three conditions is enough to leave the member bare. An object without a
        // MapObject is not held back by the second, and one with body drops still passes the third
        // if it also has a RoguelikeDropsController.
        if (member.GetComponent<RoguelikeAbilityController>() == nullptr ||
            (kind != nullptr && !kind->isDamageable) ||
            (member.GetComponent<IBodyDrops>() != nullptr &&
             member.GetComponent<RoguelikeDropsController>() == nullptr)) {
            return;
        }
        AttachCharacterPresentation(member, *themePointer, database, 0);
    };
    manager.onPlayerMade = [themePointer, database](engine::GameObject& player) {
        // The inventory slot is asked for when the player is made, not when the callback is
        // installed, so it is the one in use at that time.
        AttachCharacterPresentation(player, *themePointer, database,
                                    GameManager::Instance().inventorySlot());
    };
    // Only the path is stored here; the template behind it is registered in
    // RegisterBattleTemplates.
    manager.leaveDungeonTutorialTemplate = LeaveDungeonTutorial::TemplatePath;
}

// Both checks come before the first object is created, so a call that throws leaves no half-built
// scene. The run is taken by reference and must outlive the scene unless the caller hands it over
// with KeepRun.
BattleScene& BuildBattleScene(engine::Engine& engine, const BattleSceneOptions& options,
                              DungeonData& run, bool enteredFresh) {
    if (options.database == nullptr) {
        throw std::invalid_argument("The battle scene needs the game database");
    }
    if (options.theme == nullptr) {
        throw std::invalid_argument("The battle scene needs the game's theme");
    }
    // Stays open until the function returns, so everything created below, the HUD and windows
    // included, is built inside it.
    engine::Engine::BuildScope scope(engine);

    engine::GameObject& managerObject = engine.CreateObject(DungeonManager::ObjectName);
    auto& manager = managerObject.AddComponent<DungeonManager>();
    // A broken guard slows the world for a moment; the skills find it on this object.
    managerObject.AddComponent<SlowmotionController>();
    // The monsters' sounds and the boss's music play here.
    managerObject.AddComponent<engine::AudioSource>().outputGroup = AudioController::EffectGroup;
    manager.database = options.database;
    manager.purchases = options.purchases;

    engine::GameObject& gridObject = engine.CreateObject(RoguelikeMapController::ObjectName);
    gridObject.isStatic = true;
    manager.mapController = gridObject.AddComponent<RoguelikeMapController>();
    manager.characterContainer = &engine.CreateObject("CharacterContainer");

    engine::GameObject& cameraObject = engine.CreateObject("Camera");
    cameraObject.tag = "MainCamera";
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    camera.orthographicSize = RoguelikeCameraController::DefaultZoom;
    auto& follow = cameraObject.AddComponent<RoguelikeCameraController>();
    follow.offset = {0, BattleScene::CameraHeight, 0};
    // The camera reports a chosen tile through a handle as well, so a click after the turn loop is
    // gone has no effect.
    engine::Handle<DungeonManager> turnLoop(manager);
    follow.selectTile = [turnLoop](PathNode& tile) {
        if (DungeonManager* dm = turnLoop.Get()) {
            dm->SelectTile(tile);
        }
    };
    manager.mainCamera = &cameraObject;

    engine::GameObject& sceneObject = engine.CreateObject(BattleScene::ObjectName);
    auto& scene = sceneObject.AddComponent<BattleScene>();
    // These fields are what Start and Update work from; Start returns without building anything
    // while the manager or the run is missing.
    scene.dungeonManager_ = manager;
    scene.camera_ = camera;
    scene.run_ = &run;
    scene.enteredFresh_ = enteredFresh;
    scene.theme_ = options.theme;
    AttachGameParts(scene, manager, run, *options.theme);
    return scene;
}

// Holds for the next build through BuildActiveBattleScene only. After a call with true, that build
// enters fresh and a reload after it resumes.
void SetNextBattleEntry(bool enteredFresh) {
    NextEntryFresh() = enteredFresh;
}

void BuildActiveBattleScene(engine::Engine& engine, const BattleSceneOptions& given) {
    GameManager& game = GameManager::Instance();
    if (!game.dungeonData) {
        throw std::logic_error("The battle scene needs a run");
    }
    // The database is read at the start screen, after the scenes were registered: the
    // templates follow the one the run plays on.
    static const DataManager* templatesFor = nullptr;
    BattleSceneOptions options = given;
    // The game's own database and purchases are used as a pair, and only when the caller gave no
    // database; purchases given without one are replaced.
    if (options.database == nullptr) {
        options.database = game.dataManager.get();
        options.purchases = &game;
    }
    // Registers again when the run plays on another database, or when this engine lacks the player
    // template even though the pointer is unchanged.
    if (templatesFor != options.database || !engine.templates().Has("Character/Player")) {
        RegisterBattleTemplates(engine, options);
        // Recorded only after registration succeeded, so an attempt that threw is repeated on the
        // next build.
        templatesFor = options.database;
    }
    // The flag is cleared only after the build, so if building throws, the next attempt still
    // counts as a fresh entry.
    BuildBattleScene(engine, options, *game.dungeonData, NextEntryFresh())
        .KeepRun(game.dungeonData);
    // A reload of the scene without a new preparation resumes the level.
    NextEntryFresh() = false;
}

} // namespace vm
