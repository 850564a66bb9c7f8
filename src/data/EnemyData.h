#pragma once

#include "data/BasicCharacterData.h"
#include "data/EnemyConfigData.h"

#include <memory>
#include <optional>

namespace vm {

// The data of every character but the player (enemies, bosses, summons, acting map objects,
// breakable objects): the stats of its row (shared, or a scaled copy of a template) with its
// equipment and statuses. Enemies have no primary attributes and no stats matrix.
class EnemyData final : public BasicCharacterData {
public:
    // Adopts the record (a new one when none is given), reloads, then gives the record a fresh
    // skill list from the row (also over a saved record). A missing row is std::invalid_argument.
    EnemyData(const DataManager& database, const IShopPurchases& purchases,
              std::shared_ptr<const EnemyConfigData> row,
              std::shared_ptr<CharacterDynamicData> record = nullptr);

    static std::shared_ptr<EnemyData> Create(const DataManager& database,
                                             const IShopPurchases& purchases,
                                             std::shared_ptr<const EnemyConfigData> row,
                                             std::shared_ptr<CharacterDynamicData> record);
    // A template scaled to the enemy level of levelID, with a new record.
    static std::shared_ptr<EnemyData> Create(const DataManager& database,
                                             const IShopPurchases& purchases, int templateID,
                                             int levelID);

    std::shared_ptr<const EnemyConfigData> configData;
    // When set, the level-2 base values come from here instead of the row (summons and fire
    // walls copy their caster); the next reload uses it.
    std::optional<vm::Level2Data> preferredLevel2Data;

    int GetLevel() const override { return configData->Level; }
    int GetBreakPoint() const override { return configData->BreakPoint; }
    int GetBreakStatus() const override { return configData->BreakStatus; }
    bool GetLifeStealable() const override { return configData->LifeStealable; }
    const Treasure* GetTreasure() const override { return &configData->Treasure; }
    int GetLifeTime() const override { return configData->LifeTime; }
    // The row's turns plus what the FRESH shop purchases add, computed on first use and kept.
    int GetRemoveAfterDead() const override;
    int GetAlertRange() const override { return configData->AlertRange; }
    int GetVisionRange() const override { return configData->VisionRange; }
    const std::vector<DropRate>& GetDropRates() const override { return configData->DropRates; }
    const std::vector<SkillWeight>& GetSkills() const override { return configData->Skills; }
    void ReloadData() override;

    void SetTriggerSkill(int skillId, int level);
    // A fresh skill record per skill of the row, in row order.
    void Setup();

    // "Character/" + the row's Prefab with this data, scaled uniformly by the row's Scale and
    // tagged "Enemy".
    engine::GameObject& CreateSceneObject(engine::Transform* parent) override;

private:
    mutable int _RemoveAfterDead = -1;
};

} // namespace vm
