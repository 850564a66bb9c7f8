/*
 * Derives the player's stats from the saved record and the database. ReloadData rebuilds them from
 * scratch in a fixed order: job base values, level and its attributes, extra stats, then the
 * shares that attributes add to the combat stats. GainExp runs that rebuild when the new
 * experience reaches a higher level.
 */
#include "data/PlayerData.h"

#include "data/DataManager.h"
#include "data/ItemData.h"
#include "data/PercentMath.h"

namespace vm {

PlayerData::PlayerData(const DataManager& database, const IShopPurchases& purchases,
                       std::shared_ptr<CharacterDynamicData> record)
    : BasicCharacterData(database, purchases, std::move(record)) {
    Init();
}

int PlayerData::GetNextLevelExp() const {
    return database().GetExpForLevel(level_);
}

bool PlayerData::GainExp(int exp) {
    // Wraps on 32-bit overflow instead of being undefined as a plain signed addition would be.
    dynamicData->Exp = Percent::Sum(dynamicData->Exp, exp);
    // level_ is still the old level here; ReloadData updates it, so a gain of several levels takes
    // one reload.
    if (database().GetLevelForExp(dynamicData->Exp) > level_) {
        ReloadData();
        return true;
    }
    return false;
}

void PlayerData::ReloadData() {
    const DataManager& db = database();
    const AbilityAdjustment& base = *db.FindAbilityAdjustment(job());
    // Has to come before CalculateLevel2Stats, which only adds to these stats.
    SetLevel2Stats({base.PhyAtk, base.MagAtk, base.PhyDef, base.MagDef, base.MaxHP, base.MaxMP,
                    base.Hit, base.Dodge, base.Crit, base.CritDmg, base.AvoidCrit});

    level_ = db.GetLevelForExp(dynamicData->Exp);
    levelData_ = db.GetLevelData(job(), level_);
    BaseStr = Str = levelData_->Str;
    BaseInt = Int = levelData_->Int;
    BaseDex = Dex = levelData_->Dex;
    BaseCon = Con = levelData_->Con;
    BaseWis = Wis = levelData_->Wis;
    BaseWil = Wil = levelData_->Wil;

    ReloadExtraStats();
    // Runs before the shares are computed, since those read Str to Wil as they stand at that
    // moment.
    ApplyLevel1Stats();
    CalculateLevel2Stats();
    ApplyLevel2Stats();
}

void PlayerData::ReloadExtraStats() {
    // Starts from a fresh bag, so bonuses from a removed weapon or an ended status do not linger.
    ExtraStats bag;
    ApplyShopExtraStats(bag);
    ApplyWeaponExtraStats(bag);
    ApplyStatusExtraStats(bag);
    extraStats = bag;
}

void PlayerData::CalculateLevel2Stats() {
    // Stays null when no weapon is equipped, and GetPhyAtk is then given a null pointer.
    std::shared_ptr<ItemData> weapon;
    if (dynamicData->Weapon) {
        weapon = ItemData::BuildFromDynamic(database(), dynamicData->Weapon);
    }
    const std::pair<const char*, const int*> attributes[] = {
        {"Str", &Str}, {"Int", &Int}, {"Dex", &Dex}, {"Con", &Con}, {"Wis", &Wis}, {"Wil", &Wil}};
    auto attribute = [&](const std::string& name) -> const int* {
        for (const auto& [key, value] : attributes) {
            if (name == key) {
                return value;
            }
        }
        return nullptr;
    };
    for (const StatsMatrixConfigData& row : database().GetStatsMatrix(job())) {
        const int* value = attribute(row.Stats);
        // A row that names none of the six attributes exactly adds nothing.
        if (value == nullptr) {
            continue;
        }
        int v = *value;
        // Each share is floored before it is added: with an attribute of 7, two rows of 50 give 3
        // + 3 = 6, not 7.
        auto add = [v](int& stat, int column) {
            stat = Percent::Sum(stat, Percent::Share(column, v));
        };
        add(PhyAtk, row.GetPhyAtk(weapon.get()));
        add(MagAtk, row.MagAtk);
        add(PhyDef, row.PhyDef);
        add(MagDef, row.MagDef);
        add(Hit, row.Hit);
        add(Dodge, row.Dodge);
        add(Crit, row.Crit);
        add(AvoidCrit, row.AvoidCrit);
        add(CritDmg, row.CritDmg);
        add(MaxHP, row.HP);
        add(MaxMP, row.MP);
    }
}

engine::GameObject& PlayerData::CreateSceneObject(engine::Transform* parent) {
    auto self = Self();
    std::string path = std::string("Character/") + Prefab;
    engine::GameObject& object = InstantiateTemplate(path, parent);
    HandDataTo(std::move(self), object, path);
    return object;
}

} // namespace vm
