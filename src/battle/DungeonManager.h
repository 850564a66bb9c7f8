#pragma once

#include "actors/RoguelikeMovementController.h"
#include "dungeon/GridIndex.h"
#include "dungeon/MapObject.h"
#include "dungeon/MapSeams.h"
#include "engine/AudioClip.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Promise.h"
#include "engine/PromiseTimer.h"

#include <array>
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

struct CharacterDynamicData;
struct DungeonData;
class DataManager;
class EnemyData;
class IShopPurchases;
class PlayerData;
class PathNode;
class RoguelikeMapController;
class SkillData;
class MapObjectController;
class RoguelikeCharacterController;

// The controller of the battle scene: the turn loop (the player's turn, then the NPC turn of
// the summons, the acting map objects and the enemies), the input lock, the turn counter and
// the registry of the three groups.
class DungeonManager : public engine::Component,
                       public IPlayerHolder,
                       public IEnemyCounter,
                       public IPlayerAttack {
public:
    static constexpr const char* ObjectName = "DungeonManager";

    enum class EndTurnAction : int { None = 0, Skip = 1, Inventroy = 2, Attack = 3, Move = 4 };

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
    engine::GameObject* CreateEnemy(const std::shared_ptr<CharacterDynamicData>& record);
    engine::GameObject* CreateEnemy(const std::shared_ptr<EnemyData>& data, GridIndex index);

    engine::Promise<void> EndTurn(EndTurnAction action);
    // Ends the player's turn and runs the NPC turn; resolves once the next player turn has been
    // opened. Refused (and logged) while it is not the player's turn: enemies never act twice.
    engine::Promise<void> EndTurn();
    engine::Promise<void> StartTurn();
    engine::Promise<void> ScheduleObjects(Group& list);
    void DestoryDead(Group& list);
    void SetEnableBattleActions(bool value);
    void Lock() { playerLock = true; }
    void Unlock() { playerLock = false; }
    // The player may act now: its turn, no action of its own under way, and alive.
    bool ReadyForInput() const;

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
    void InventoryActionFinished();

    // Skill targeting (DungeonManagerSkills.cpp). A tap on a tile: with no target choice
    // pending it attacks or interacts with the default attack; with one pending it chooses that
    // tile, or refuses the choice when it is the player's own tile.
    void SelectTile(PathNode& tile);
    // A skill from a slot or an item: a SELF skill is used at once; any other opens a target
    // choice, and the promise settles with it (rejected when the choice is refused). A press
    // while a choice is pending only cancels that choice.
    engine::Promise<void> SelectSkill(const std::shared_ptr<SkillData>& data);
    engine::Promise<engine::Handle<PathNode>> ShowSkillGrid(const std::shared_ptr<SkillData>& data);
    void ClearSkillSelection(bool isCancel);
    bool IsGridShown() const { return skillTargetPromise_.has_value(); }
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
    // The exit to town starts: the input stays locked until the scene changes.
    void ExitDungeon();
    // The next-level window's Wait: the player stays on the exit tile and the turn ends as a
    // move. Nothing while no next-level choice is open.
    void WaitAtExit();
    bool AtExit() const { return static_cast<bool>(exitWaitHandler_); }
    // The player's turn is being opened: the input is not the player's yet, even where the last
    // action did not lock it (skip, an item).
    bool TurnOpening() const { return turnOpening_; }

    int Truns() const;
    void SetTruns(int value);
    bool playerTurn() const { return playerTurn_; }
    void SetPlayerTurn(bool value) { playerTurn_ = value; }
    EndTurnAction playerEndTurnAction() const { return playerEndTurnAction_; }
    void SetPlayerEndTurnAction(EndTurnAction value) { playerEndTurnAction_ = value; }
    engine::GameObject* player() const { return player_.Get(); }
    void SetPlayer(engine::GameObject* value) { player_ = value; }
    PlayerData* playerData() const { return playerData_.get(); }
    bool skipAttack() const;
    bool skipMove() const;

    // Registry of the groups.
    void AddEnemy(engine::GameObject* obj);
    void AddMapObject(engine::GameObject* obj);
    void AddSummon(engine::GameObject* obj);
    // The first living summon of that name, or none.
    engine::GameObject* FindSummon(std::string_view name) const;
    int GetNumberOfAliveEnemies(MapObject::RoguelikeObjectType type) const override;
    engine::GameObject* GetPlayer() const override { return player(); }

    static const char* ToString(EndTurnAction action);

private:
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
