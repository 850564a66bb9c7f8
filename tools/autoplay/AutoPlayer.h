#pragma once

// The scripted player: plays runs of one job over the headless driver as a careful player would
// (the nearest enemy first, its skills in turn, the loot picked up and the best of it worn, a
// tonic whenever it runs low, the exit taken, home from the floor after a boss or when hurt with
// nothing left to drink, the bank and the shop's tonics and masteries there, and deeper again),
// and checks the game at every turn. Everything it decides comes from the seeded random source and
// the state of the game, so that the same seed plays the same run.

#include "data/DataManager.h"
#include "ui/HeadlessDriver.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Engine;
}
namespace engine::ui {
class Theme;
}
namespace vm {
class InventoryController;
class ItemData;
struct CharacterDynamicData;
} // namespace vm

namespace autoplay {

struct PlayOptions {
    vm::DataManager::Job job = vm::DataManager::Job::FIGHTER;
    // Floors to finish (each level left by its exit, by death or by the way home counts once).
    int floors = 3;
    // The floor every run starts on (from 0), or the checkpoint when that is deeper.
    int startFloor = 0;
    // The level every run's hero starts at (through its experience).
    int heroLevel = 1;
    // Where the profile, the progress and the snapshots of the saves are kept.
    std::filesystem::path folder;
    // Game time one action may take before it counts as a stall.
    float settleLimitSeconds = 30;
    // Turns on one floor after which the player gives the floor up (the stuck count rises).
    int floorTurnLimit = 1500;
    // Print every problem on stderr as it is found.
    bool verbose = false;
};

// What a run (or a run resumed after a kill) has done so far; saved beside the profile at
// every floor, so that a restarted process carries on counting.
struct Progress {
    int floors = 0;
    int deepest = 0;
    long long turns = 0;
    int kills = 0;
    int deaths = 0;
    // Deaths by the floor (from 1) they happened on.
    std::map<int, int> deathsByFloor;
    int revives = 0;
    int townVisits = 0;
    int purchases = 0;
    int banked = 0;
    int picked = 0;
    // Pieces put on.
    int worn = 0;
    // Potions drunk, spell books read, scrolls read at enemies (through the item handlers).
    int used = 0;
    // Skills learnt from spell books, and ways home through a recall's portal.
    int learnt = 0;
    int recalled = 0;
    int stalls = 0;
    int stuckFloors = 0;
    int errors = 0;
    // Refusals the game logs as errors by its own rules (a wall raised at a tile someone stands
    // on is refused there): counted apart, since nothing went wrong.
    int refusedPlacements = 0;
    int checkFailures = 0;
    float slowestTurnSeconds = 0;
    // Game time played, in seconds.
    double gameSeconds = 0;
    int slowestTurnFloor = 0;
    // Skill, status and AI classes met, and the rows met: the enemies and objects of the
    // levels, the skills and statuses their characters and the player carried, the items the
    // player held and the level rows played.
    std::set<std::string> skillClasses, statusClasses, aiClasses;
    std::set<int> enemyRows, skillRows, statusRows, itemRows, levelRows;
    // The shop rows bought at least once.
    std::set<int> shopRows;
    // The first problems found, in the order found.
    std::vector<std::string> problems;
};

// Saved field by field under the members' names; a record of an older build, which lacks the
// fields added since, loads with their defaults.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(
    Progress, floors, deepest, turns, kills, deaths, deathsByFloor, revives, townVisits, purchases,
    banked, picked, worn, used, learnt, recalled, stalls, stuckFloors, errors, refusedPlacements,
    checkFailures, slowestTurnSeconds, gameSeconds, slowestTurnFloor, skillClasses, statusClasses,
    aiClasses, enemyRows, skillRows, statusRows, itemRows, levelRows, shopRows, problems)

class AutoPlayer {
public:
    AutoPlayer(engine::Engine& engine, PlayOptions options);
    ~AutoPlayer();

    // Plays until the floors are done; resumes whatever the profile holds (a run in progress, or
    // the town) when `resume` is set. Returns the progress at the end.
    Progress Play(bool resume);
    const Progress& progress() const { return progress_; }

    // An error the game logged: counted, and kept with the progress saved at the next floor.
    void NoteError(const std::string& message);

    // One line of JSON: what the summary shows (byte for byte the same for the same seed).
    static std::string Summary(const Progress& progress, vm::DataManager::Job job, int gold,
                               int items);

    // The skill, status and AI classes the game knows, each met or not, the skill and enemy
    // rows of the database that nothing in these runs carried, and each field that switches a
    // rule on with the rows that use it and the ones of those these runs met.
    static nlohmann::json Coverage(const Progress& progress, const vm::DataManager& database);

private:
    struct ItemCount {
        std::map<int, long long> quantity;
        std::vector<std::string> duplicated;
    };

    void PlayFloor(bool enteredFresh);
    bool TakeTurn();
    bool StepToward(vm::GridIndex goal, bool attackAtGoal);
    bool Fight(const vm::HeadlessDriver::Character& enemy);
    void PickLoot();
    bool UseItems(const vm::HeadlessDriver::State& state,
                  const vm::HeadlessDriver::Character* nearest);
    void AnswerSkillPick();
    bool WearBest(const vm::HeadlessDriver::State& state);
    bool NeedsHome(const vm::HeadlessDriver::State& state) const;
    bool WantsHome(const vm::HeadlessDriver::State& state) const;
    bool CarriesRecall(const vm::CharacterDynamicData& player) const;
    void Shop(vm::CharacterDynamicData& player);
    void LeaveFloor(bool toTown);
    void Town();
    void StartRun();
    void Check(const vm::HeadlessDriver::Result& result, const vm::HeadlessDriver::State& before);
    void CheckItems(bool sinkAllowed);
    void NoteClasses();
    // The row, skills and statuses of one character's record.
    void NoteRecord(const vm::CharacterDynamicData& record, bool enemy);
    void NoteLiveStatuses();
    void Problem(const std::string& what);
    ItemCount CountItems() const;
    void SaveProgress() const;
    bool LoadProgress();

    // Which row ids the progress's sets already hold. The sets are noted from every frame, for
    // every character of the level, and most frames note only what they hold: a look here is a
    // load where the ordered sets walk their trees. A mark is set only once its id is in the
    // set, and cleared when the progress is read again; ids are never taken out.
    class RowMarks {
    public:
        // As rows.insert(id).second.
        bool Insert(std::set<int>& rows, int id) {
            if (Has(id)) {
                return false;
            }
            const bool added = rows.insert(id).second;
            Set(id);
            return added;
        }
        bool Has(int id) const {
            return static_cast<std::size_t>(id) < marks_.size() && marks_[id] != 0;
        }
        void Set(int id);

    private:
        // Ids past this go to the set alone.
        static constexpr int Limit = 1 << 20;
        std::vector<std::uint8_t> marks_;
    };
    struct Marks {
        RowMarks enemyRows, skillRows, statusRows;
        // The rows whose status class is in the progress: a row's class never changes.
        RowMarks statusClassOf;
    };

    engine::Engine& engine_;
    PlayOptions options_;
    Progress progress_;
    Marks marks_;
    // The look of the battle scene the driver builds; made before it.
    std::unique_ptr<engine::ui::Theme> theme_;
    vm::HeadlessDriver driver_;
    int floorTurns_ = 0;
    int skillTurn_ = 0;
    bool floorDone_ = false;
    bool inBattle_ = false;
    ItemCount lastItems_;
    // Loot tiles stood on this floor: what could not be taken there is left.
    std::set<std::pair<int, int>> lootTried_;
    // Strikes and openings given to each box or barrel this floor.
    std::map<std::pair<int, int>, int> objectTries_;
    // Carried items whose use was tried this floor (a refused use is not tried again there).
    std::set<const vm::ItemDynamicData*> usesTried_;
    // Where the enemy chased last turn stood.
    std::optional<vm::GridIndex> chasing_;
    // Pieces put on this floor, or refused: each is tried once a floor.
    std::set<const vm::ItemData*> wearTried_;
    // Spell books read: the menu place a full menu gives up turns with them.
    int booksRead_ = 0;
    // A recall read this floor: its portal is charging or open.
    bool recallRead_ = false;
    // HP lost and tonics drunk on this floor, for the verbose account of each floor.
    long long floorHpLost_ = 0;
    int floorTonics_ = 0;
};

} // namespace autoplay
