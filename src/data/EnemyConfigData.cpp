#include "data/EnemyConfigData.h"

namespace vm {

void EnemyConfigData::Build() {
    itemGrades.clear();
    for (const ItemGradeWeight& grade : ItemGrades) {
        itemGrades.emplace_back(grade.Weight, grade.ItemGrade);
    }
}

EnemyConfigData EnemyConfigData::BuildEnemyData(const EnemyLevelData& level) const {
    EnemyConfigData copy = *this;
    copy.Apply(level);
    return copy;
}

void EnemyConfigData::Apply(const EnemyLevelData& /*level*/) {
    // TODO(enemy scaling): the template scaling rules arrive with the loot and scaling work;
    // until then a template plays at its own values.
}

} // namespace vm
