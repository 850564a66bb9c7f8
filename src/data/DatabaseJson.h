#pragma once

// The field lists of the database records for the JSON reader (data/JsonFields.h). Each names
// every JSON key of its record, exactly as the record spells it.

#include "data/ConfigRecords.h"
#include "data/EnemyConfigData.h"
#include "data/ItemConfigData.h"
#include "data/JsonFields.h"
#include "data/ShopItemConfigData.h"
#include "data/SkillConfigData.h"
#include "data/StatusConfigData.h"
#include "dungeon/LevelConfigData.h"

namespace vm {

void ReadFields(json::ObjectReader& r, DropRate& row);
void ReadFields(json::ObjectReader& r, Treasure& row);
void ReadFields(json::ObjectReader& r, SkillWeight& row);
void ReadFields(json::ObjectReader& r, EnemyWeight& row);
void ReadFields(json::ObjectReader& r, ItemWeight& row);
void ReadFields(json::ObjectReader& r, StatusChance& row);
void ReadFields(json::ObjectReader& r, ItemGradeConfig& row);
void ReadFields(json::ObjectReader& r, ItemGradeWeight& row);
void ReadFields(json::ObjectReader& r, ItemExtraStatusConfig& row);
void ReadFields(json::ObjectReader& r, StatsMatrixConfigData& row);
void ReadFields(json::ObjectReader& r, PlayerLevelData& row);
void ReadFields(json::ObjectReader& r, AbilityAdjustment& row);
void ReadFields(json::ObjectReader& r, EnemyLevelData& row);
void ReadFields(json::ObjectReader& r, IAPProduct& row);
void ReadFields(json::ObjectReader& r, ItemConfigData& row);
void ReadFields(json::ObjectReader& r, SkillConfigData& row);
void ReadFields(json::ObjectReader& r, StatusConfigData& row);
void ReadFields(json::ObjectReader& r, EnemyConfigData& row);
void ReadFields(json::ObjectReader& r, ShopItemConfigData& row);
// Level rows (with their generation parameters): dungeon/LevelConfigData.cpp.
void ReadFields(json::ObjectReader& r, ResourceChance& row);
void ReadFields(json::ObjectReader& r, LevelConfigDecoration& row);
void ReadFields(json::ObjectReader& r, LevelConfigData& row);

} // namespace vm
