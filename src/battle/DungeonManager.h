#pragma once

#include "actors/AISeams.h"
#include "actors/RoguelikeMovementController.h"
#include "battle/IItemTurnLoop.h"
#include "battle/IPlayData.h"
#include "dungeon/GridIndex.h"
#include "dungeon/MapHandler.h"
#include "dungeon/MapObject.h"
#include "dungeon/MapSeams.h"
#include "engine/AudioClip.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Promise.h"
#include "engine/PromiseTimer.h"
#include "skills/IBattleGroups.h"

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class GameObject;
}

namespace vm {

class ItemData;
class IExitWindow;
class ILootWindow;
class ISettlementWindow;

struct CharacterDynamicData;
struct DungeonData;
namespace Korvo {
struct DungeonMapData;
}
class DataManager;
class EnemyData;
class IShopPurchases;
class PlayerData;
class PathNode;
class RoguelikeMapController;
class SkillData;
class MapObjectController;
class RoguelikeCharacterController;
class MiniMap;

// The controller of the battle scene: the turn loop (the player's turn, then the NPC turn of
// the summons, the acting map objects and the enemies), the input lock, the turn counter and
// the registry of the three groups.
class DungeonManager : public engine::Component,
                       public IPlayerHolder,
                       public IEnemyCounter,
                       public IPlayerAttack,
                       public IBattleGroups,
                       public IMiniMapSwitches,
                       public IDungeonPlacement,
                       public IPlayData,
                       public IItemTurnLoop {
public:
    // ObjectName and EndTurnAction come from IItemTurnLoop.

    // How long a removed member fades before it is destroyed, and the pause after the NPC turn.
    static constexpr float FadeOutSeconds = 1.0f;
    static constexpr float NpcTurnPauseSeconds = 0.3f;

    using Group = std::vector<engine::Handle<engine::GameObject>>;
    using MoveDirection = RoguelikeMovementController::MoveDirection;

    // The order the pad is read in: of two held buttons the earlier one wins.
    static constexpr std::array<MoveDirection, 8> moveDirections = {
        MoveDirection::UP,        MoveDirection::UP_LEFT,   MoveDirection::UP_RIGHT,
        MoveDirection::LEFT,      MoveDirection::RIGHT,     MoveDirection::DOWN,
        MoveDirection::DOWN_LEFT, MoveDirection::DOWN_RIGHT};

    Group summons;
    Group mapObjects;
    Group enemies;
    engine::PromiseTimer promiseTimer;
    bool playerLock = false;
    // The exit to town is running: the start of a turn leaves the input locked.
    bool exitRunning = false;
    // The run whose counter the turns raise; none keeps the counter here (a scene in a test).
    DungeonData* dungeonData = nullptr;

    // What the level build makes characters from; set by the scene before it builds.
    const DataManager* database = nullptr;
    const IShopPurchases* purchases = nullptr;
    engine::Handle<RoguelikeMapController> mapController;
    // The parent of every character and map object of the level (none: the scene root).
    engine::Handle<engine::GameObject> characterContainer;

    void Update() override;

    // Builds the level of the run: the grid, its characters and objects, its treasures and the
    // player, and opens the first turn. Only a level entered fresh gives the player the
    // automatic first step; a resumed run continues where it was saved, and nobody moves.
    void GenerateLevel(DungeonData& run, bool enteredFresh);
    // None for a record removed in an earlier turn.
    engine::GameObject* CreateEnemy(const std::shared_ptr<CharacterDynamicData>& record) override;
    engine::GameObject* CreateEnemy(const std::shared_ptr<EnemyData>& data,
                                    GridIndex index) override;

    engine::Promise<void> EndTurn(EndTurnAction action) override;
    // Ends the player's turn and runs the NPC turn; resolves once the next player turn has been
    // opened. Refused (and logged) while it is not the player's turn: enemies never act twice.
    engine::Promise<void> EndTurn();
    engine::Promise<void> StartTurn();
    engine::Promise<void> ScheduleObjects(Group& list);
    void DestoryDead(Group& list);
    void SetEnableBattleActions(bool value);
    void Lock() { playerLock = true; }
    void Unlock() { playerLock = false; }
    // The player may act now: its turn, no action of its own under way, alive, and its
    // weapons in hand (not half drawn).
    bool ReadyForInput() const override;

    // The player's input.
    MoveDirection moveDirection = MoveDirection::NONE;
    // The first held direction of the pad in reading order, or NONE.
    MoveDirection MovementDirection() const;
    void Move(MoveDirection direction);
    void MoveUp() { Move(MoveDirection::UP); }
    void MoveUpLeft() { Move(MoveDirection::UP_LEFT); }
    void MoveUpRight() { Move(MoveDirection::UP_RIGHT); }
    void MoveLeft() { Move(MoveDirection::LEFT); }
    void MoveRight() { Move(MoveDirection::RIGHT); }
    void MoveDown() { Move(MoveDirection::DOWN); }
    void MoveDownLeft() { Move(MoveDirection::DOWN_LEFT); }
    void MoveDownRight() { Move(MoveDirection::DOWN_RIGHT); }
    engine::Promise<void> AfterMove();
    // The pad's icons: for each direction with a tile, what a step there would do.
    void CheckPlayerNearBy();
    void AttackEnemy(PathNode& tile) override;
    void SkipTurn();
    // The skip control (its keys, the pad's centre): a pending target choice is dropped first.
    void SkipFromInput();
    void InventoryActionFinished();

    // Skill targeting (DungeonManagerSkills.cpp). A tap on a tile: with no target choice
    // pending it attacks or interacts with the default attack; with one pending it chooses that
    // tile, or refuses the choice when it is the player's own tile.
    void SelectTile(PathNode& tile);
    // A skill from a slot or an item: a SELF skill is used at once; any other opens a target
    // choice, and the promise settles with it (rejected when the choice is refused). A press
    // while a choice is pending only cancels that choice.
    engine::Promise<void> SelectSkill(const std::shared_ptr<SkillData>& data);
    engine::Promise<engine::Handle<PathNode>>
    ShowSkillGrid(const std::shared_ptr<SkillData>& data) override;
    void ClearSkillSelection(bool isCancel) override;
    bool IsGridShown() const override { return skillTargetPromise_.has_value(); }
    void PrePlayerAction() { ClearSkillSelection(true); }
    // The spell slot `slot` (0 to 4) pressed from the keyboard: the HUD's slot when the HUD takes
    // it, else the player's menu skill of that place.
    void SkillSlotPressed(int slot);

    // The keyboard's target cursor while a choice is pending: the tile it is on (none without a
    // choice), a step of it, and the choice of its tile.
    PathNode* CursorTile() const;
    void MoveCursor(MoveDirection direction);
    void ConfirmCursor();

    // What AfterMove tests on the new tile.
    bool shownBoosName = true;
    // The charged town portal (its AI sets it); none until one is charged.
    engine::Handle<MapObject> townObject;
    engine::AudioClip bossAudioClip;
    // Esc with no target choice pending (the scene's settings and quit).
    std::function<void()> onEscape;
    // The next-level window's Wait: the player stays on the exit tile and the turn ends as a
    // move. Nothing while no next-level choice is open.
    void WaitAtExit();
    bool AtExit() const { return static_cast<bool>(exitWaitHandler_); }
    // The player's turn is being opened: the input is not the player's yet, even where the last
    // action did not lock it (skip, an item).
    bool TurnOpening() const { return turnOpening_; }

    int Truns() const;
    void SetTruns(int value);
    bool playerTurn() const override { return playerTurn_; }
    void SetPlayerTurn(bool value) { playerTurn_ = value; }
    EndTurnAction playerEndTurnAction() const { return playerEndTurnAction_; }
    void SetPlayerEndTurnAction(EndTurnAction value) { playerEndTurnAction_ = value; }
    engine::GameObject* player() const override { return player_.Get(); }
    void SetPlayer(engine::GameObject* value) { player_ = value; }
    PlayerData* playerData() const override { return playerData_.get(); }
    bool skipAttack() const override;
    bool skipMove() const;

    // Registry of the groups.
    void AddEnemy(engine::GameObject* obj) override;
    void AddMapObject(engine::GameObject* obj) override;
    void AddSummon(engine::GameObject* obj) override;
    // The first living summon of that name, or none.
    engine::GameObject* FindSummon(std::string_view name) const override;
    void LeaveTurnGroups(engine::GameObject& obj) override;
    int GetNumberOfAliveEnemies(MapObject::RoguelikeObjectType type) const override;
    engine::GameObject* GetPlayer() const override { return player(); }
    IMiniMapSwitches& MiniMapSwitches() override { return *this; }

    static const char* ToString(EndTurnAction action);

    // --- the end of a level (DungeonManagerLevelEnd.cpp) ---------------------------------
    // The overlay of a safe return and the end-of-run window, set by the scene.
    engine::Handle<IExitWindow> exitController;
    engine::Handle<ISettlementWindow> settlementWindow;
    // The loot window of the player's tile, refilled at the start of every player turn.
    engine::Handle<ILootWindow> dropsController;
    // Every character that joins the level's groups (placed, summoned or cloned), for the
    // scene to dress it with its bars and sounds; none in a scene without presentation.
    std::function<void(engine::GameObject&)> onMemberAdded;
    // The player's object as soon as the level build has made it, before it stands on its
    // tile: the scene gives it its bars, sounds and carried items.
    std::function<void(engine::GameObject&)> onPlayerMade;

    // The loot window shows the drops on the player's tile, or closes when there are none.
    void CheckNearLoot();

    // The run's floor, from 0.
    int Level() const;
    // Every carried item that turns into gold does, every enemy's treasure and every drop of
    // the level is picked up where it fits, then the next floor is prepared and loaded.
    void CompleteLevel();
    void GoToNextLevel();
    // The safe return through a charged portal: the input stays locked through the overlay.
    void ExitDungeon();
    void SafelyBackToTown();
    // Quitting from the battle menu: the run's gold is kept, its progress lost.
    void GoTown();
    void Settlement(bool safe, std::function<void()> next);
    // The advert revive, while the run has revives left; saved at once.
    void Revive();
    // Into the player's carried inventory; false (and the hint) when it does not fit.
    bool PickItem(const std::shared_ptr<ItemData>& item);
    void LogAnalytics(bool safe);
    void Report();

    // The level's dressing and the mini-map.
    static constexpr const char* TorchPath = "MapObject/Torch/Torch_Ornate_02";
    // The camera that follows the player (through ICameraFollow) and the mini-map panel; a
    // scene without them builds its level all the same.
    engine::Handle<engine::GameObject> mainCamera;
    engine::Handle<MiniMap> miniMap;
    // The mini-map is on for this level only; a new level starts without it.
    bool enableCurrentLevelMiniMap = false;
    // Shown once, on the second floor, after the first step (a template path; none: never).
    std::string leaveDungeonTutorialTemplate;
    // When the level was built.
    std::chrono::system_clock::time_point startTime;

    // Fills the pools of the effects every level uses, so that their first hits do not build.
    void PreLoadResources();
    // Makes the mini-map's cells for the run's rooms and shows or hides the panel by the
    // settings.
    void ConfigMiniMap(const DungeonData& run);
    // Binds an object to the tile at `index`, stands it there and adds it to the map objects;
    // an object that is no map object, or an index off the grid, is left out (the latter
    // logged).
    void AddMapObject(engine::GameObject* obj, GridIndex index);
    // A pooled effect standing on the tile.
    void CreateEffect(const std::string& path, GridIndex index) override;
    // A character that shares its tile (a trap's falling object), in the map objects.
    engine::GameObject* CreateNonOccupiedMapObject(const std::shared_ptr<EnemyData>& data,
                                                   GridIndex index) override;
    // The player's turn that just ended was a step.
    bool PlayerEndedTurnWithMove() const override {
        return playerEndTurnAction_ == EndTurnAction::Move;
    }
    // The charged portal the player steps onto to go back to town.
    void SetTownObject(engine::GameObject* object) override;
    engine::GameObject& CreateTriggerObject(const std::string& path, GridIndex index);
    // The mini-map for the rest of the run (kept in the run's record), or for this level.
    void EnableDungeonMiniMap() override;
    void EnableCurrentLevelMiniMap() override;
    // A map owned: this level's, the shop's mini-map, or the run's.
    bool IsMiniMapEnabled() const;
    // Draws the visited rooms and the player's room while a map is owned.
    void UpdateMiniMap();

private:
    // Binds a map object to the tile at `index` and stands it there; false off the grid.
    bool BindToTile(engine::GameObject& object, MapObject& mapObject, GridIndex index);
    // Puts an object made off the grid onto its saved tile; false when the tile refuses it.
    bool PlaceOn(engine::GameObject& object, GridIndex index);
    void PlaceDressing(const Korvo::DungeonMapData& level);
    void SetupPlayer(const CharacterDynamicData& record, bool enteredFresh);

    RoguelikeCharacterController* PlayerController() const;
    // Runs one turn hook of every member, each failure logged and counted as done.
    using Hook = engine::Promise<void> (MapObjectController::*)();
    static engine::Promise<void> RunPhase(const Group& members, Hook hook, const char* phase);

    // The keyboard's keys for the pad, the skills, the cursor and skip, read once a frame.
    void ReadKeys();
    // Settles a pending target choice, after which none is pending.
    void SettleTargetChoice(PathNode* tile);

    bool playerTurn_ = false;
    bool turnOpening_ = false;
    EndTurnAction playerEndTurnAction_ = EndTurnAction::None;
    std::optional<engine::Promise<engine::Handle<PathNode>>> skillTargetPromise_;
    GridIndex cursor_;
    engine::Handle<engine::GameObject> cursorMarker_;
    std::function<void()> exitWaitHandler_;
    engine::Handle<engine::GameObject> player_;
    std::shared_ptr<PlayerData> playerData_;
    int localTruns_ = 0;
};

} // namespace vm
