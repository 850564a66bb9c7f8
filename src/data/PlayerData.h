#pragma once

#include "data/BasicCharacterData.h"

#include <memory>

namespace vm {

// The player's data: stats from the job, the level its experience reaches, equipment, statuses
// and the shop masteries.
class PlayerData final : public BasicCharacterData {
public:
    // The most skills the player's menu holds.
    static constexpr int MAX_SKILL_SLOT = 5;
    // The object template under "Character/".
    static constexpr const char* Prefab = "Player";

    // Adopts the record (a new one when none is given) and reloads. The job must have its
    // ability row and attribute table in the database.
    PlayerData(const DataManager& database, const IShopPurchases& purchases,
               std::shared_ptr<CharacterDynamicData> record = nullptr);

    DataManager::Job job() const { return dynamicData->Job; }
    // The level the experience reaches (from 1) and its attribute row.
    int Level() const { return level_; }
    const PlayerLevelData& levelData() const { return *levelData_; }

    int GetExp() const override { return dynamicData->Exp; }
    int GetLevel() const override { return level_; }
    // The experience at which the next level starts (at the top level, the top threshold).
    int GetNextLevelExp() const;
    // Adds the experience; a level gained reloads the stats and answers true.
    bool GainExp(int exp) override;
    void ReloadData() override;

    // "Character/Player" with this data.
    engine::GameObject& CreateSceneObject(engine::Transform* parent) override;

private:
    void ReloadExtraStats();
    void CalculateLevel2Stats();

    int level_ = 1;
    std::shared_ptr<const PlayerLevelData> levelData_;
};

} // namespace vm
