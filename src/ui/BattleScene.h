#pragma once

// The battle scene: one dungeon level of the active run, built from the saved run and played.
// Its objects are found by name as the rest of the game expects: "DungeonManager" (the turn
// loop and the player's input), "RoguelikeMap" (the tile grid), "CharacterContainer" (every
// character and map object), "Camera" and "GUI" (the root of the HUD's canvas).

#include "engine/Component.h"
#include "engine/Object.h"

#include <functional>
#include <memory>
#include <utility>

namespace engine {
class Camera;
class Engine;
class GameObject;
} // namespace engine
namespace engine::ui {
class Theme;
}

namespace vm {

struct DungeonData;
class DataManager;
class DungeonManager;
class IShopPurchases;
class BattleUIController;
class RoguelikeMapController;
class StatsDetailController;

struct BattleSceneOptions {
    // What the characters are made from; both must outlive the scene. Without a database the
    // scene plays on the game manager's.
    const DataManager* database = nullptr;
    const IShopPurchases* purchases = nullptr;
    // The look of the HUD, the battle windows, the mini-map and the characters' bars; the
    // scene cannot be built without it. It must outlive the scene.
    const engine::ui::Theme* theme = nullptr;
};

// The scene's own component, on the object "BattleScene": it builds the level when the scene
// starts and is where the HUD and the tools find the scene's parts.
class BattleScene : public engine::Component {
public:
    static constexpr const char* SceneName = "BattleScene";
    static constexpr const char* ObjectName = "BattleScene";

    // The battle scene of the current engine, or none.
    static BattleScene* Current();

    // The turn loop, the level's registry and the player's input.
    DungeonManager* dungeonManager() const { return dungeonManager_.Get(); }
    // The player's object; none until the level is built (the first frame of the scene).
    engine::GameObject* player() const;
    // How high above the player the camera looks down on the map.
    static constexpr float CameraHeight = 20;

    // The camera that follows the player and turns a click on a tile into SelectTile.
    engine::Camera* camera() const { return camera_.Get(); }
    // The object "GUI": a screen canvas for the HUD to build under. The HUD's controller goes
    // on this object itself, where the turn loop looks for the player's controls and the pad.
    engine::GameObject* hudRoot() const { return hudRoot_.Get(); }
    BattleUIController* hud() const { return hud_.Get(); }
    RoguelikeMapController* map() const;
    // True once the level has been built.
    bool built() const { return built_; }

    void Start() override;
    // The character sheet (c) and the mini-map (m) from the keyboard.
    void Update() override;
    // The scene plays its run for as long as it lives, even when the active run is replaced.
    void KeepRun(std::shared_ptr<DungeonData> run) { keepRun_ = std::move(run); }

private:
    friend void AttachGameParts(BattleScene& scene, DungeonManager& manager, DungeonData& run,
                                const engine::ui::Theme& theme);
    friend BattleScene& BuildBattleScene(engine::Engine& engine, const BattleSceneOptions& options,
                                         DungeonData& run, bool enteredFresh);

    engine::Handle<DungeonManager> dungeonManager_;
    engine::Handle<engine::Camera> camera_;
    engine::Handle<engine::GameObject> hudRoot_;
    engine::Handle<BattleUIController> hud_;
    engine::Handle<StatsDetailController> sheet_;
    const engine::ui::Theme* theme_ = nullptr;
    DungeonData* run_ = nullptr;
    std::shared_ptr<DungeonData> keepRun_;
    bool enteredFresh_ = false;
    bool built_ = false;
};

// The battle scene of the game manager's run, built into the current scene (the scene's
// builder, which the game registers under the scene's name). Without a database in the options
// it plays on the game manager's, and registers the templates for it the first time.
void BuildActiveBattleScene(engine::Engine& engine, const BattleSceneOptions& options);
// How the next load of the battle scene enters its level: fresh (just prepared, so the
// player takes the automatic first step) or resumed from the saved run (nobody moves).
void SetNextBattleEntry(bool enteredFresh);

// Builds the scene's objects for `run` into the current scene at once; the level itself is
// built when the scene starts, in the next frame. `run` must outlive the scene. The templates
// must be registered (RegisterBattleTemplates). A missing database or theme is an
// std::invalid_argument.
BattleScene& BuildBattleScene(engine::Engine& engine, const BattleSceneOptions& options,
                              DungeonData& run, bool enteredFresh);
void RegisterBattleTemplates(engine::Engine& engine, const BattleSceneOptions& options);
// The game's parts of a battle scene: the HUD with its callbacks, the mini-map, the settings,
// the loot, settlement, next-level, death and exit windows, the character sheet, the local
// services' windows, and the bars and sounds of every character that joins.
void AttachGameParts(BattleScene& scene, DungeonManager& manager, DungeonData& run,
                     const engine::ui::Theme& theme);

} // namespace vm
