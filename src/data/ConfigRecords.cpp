/*
 * Picks the attack column that fits a weapon and makes two random rolls for the config records:
 * whether an item drops, and how an item grade scales a core stat.
 */
#include "data/ConfigRecords.h"

#include "data/ItemData.h"
#include "data/PercentMath.h"
#include "engine/Random.h"
#include "foundation/Utils.h"

namespace vm {

bool DropRate::IsDrop() const {
    return Utils::TakeChance(Rate, 10000);
}

int StatsMatrixConfigData::GetPhyAtk(UIItemSubType weaponSubType) const {
    switch (weaponSubType) {
    case UIItemSubType::SingleHandSword:
    case UIItemSubType::TwoHandSword:
    case UIItemSubType::DualSword:
        return PhyAtkSword;
    case UIItemSubType::Bow:
        return PhyAtkBow;
    case UIItemSubType::Dagger:
        return PhyAtkDagger;
    case UIItemSubType::Spear:
        return PhyAtkSpear;
    case UIItemSubType::Mace:
        return PhyAtkMace;
    case UIItemSubType::Staff:
        return PhyAtkStaff;
    // A sub-type not listed above fights as unarmed, so a new weapon kind needs its own case here.
    default:
        return PhyAtkUnarmed;
    }
}

int ItemGradeConfig::GetValueWithRange(int value) const {
    int range = engine::Random::Range(MinRange, MaxRange);
    // With MinRange 80 and MaxRange 100 the roll is 80 to 99. A value of 15 at a roll of 85 gives
    // 1275, then 12.75, rounded up to 13.
    return Percent::Ceil(Percent::Product(value, range));
}

int StatsMatrixConfigData::GetPhyAtk(const ItemData* weapon) const {
    return weapon == nullptr ? PhyAtkUnarmed : GetPhyAtk(weapon->ItemSubType());
}

const std::vector<std::string>& StatsMatrixConfigData::AttributeNames() {
    static const std::vector<std::string> names = {"Str", "Int", "Dex", "Con", "Wis", "Wil"};
    return names;
}

} // namespace vm
