#pragma once

#include "data/ConfigRecords.h"
#include "data/DataManager.h"
#include "data/SavedRecords.h"
#include "dungeon/GridIndex.h"
#include "engine/Math.h"
#include "foundation/Global.h"

#include <array>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <vector>

namespace vm {

// The saved state of any character: the player, and the enemies, objects and treasures of a run.
//
// The item, skill and status records inside are held by shared pointers so that the runtime
// objects built on them (ItemData, SkillData, StatusData) change them in place, whatever
// happens to the lists around them. Copying a whole record copies every record inside it: a
// copy never shares a record with its original. Empty slots are none.
struct CharacterDynamicData {
    using ItemRef = std::shared_ptr<ItemDynamicData>;

    // Id of the enemy row or template (0 for the player).
    int CharacterId = 0;
    DataManager::Job Job = DataManager::Job::NONE;
    // True: the next data object built on this record refills HP and MP.
    bool InitRequired = true;
    // While true and HP above 0, building a level makes the player take one automatic step.
    bool PlayerInitMoveRequired = true;
    // False: the character is gone and is not rebuilt.
    bool Valid = true;
    EnemyWeight::EnemyDataType EnemyDataType = EnemyWeight::EnemyDataType::Direct;
    int Exp = 0;
    int HP = 0;
    int MP = 0;
    int Break = 0;
    GridIndex Index;
    std::vector<std::shared_ptr<StatusDynamicData>> Status;
    // In menu order.
    std::vector<std::shared_ptr<SkillDynamicData>> Skills;
    // What the body will drop.
    std::vector<ItemRef> Drops;
    // The carried inventory (spelled so in saved files).
    std::array<ItemRef, Global::MaxInventroySlot> Inventroy{};
    // Facing, set when a level is prepared and applied when it is built.
    engine::Quaternion Quaternion = engine::Quaternion::identity();
    // The skill and level a skill-trigger object fires; -1 when none.
    int TriggerSkillID = -1;
    int TriggerSkillLevel = -1;
    // Enemy level of a template.
    int ConfigLevel = 0;
    ItemRef Shoulder;
    ItemRef Gloves;
    ItemRef Weapon;
    ItemRef Helm;
    ItemRef Chest;
    ItemRef Pants;
    ItemRef Boots;
    // The quick-use slots.
    ItemRef Item1;
    ItemRef Item2;

    CharacterDynamicData() = default;
    // A record of a character placed by level preparation.
    CharacterDynamicData(int characterId, int configLevel, EnemyWeight::EnemyDataType type,
                         GridIndex index, std::vector<ItemRef> drops);

    CharacterDynamicData(const CharacterDynamicData& other);
    CharacterDynamicData& operator=(const CharacterDynamicData& other);
    CharacterDynamicData(CharacterDynamicData&&) noexcept = default;
    CharacterDynamicData& operator=(CharacterDynamicData&&) noexcept = default;

    // Equal contents (not the same records).
    bool operator==(const CharacterDynamicData& other) const;

    // The job's default content (the database's AbilityAdjustment row of `Job`).
    // Default skills first (normal attack, bow attack, magic attack, interaction), then the
    // job's; all at level 0.
    void AssignDefaultSkills(const DataManager& database);
    // The job's statuses: level 1, 999 turns, persistent.
    void AssignDefaultStatus(const DataManager& database);
    // The job's items into inventory slots 0, 1, 2 ...
    void InitDefaultItems(const DataManager& database);
    void InitPlayerData(const DataManager& database) { InitDefaultItems(database); }
    // What every new run and every safe return does to the player.
    void ResetPlayerData(const DataManager& database);
    void ResetData() { InitRequired = true; }

    // The seven equipment slots in the order Shoulder, Gloves, Weapon, Helm, Chest, Pants,
    // Boots; empty ones as none.
    std::array<ItemRef, 7> AllEquipments() const;
    // Removes the first skill record with that id.
    void RemoveSkill(int id);

    // The skills every character list starts with.
    static constexpr std::array<int, 4> DefaultSkills = {20001, 20003, 20011, 20059};
};

void to_json(nlohmann::json& j, const CharacterDynamicData& v);
// Absent keys keep their defaults, unknown keys are ignored, a value of the wrong type is a
// json::FieldError naming the field. A record without "CharacterId" or "Job" is no character
// and is refused, as is an inventory of more slots than the game has (rather than cut short).
void from_json(const nlohmann::json& j, CharacterDynamicData& v);
// For the record reader (data/JsonFields.h), so that the record nests in other saved records
// with the path of a bad field intact; a pointer reads null as none.
void ReadFields(json::ObjectReader& r, CharacterDynamicData& v);
void ReadValue(const nlohmann::json& value, std::shared_ptr<CharacterDynamicData>& out);

} // namespace vm
