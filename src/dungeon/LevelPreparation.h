#pragma once

// Level preparation: a dungeon level is generated from the level row that serves it, every
// character and object that will stand in it gets its saved record (with the loot it will drop,
// rolled now and never again), and everything goes into the active run, which is then saved.
// The battle scene builds the level from the saved run alone, so a resumed run plays exactly
// the level that was prepared.

#include "data/CharacterDynamicData.h"
#include "dungeon/DungeonData.h"
#include "engine/Math.h"
#include "engine/Services.h"
#include "foundation/SaveRecords.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace vm {

class DataManager;
struct LevelConfigData;

// A level that could not be prepared; the message names the level and the level row. The run
// is left as it was.
class LevelPreparationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The enemy ids level preparation places for treasures: the plain box, and the chest monster
// template (played at the level of the monster drawn for its treasure).
inline constexpr int TreasureBoxId = 10001;
inline constexpr int ChestMonsterTemplateId = 60010;

// Generates the 0-based dungeon level from the row that serves it and stores it in the run:
// the map, a new visit map (all dark), the records of the monsters, special monsters and
// bosses, of the corner objects and of the treasures, the war fogs' hidden monsters inside
// the map's fog zones, and one spell book (offering numberOfSkillToPick prepared skills) in
// the loot of a random enemy. The run's player stands on the level's start tile; the level,
// the deepest level, the tile set and the town-portal flag follow the row. Gold, turns,
// revives, analytics and the player's record carry over.
//
// The run needs its player record. Everything is built before the run changes, so a failure
// (no level rows, a generation that fails, a table the row lacks) throws LevelPreparationError
// and leaves the run as it was. Saving is the caller's step: SaveRun, or RunRecordEntry within
// the caller's own transaction.
void PrepareLevel(DungeonData& run, const DataManager& database, int level,
                  int numberOfSkillToPick);

// True when the run's player carries a recall item in its inventory pages (the equipment and
// quick-use slots do not count).
bool HasRecallItem(const DungeonData& run);

// The per-cent chance that a level's corner objects hide a recall item: 20 on levels 0 to 9,
// 10 on 10 to 19, 5 deeper.
int RecallItemChance(int level);

// Unless the run's player already carries a recall item or there is no corner object, rolls
// RecallItemChance(level) and on success adds a new recall item to the loot of one corner
// object chosen at random. True when an item was added.
bool AddRecallItem(const DungeonData& run, int level,
                   std::vector<std::shared_ptr<CharacterDynamicData>>& objects);

// How a treasure box faces the way into its room: the room's shape L turns it by -90 degrees
// about the vertical axis, D by 180, R by 90, any other shape not at all.
float TreasureFacingDegrees(Korvo::RoomOpenDirection direction);
engine::Quaternion TreasureRotation(Korvo::RoomOpenDirection direction);

// The run's record under DungeonDataKey, for the save that stores it together with the
// settings and the account data in one transaction. No run is stored as none (null).
std::pair<std::string, std::string> RunRecordEntry(const DungeonData* run);
// Stores the run alone, in a transaction of its own.
void SaveRun(engine::ISaveStore& store, const DungeonData* run);
// The saved run. Missing (nothing or none stored) means no run; an unreadable record is kept
// aside in the store and logged, and reads as no run.
LoadedRecord<DungeonData> LoadRun(engine::ISaveStore& store);

} // namespace vm
