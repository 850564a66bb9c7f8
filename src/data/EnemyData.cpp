/*
 * Combines a read-only enemy row with a record of changing state into the data behind an enemy in
 * the scene. Construction checks the row, loads the stats, then rewrites the record's skills from
 * the row. Reloading starts again from the base values and an empty bonus bag, so repeated reloads
 * do not pile up bonuses.
 */
#include "data/EnemyData.h"

#include "data/DataManager.h"
#include "engine/GameObject.h"

#include <stdexcept>

namespace vm {

namespace {

// Runs while configData is being initialised, so a null row throws before the constructor body can
// dereference it.
std::shared_ptr<const EnemyConfigData> Required(std::shared_ptr<const EnemyConfigData> row) {
    if (!row) {
        throw std::invalid_argument("An enemy needs its database row");
    }
    return row;
}

} // namespace

EnemyData::EnemyData(const DataManager& database, const IShopPurchases& purchases,
                     std::shared_ptr<const EnemyConfigData> row,
                     std::shared_ptr<CharacterDynamicData> record)
    : BasicCharacterData(database, purchases, std::move(record)),
      configData(Required(std::move(row))) {
    // Called in this constructor because configData is set by now and virtual calls reach this
    // class's ReloadData, which reads it. Neither holds while the base class is being constructed.
    Init();
    Setup();
}

std::shared_ptr<EnemyData> EnemyData::Create(const DataManager& database,
                                             const IShopPurchases& purchases,
                                             std::shared_ptr<const EnemyConfigData> row,
                                             std::shared_ptr<CharacterDynamicData> record) {
    return std::make_shared<EnemyData>(database, purchases, std::move(row), std::move(record));
}

std::shared_ptr<EnemyData> EnemyData::Create(const DataManager& database,
                                             const IShopPurchases& purchases, int templateID,
                                             int levelID) {
    // The scaled row belongs to this enemy and not to the database, so two enemies made from one
    // template have separate rows. Both IDs must exist, as the lookups are dereferenced directly.
    auto scaled = std::make_shared<const EnemyConfigData>(
        database.FindEnemyTemplateData(templateID)
            ->BuildEnemyData(*database.FindEnemyLevelData(levelID)));
    return Create(database, purchases, std::move(scaled), nullptr);
}

int EnemyData::GetRemoveAfterDead() const {
    // A negative value marks the total as not computed yet. Once it is kept, later FRESH purchases
    // no longer change it for this enemy: 3 turns in the row plus 2 bought stays 5.
    if (_RemoveAfterDead < 0) {
        int fresh = 0;
        if (auto row = database().FindShopItem(ShopItemConfigData::FRESH)) {
            fresh = row->PurchasedValue(purchases().NumberOfPurchased(ShopItemConfigData::FRESH));
        }
        _RemoveAfterDead = configData->RemoveAfterDead + fresh;
    }
    return _RemoveAfterDead;
}

void EnemyData::ReloadData() {
    const EnemyConfigData& r = *configData;
    // The override replaces all eleven values together, never single ones. The row's values are
    // passed by position, so their order must match the fields of Level2Data.
    SetLevel2Stats(preferredLevel2Data
                       ? *preferredLevel2Data
                       : vm::Level2Data{r.PhyAtk, r.MagAtk, r.PhyDef, r.MagDef, r.MaxHP, r.MaxMP,
                                        r.Hit, r.Dodge, r.Crit, r.CritDmg, r.AvoidCrit});
    ExtraStats bag;
    ApplyWeaponExtraStats(bag);
    ApplyStatusExtraStats(bag);
    extraStats = bag;
    ApplyLevel2Stats();
}

void EnemyData::SetTriggerSkill(int skillId, int level) {
    dynamicData->TriggerSkillID = skillId;
    dynamicData->TriggerSkillLevel = level;
}

void EnemyData::Setup() {
    // Skills restored with a saved record are dropped here, while the trigger skill fields are
    // left alone.
    dynamicData->Skills.clear();
    for (const SkillWeight& entry : configData->Skills) {
        auto skill = std::make_shared<SkillDynamicData>();
        skill->SkillId = entry.SkillId;
        skill->Level = entry.Level;
        skill->Condition = entry.Condition;
        skill->Weight = entry.Weight;
        dynamicData->Skills.push_back(std::move(skill));
    }
}

engine::GameObject& EnemyData::CreateSceneObject(engine::Transform* parent) {
    auto self = Self();
    std::string path = "Character/" + configData->Prefab;
    engine::GameObject& object = InstantiateTemplate(path, parent);
    float scale = configData->Scale;
    // Scale and tag are set before the data is handed over, so the object is already complete at
    // that point.
    object.transform().SetLocalScale({scale, scale, scale});
    object.tag = "Enemy";
    HandDataTo(std::move(self), object, path);
    return object;
}

} // namespace vm
