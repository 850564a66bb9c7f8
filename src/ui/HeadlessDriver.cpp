/*
 * Plays the battle scene without a person: it parses written actions, carries them out through the
 * dungeon manager and ticks the engine by fixed frames until the game waits for the player again.
 * Load builds the scene and settles it, then each Do performs one action and settles, and Read
 * takes a snapshot in between. Malformed actions and missing preconditions throw, while an action
 * the game cannot take now comes back as a Result with an error. The manager is taken from the
 * current battle scene on each call, so nothing works before a Load.
 */
#include "ui/HeadlessDriver.h"

#include "actors/RoguelikeAbilityController.h"
#include "actors/RoguelikeAnimationController.h"
#include "actors/RoguelikeCharacterController.h"
#include "actors/RoguelikeMovementController.h"
#include "dungeon/DungeonData.h"
#include "dungeon/PathNode.h"
#include "dungeon/RoguelikeMapController.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Window.h"
#include "foundation/InputChecks.h"
#include "ui/NextLevelController.h"
#include "ui/SettlementController.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>

namespace vm {

namespace {

using Dir = DungeonManager::MoveDirection;

// The names are matched exactly, in capitals: "step up" is refused.
constexpr std::array<std::pair<std::string_view, Dir>, 8> DirectionNames = {{
    {"UP", Dir::UP},
    {"UP_LEFT", Dir::UP_LEFT},
    {"UP_RIGHT", Dir::UP_RIGHT},
    {"LEFT", Dir::LEFT},
    {"RIGHT", Dir::RIGHT},
    {"DOWN", Dir::DOWN},
    {"DOWN_LEFT", Dir::DOWN_LEFT},
    {"DOWN_RIGHT", Dir::DOWN_RIGHT},
}};

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

// The words are views into `text`, which must outlive them. " skill 2  3,4" gives "skill", "2" and
// "3,4"; a blank text gives an empty list.
std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    while (!(text = Trim(text)).empty()) {
        auto end = text.find_first_of(" \t");
        words.push_back(text.substr(0, end));
        // The last word needs its own case, since substr throws when it starts at npos.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end);
    }
    return words;
}

// Returns the exception instead of throwing it, so that the `throw` stands at the caller and
// visibly ends the path there.
std::invalid_argument BadAction(std::string_view text, const std::string& why) {
    return std::invalid_argument("Not an action: '" + EscapeForMessage(text) + "' (" + why + ")");
}

// True only when the number takes up the whole text. "3x" fails because parsing stops at the x,
// and an empty text, "+3" or a number too large for an int fails too; "-3" passes. After a failure
// `value` is not to be used.
bool WholeNumber(std::string_view text, int& value) {
    const char* end = text.data() + text.size();
    auto [ptr, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && ptr == end;
}

// Splits at the first comma, so "3,4,5" fails on "4,5". A space after the comma never gets this
// far, as it makes an extra word. Negative numbers are accepted here; Do finds out whether the
// tile exists.
GridIndex TileOf(std::string_view action, std::string_view text) {
    auto comma = text.find(',');
    int x = 0, y = 0;
    if (comma == std::string_view::npos || !WholeNumber(text.substr(0, comma), x) ||
        !WholeNumber(text.substr(comma + 1), y)) {
        throw BadAction(action, "a tile is written x,y");
    }
    return {x, y};
}

// A component the object lacks leaves its field at the default, so map objects and characters go
// through the same code.
HeadlessDriver::Character Describe(engine::GameObject& object) {
    HeadlessDriver::Character character;
    character.name = object.name;
    if (auto* movement = object.GetComponent<RoguelikeMovementController>()) {
        character.tile = movement->index();
    }
    // The component can be there before its ability is, and HP is read only with both.
    if (auto* ability = object.GetComponent<RoguelikeAbilityController>();
        ability != nullptr && ability->ability() != nullptr) {
        character.hp = ability->HP();
    }
    if (auto* controller = object.GetComponent<RoguelikeCharacterController>()) {
        character.dead = controller->IsDead();
    }
    return character;
}

std::vector<HeadlessDriver::Character> DescribeAll(const DungeonManager::Group& group) {
    std::vector<HeadlessDriver::Character> all;
    for (const auto& member : group) {
        // Members whose object is gone are skipped, so the result may be shorter than the group.
        if (engine::GameObject* object = member.Get()) {
            all.push_back(Describe(*object));
        }
    }
    return all;
}

} // namespace

void to_json(nlohmann::json& j, const HeadlessDriver::Character& c) {
    j = {{"name", c.name}, {"tile", c.tile}, {"hp", c.hp}, {"dead", c.dead}};
}

HeadlessDriver::Action HeadlessDriver::Action::Parse(std::string_view text) {
    const std::vector<std::string_view> words = Words(text);
    if (words.empty()) {
        throw BadAction(text, "it is empty");
    }
    const std::string_view verb = words[0];
    // Has to run before words[1] or words[2] is read, because it is what guarantees that they
    // exist. Extra words are refused as well.
    auto expect = [&](std::size_t count, const char* form) {
        if (words.size() != count) {
            throw BadAction(text, std::string("write ") + form);
        }
    };
    if (verb == "step") {
        expect(2, "step DIRECTION");
        for (const auto& [name, direction] : DirectionNames) {
            if (words[1] == name) {
                return Step(direction);
            }
        }
        throw BadAction(text, "directions are UP, UP_LEFT, UP_RIGHT, LEFT, RIGHT, DOWN, "
                              "DOWN_LEFT, DOWN_RIGHT");
    }
    if (verb == "attack") {
        expect(2, "attack x,y");
        return Attack(TileOf(text, words[1]));
    }
    if (verb == "skill") {
        expect(3, "skill SLOT x,y");
        int slot = 0;
        // Slots are written 1 to 5, as the player counts them; Do takes off one for the manager.
        if (!WholeNumber(words[1], slot) || slot < 1 || slot > 5) {
            throw BadAction(text, "the slot is 1 to 5");
        }
        return Skill(slot, TileOf(text, words[2]));
    }
    if (verb == "skip") {
        expect(1, "skip");
        return Skip();
    }
    if (verb == "wait") {
        expect(1, "wait");
        return Wait();
    }
    if (verb == "die") {
        expect(1, "die");
        return Die();
    }
    if (verb == "revive") {
        expect(1, "revive");
        return Revive();
    }
    throw BadAction(text, "actions are step, attack, skill, skip, wait, die and revive");
}

// A closing semicolon is allowed, an empty action between two is not: "skip; wait;" gives two
// actions, "skip;;wait" throws. A blank text gives no actions. One bad action throws away the
// whole list, before any of it is played.
std::vector<HeadlessDriver::Action> HeadlessDriver::Action::ParseList(std::string_view text) {
    std::vector<Action> actions;
    while (!Trim(text).empty()) {
        auto end = text.find(';');
        actions.push_back(Parse(text.substr(0, end)));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    }
    return actions;
}

HeadlessDriver::HeadlessDriver(engine::Engine& engine, BattleSceneOptions scene, Options options)
    : engine_(engine), scene_(std::move(scene)), options_(options) {
    // With a frame of 0 s the time in Settle would never grow, and its limit would never be
    // reached.
    if (options_.frameSeconds <= 0 || options_.settleLimitSeconds <= 0) {
        throw std::invalid_argument("The driver needs a frame and a settle limit above 0 s");
    }
    // Checks the member, as the parameter has been moved from by now.
    if (scene_.database == nullptr || scene_.theme == nullptr) {
        throw std::invalid_argument("The driver needs the game database and the game's theme");
    }
    RegisterBattleTemplates(engine_, scene_);
}

HeadlessDriver::Result HeadlessDriver::Load(DungeonData& run, bool enteredFresh) {
    // The run is passed on by reference and not kept here, so the caller must keep it alive while
    // the scene uses it. The overload with a shared pointer hands that duty to the scene.
    return Built(BuildBattleScene(engine_, scene_, run, enteredFresh));
}

HeadlessDriver::Result HeadlessDriver::Built(BattleScene& scene) {
    // The level is built as the scene starts, before its first update.
    for (int frame = 0; frame < 3 && !scene.built(); ++frame) {
        engine_.Tick(options_.frameSeconds);
    }
    // Reported before settling: Settled counts a missing player as settled, so the failed build
    // would otherwise look like a success.
    if (manager().player() == nullptr) {
        Result failed;
        failed.error = "The level was built without a player";
        return failed;
    }
    return Settle();
}

HeadlessDriver::Result HeadlessDriver::Load(std::shared_ptr<DungeonData> run, bool enteredFresh) {
    if (!run) {
        throw std::invalid_argument("The driver needs a run to load");
    }
    // The run is used by reference first and its pointer moved into the scene only afterwards.
    BattleScene& scene = BuildBattleScene(engine_, scene_, *run, enteredFresh);
    scene.KeepRun(std::move(run));
    return Built(scene);
}

DungeonManager& HeadlessDriver::manager() const {
    BattleScene* scene = BattleScene::Current();
    DungeonManager* manager = scene != nullptr ? scene->dungeonManager() : nullptr;
    if (manager == nullptr) {
        throw std::logic_error("The driver has no battle scene loaded");
    }
    return *manager;
}

// True when ticking further would bring nothing without a new action: the player may act, stands
// at the exit, is going home, is dead or is missing. A living player whose input is locked in
// their own turn, such as during a blow, is still unsettled.
bool HeadlessDriver::Settled() const {
    DungeonManager& m = manager();
    if (!m.playerTurn() || m.TurnOpening()) {
        return false;
    }
    // On the way home the input stays locked through the overlay: nothing more comes from
    // this level.
    if (m.ReadyForInput() || m.AtExit() || m.exitRunning) {
        return true;
    }
    auto* controller =
        m.player() != nullptr ? m.player()->GetComponent<RoguelikeCharacterController>() : nullptr;
    return controller == nullptr || controller->IsDead();
}

// Tests before it ticks, so a settled game costs no time and returns 0 seconds. The limit is game
// time, not real time: frames of 0.5 s and a limit of 10 s allow 20 ticks before the result is
// marked as stalled.
HeadlessDriver::Result HeadlessDriver::Settle() {
    Result result;
    const int turnsBefore = manager().Truns();
    while (!Settled()) {
        if (result.seconds >= options_.settleLimitSeconds) {
            result.stalled = true;
            result.error = "The turn did not settle within " +
                           std::to_string(options_.settleLimitSeconds) + " s of game time";
            return result;
        }
        engine_.Tick(options_.frameSeconds);
        result.seconds += options_.frameSeconds;
        if (options_.onFrame) {
            options_.onFrame();
        }
    }
    result.settled = true;
    result.turnEnded = manager().Truns() != turnsBefore;
    return result;
}

HeadlessDriver::Result HeadlessDriver::Do(const Action& action) {
    DungeonManager& m = manager();
    Result refused;
    // Wait and Revive pass with the input locked, since they answer the exit and the player's
    // death. The others, Die included, need the player's ready turn.
    if (!m.ReadyForInput() && action.kind != Action::Kind::Wait &&
        action.kind != Action::Kind::Revive) {
        refused.error = "The input is not the player's now";
        return refused;
    }
    // Taken before the action, because a turn may end inside it or during the idling after a
    // revive, before Settle starts its own count.
    const int turnsBefore = m.Truns();
    switch (action.kind) {
    case Action::Kind::Step:
        m.Move(action.direction);
        break;
    case Action::Kind::Attack:
    case Action::Kind::Skill: {
        RoguelikeMapController* grid = m.mapController.Get();
        PathNode* tile = grid != nullptr ? grid->PathNodeIndex(action.tile) : nullptr;
        // Checked for skills too, before the slot is pressed, so even a skill on oneself needs an
        // existing tile in its text.
        if (tile == nullptr) {
            refused.error = "There is no tile " + action.tile.Name();
            return refused;
        }
        if (action.kind == Action::Kind::Skill) {
            m.SkillSlotPressed(action.slot - 1);
            // A skill on oneself is used at once; any other waits for its tile.
            if (!m.IsGridShown()) {
                break;
            }
        }
        m.SelectTile(*tile);
        break;
    }
    case Action::Kind::Skip:
        m.SkipTurn();
        break;
    case Action::Kind::Wait:
        if (!m.AtExit()) {
            refused.error = "Wait is only there on the exit tile";
            return refused;
        }
        // The next-level window's own Wait, which closes it as the button does.
        if (auto* window = engine_.FindObjectOfType<NextLevelController>();
            window != nullptr && window->window != nullptr && window->window->IsOpen()) {
            window->Wait();
        } else {
            m.WaitAtExit();
        }
        break;
    case Action::Kind::Die:
        if (engine::GameObject* p = m.player()) {
            if (auto* ability = p->GetComponent<RoguelikeAbilityController>()) {
                // The health goes to 0 before the death is started, so that whatever the death
                // sets off already finds it empty.
                ability->SetHP(0);
            }
            if (auto* controller = p->GetComponent<RoguelikeCharacterController>()) {
                controller->Dead(false).Catch([](const std::exception_ptr&) {});
            }
        }
        break;
    case Action::Kind::Revive:
        m.Revive();
        // Nobody acts while the revived rise: the next action waits until they stand, as a
        // person's does (a blow started under the rising would lose its hit).
        Idle(RoguelikeCharacterController::ReviveDelaySeconds +
             RoguelikeAnimationController::ReviveSeconds);
        break;
    }
    Result result = Settle();
    // Replaces the value from Settle, which sees only the turns that ended after the action
    // returned.
    result.turnEnded = manager().Truns() != turnsBefore;
    return result;
}

// Returns false and changes nothing while the settlement window is missing or closed, so a caller
// can tick and ask again. It does not settle afterwards.
bool HeadlessDriver::ConfirmSettlement() {
    auto* settlement = engine_.FindObjectOfType<SettlementController>();
    if (settlement == nullptr || settlement->window == nullptr || !settlement->window->IsOpen()) {
        return false;
    }
    settlement->Next();
    return true;
}

// Runs whole frames and so rounds up: 1 s in frames of 0.3 s takes four ticks, 1.2 s. Unlike
// Settle it does not call `onFrame`.
void HeadlessDriver::Idle(float seconds) {
    for (float passed = 0; passed < seconds; passed += options_.frameSeconds) {
        engine_.Tick(options_.frameSeconds);
    }
}

// Only reads, without ticking, so it may be called between any two actions. Without dungeon data
// the level and the revive count are 0, and without a player the player's fields keep their
// defaults.
HeadlessDriver::State HeadlessDriver::Read() const {
    DungeonManager& m = manager();
    State state;
    state.turns = m.Truns();
    state.level = m.dungeonData != nullptr ? m.dungeonData->dungeonLevel : 0;
    state.ready = m.ReadyForInput();
    state.atExit = m.AtExit();
    state.adRevived = m.dungeonData != nullptr ? m.dungeonData->AdRevived : 0;
    if (engine::GameObject* p = m.player()) {
        Character player = Describe(*p);
        state.player = player.tile;
        state.hp = player.hp;
        state.dead = player.dead;
        if (auto* ability = p->GetComponent<RoguelikeAbilityController>();
            ability != nullptr && ability->ability() != nullptr) {
            state.mp = ability->MP();
            state.maxHp = ability->MaxHP();
            state.maxMp = ability->MaxMP();
        }
    }
    state.enemies = DescribeAll(m.enemies);
    state.mapObjects = DescribeAll(m.mapObjects);
    return state;
}

void to_json(nlohmann::json& j, const HeadlessDriver::State& s) {
    j = {{"level", s.level},
         {"player", s.player},
         {"hp", s.hp},
         {"mp", s.mp},
         {"maxHp", s.maxHp},
         {"maxMp", s.maxMp},
         {"turns", s.turns},
         {"ready", s.ready},
         {"dead", s.dead},
         {"atExit", s.atExit},
         {"adRevived", s.adRevived},
         {"enemies", s.enemies},
         {"mapObjects", s.mapObjects}};
}

void to_json(nlohmann::json& j, const HeadlessDriver::Result& r) {
    j = {{"settled", r.settled},
         {"stalled", r.stalled},
         {"turnEnded", r.turnEnded},
         {"seconds", r.seconds}};
    // The key is there only for a failure; a reader must test for it instead of expecting an empty
    // text.
    if (!r.error.empty()) {
        j["error"] = r.error;
    }
}

// Counts steps where a diagonal costs the same as a straight one: from 1,1 to 4,3 it is max(3, 2)
// = 3. Walls are not considered.
int HeadlessDriver::Distance(GridIndex a, GridIndex b) {
    return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y));
}

// Takes only the sign of each difference, so the distance does not matter and obstacles are
// ignored. From 2,5 to 6,3 dx is 1 and dy is -1, which picks byOffset[2][0], DOWN_RIGHT; y grows
// upwards. Equal tiles give NONE.
HeadlessDriver::MoveDirection HeadlessDriver::DirectionToward(GridIndex from, GridIndex to) {
    using Dir = MoveDirection;
    const int dx = (to.x > from.x) - (to.x < from.x);
    const int dy = (to.y > from.y) - (to.y < from.y);
    static constexpr Dir byOffset[3][3] = {
        // dy = -1, 0, +1 for dx = -1
        {Dir::DOWN_LEFT, Dir::LEFT, Dir::UP_LEFT},
        {Dir::DOWN, Dir::NONE, Dir::UP},
        {Dir::DOWN_RIGHT, Dir::RIGHT, Dir::UP_RIGHT},
    };
    return byOffset[dx + 1][dy + 1];
}

} // namespace vm
