#include "data/DatabaseJson.h"

#include <nlohmann/json.hpp>

#include "data/DataManager.h"

namespace vm {

void ReadFields(json::ObjectReader& r, DropRate& row) { r("ItemId", row.ItemId)("Rate", row.Rate); }

void ReadFields(json::ObjectReader& r, Treasure& row) { r("Exp", row.Exp)("Gold", row.Gold); }

void ReadFields(json::ObjectReader& r, SkillWeight& row) {
    r("SkillId", row.SkillId)("Weight", row.Weight)("Condition", row.Condition)("Level", row.Level);
}

void ReadFields(json::ObjectReader& r, EnemyWeight& row) {
    r("EnemyId", row.EnemyId)("Weight", row.Weight)("Type", row.Type)("Level", row.Level);
}

void ReadFields(json::ObjectReader& r, ItemWeight& row) {
    r("ItemId", row.ItemId)("Weight", row.Weight)("Level", row.Level);
}

void ReadFields(json::ObjectReader& r, StatusChance& row) { r("StatusId", row.StatusId)("Chance", row.Chance); }

void ReadFields(json::ObjectReader& r, ItemGradeConfig& row) {
    r("Grade", row.Grade)("MinRange", row.MinRange)("MaxRange", row.MaxRange)("MinAttributes", row.MinAttributes)(
        "MaxAttributes", row.MaxAttributes)("Gold", row.Gold)("GrowthRate", row.GrowthRate);
}

void ReadFields(json::ObjectReader& r, ItemGradeWeight& row) { r("ItemGrade", row.ItemGrade)("Weight", row.Weight); }

void ReadFields(json::ObjectReader& r, ItemExtraStatusConfig& row) {
    r("ExtraStatus", row.ExtraStatus)("Weight", row.Weight)("RequiredLevel", row.RequiredLevel);
}

void ReadFields(json::ObjectReader& r, StatsMatrixConfigData& row) {
    r("Stats", row.Stats)("PhyAtkUnarmed", row.PhyAtkUnarmed)("PhyAtkBow", row.PhyAtkBow)("PhyAtkSword",
                                                                                        row.PhyAtkSword)(
        "PhyAtkDagger", row.PhyAtkDagger)("PhyAtkMace", row.PhyAtkMace)("PhyAtkSpear", row.PhyAtkSpear)(
        "PhyAtkStaff", row.PhyAtkStaff)("MagAtk", row.MagAtk)("PhyDef", row.PhyDef)("MagDef", row.MagDef)(
        "HP", row.HP)("MP", row.MP)("Hit", row.Hit)("Dodge", row.Dodge)("Crit", row.Crit)("AvoidCrit",
                                                                                         row.AvoidCrit)(
        "CritDmg", row.CritDmg);
}

void ReadFields(json::ObjectReader& r, PlayerLevelData& row) {
    r("Level", row.Level)("VisionRange", row.VisionRange)("Scale", row.Scale)("Str", row.Str)("Int", row.Int)(
        "Dex", row.Dex)("Con", row.Con)("Wis", row.Wis)("Wil", row.Wil);
}

void ReadFields(json::ObjectReader& r, AbilityAdjustment& row) {
    r("JobID", row.JobID)("MaxHP", row.MaxHP)("MaxMP", row.MaxMP)("PhyAtk", row.PhyAtk)("MagAtk", row.MagAtk)(
        "PhyDef", row.PhyDef)("MagDef", row.MagDef)("Hit", row.Hit)("Dodge", row.Dodge)("Crit", row.Crit)(
        "AvoidCrit", row.AvoidCrit)("CritDmg", row.CritDmg)("Skill", row.Skill)("Status", row.Status)("Items",
                                                                                                      row.Items);
}

void ReadFields(json::ObjectReader& r, EnemyLevelData& row) {
    r("Level", row.Level)("HP", row.HP)("Def", row.Def)("Atk", row.Atk)("MonsterDef", row.MonsterDef)(
        "DropRates", row.DropRates)("MonsterKillFactor", row.MonsterKillFactor)("PlayerKillFactor",
                                                                                row.PlayerKillFactor);
}

void ReadFields(json::ObjectReader& r, IAPProduct& row) {
    r("ProductID", row.ProductID)("Icon", row.Icon)("Value", row.Value)("Discount", row.Discount);
}

void ReadFields(json::ObjectReader& r, ItemConfigData& row) {
    r("ID", row.ID)("NameEn", row.NameEn)("NameCn", row.NameCn)("NameTw", row.NameTw)("DescriptionEn",
                                                                                     row.DescriptionEn)(
        "DescriptionCn", row.DescriptionCn)("DescriptionTw", row.DescriptionTw)("IconPath", row.IconPath)(
        "ItemTypeValue", row.ItemTypeValue)("ItemSubTypeValue", row.ItemSubTypeValue)("Level", row.Level)(
        "GoldBuy", row.GoldBuy)("GoldSell", row.GoldSell)("GoldDecompose", row.GoldDecompose)(
        "DungeonItem", row.DungeonItem)("CanStoreInBank", row.CanStoreInBank)(
        "MinExtraAttributes", row.MinExtraAttributes)("MaxExtraAttributes", row.MaxExtraAttributes)(
        "SkillID", row.SkillID)("SkillList", row.SkillList)("Status", row.Status)("Quality", row.Quality)(
        "Equipable", row.Equipable)("Unequipable", row.Unequipable)("Useable", row.Useable)(
        "Droppable", row.Droppable)("Decomposable", row.Decomposable)("Saleable", row.Saleable)(
        "Stackable", row.Stackable)("Factor1", row.Factor1)("Factor2", row.Factor2)("Factor3", row.Factor3)(
        "CoreStats", row.CoreStats)("ExtraStats", row.ExtraStats);
}

void ReadFields(json::ObjectReader& r, SkillConfigData& row) {
    r("ID", row.ID)("SkillGroup", row.SkillGroup)("NameEn", row.NameEn)("NameCn", row.NameCn)("NameTw",
                                                                                             row.NameTw)(
        "DescriptionEn", row.DescriptionEn)("DescriptionTw", row.DescriptionTw)("DescriptionCn",
                                                                                row.DescriptionCn)(
        "IconPath", row.IconPath)("Class", row.Class)("Range", row.Range)("Active", row.Active)(
        "DisplayName", row.DisplayName)("Cooldown", row.Cooldown)("Cost", row.Cost)("EffectAnimation",
                                                                                    row.EffectAnimation)(
        "TargetValue", row.TargetValue)("EndTurn", row.EndTurn)("ActiveStatus", row.ActiveStatus)(
        "CommonPhyStatus", row.CommonPhyStatus)("CommonMagStatus", row.CommonMagStatus)("CommonStatus",
                                                                                        row.CommonStatus)(
        "PassiveStatus", row.PassiveStatus)("CounterStatus", row.CounterStatus)("HitAnimation", row.HitAnimation)(
        "CastSound", row.CastSound)("HitSound", row.HitSound)("HideFromMenu", row.HideFromMenu)(
        "StickInBody", row.StickInBody)("DestroyOnHit", row.DestroyOnHit)("TypeValue", row.TypeValue)(
        "Channeling", row.Channeling)("CanInterrupt", row.CanInterrupt)("ChannlingAnimation",
                                                                        row.ChannlingAnimation)(
        "Factor1Name", row.Factor1Name)("Factor2Name", row.Factor2Name)("Factor3Name", row.Factor3Name)(
        "Factor4Name", row.Factor4Name)("Factor5Name", row.Factor5Name)("Factor1", row.Factor1)(
        "Factor2", row.Factor2)("Factor3", row.Factor3)("Factor4", row.Factor4)("Factor5", row.Factor5)(
        "BreakValue", row.BreakValue);
}

void ReadFields(json::ObjectReader& r, StatusConfigData& row) {
    r("ID", row.ID)("Level", row.Level)("DescriptionEn", row.DescriptionEn)("DescriptionCn", row.DescriptionCn)(
        "DescriptionTw", row.DescriptionTw)("NameEn", row.NameEn)("NameTw", row.NameTw)("NameCn", row.NameCn)(
        "IconPath", row.IconPath)("Class", row.Class)("Animation", row.Animation)("SkipMove", row.SkipMove)(
        "SkipAttack", row.SkipAttack)("Invisible", row.Invisible)("CounterStatus", row.CounterStatus)(
        "TargetValue", row.TargetValue)("IsBuff", row.IsBuff)("Chance", row.Chance)("Cooldown", row.Cooldown)(
        "MaxStack", row.MaxStack)("AttackEffect", row.AttackEffect)("AttackEnhancementStatus",
                                                                    row.AttackEnhancementStatus)(
        "Turns", row.Turns)("Persistent", row.Persistent)("TriggerPhase", row.TriggerPhase)("ExtraStats",
                                                                                           row.ExtraStats)(
        "CommonPhyStatus", row.CommonPhyStatus)("CommonMagStatus", row.CommonMagStatus)("CommonStatus",
                                                                                        row.CommonStatus);
}

void ReadFields(json::ObjectReader& r, EnemyConfigData& row) {
    r("ID", row.ID)("Level", row.Level)("Name", row.Name)("NameCn", row.NameCn)("Prefab", row.Prefab)(
        "Element", row.Element)("Scale", row.Scale)("Gold", row.Gold)("LifeTime", row.LifeTime)(
        "RemoveAfterDead", row.RemoveAfterDead)("AlertRange", row.AlertRange)("VisionRange", row.VisionRange)(
        "DropRates", row.DropRates)("Treasure", row.Treasure)("PhyAtk", row.PhyAtk)("MagAtk", row.MagAtk)(
        "PhyDef", row.PhyDef)("MagDef", row.MagDef)("MaxHP", row.MaxHP)("MaxMP", row.MaxMP)("Hit", row.Hit)(
        "Dodge", row.Dodge)("Crit", row.Crit)("CritDmg", row.CritDmg)("AvoidCrit", row.AvoidCrit)(
        "BreakPoint", row.BreakPoint)("BreakStatus", row.BreakStatus)("LifeStealable", row.LifeStealable)(
        "Skills", row.Skills)("ItemGrades", row.ItemGrades)("MonsterKillFactor", row.MonsterKillFactor)(
        "PlayerKillFactor", row.PlayerKillFactor)("enemyDataType", row.enemyDataType);
}

void ReadFields(json::ObjectReader& r, ShopItemConfigData& row) {
    r("ID", row.ID)("Active", row.Active)("IconPath", row.IconPath)("BackgroundColor", row.BackgroundColor)(
        "NameEn", row.NameEn)("NameTw", row.NameTw)("NameCn", row.NameCn)("DescriptionEn", row.DescriptionEn)(
        "DescriptionTw", row.DescriptionTw)("DescriptionCn", row.DescriptionCn)("IconText", row.IconText)(
        "Type", row.Type)("LevelFactorGold", row.LevelFactorGold)("LevelFactorGem", row.LevelFactorGem)(
        "Value", row.Value)("BaseGold", row.BaseGold)("BaseGem", row.BaseGem)("Cap", row.Cap)(
        "DisplayOrder", row.DisplayOrder)("ItemId", row.ItemId)("ExtraStats", row.ExtraStats)("Animation",
                                                                                             row.Animation);
}

namespace {

// How a row names itself in messages: its id, or its position when it has none.
std::string RowName(const nlohmann::json& row, std::size_t index, const char* idKey) {
    if (idKey != nullptr && row.is_object()) {
        auto it = row.find(idKey);
        if (it != row.end() && (it->is_number_integer() || it->is_string())) {
            return it->is_string() ? it->template get<std::string>() : std::to_string(it->template get<long long>());
        }
    }
    return "#" + std::to_string(index);
}

template <class T>
void ReadTable(const nlohmann::json& document, const char* table, const char* idKey, Table<T>& out) {
    auto it = document.find(table);
    if (it == document.end() || it->is_null()) {
        return;
    }
    if (!it->is_array()) {
        throw DatabaseError(table, "", "", "expected an array of rows, found " + json::KindOf(*it));
    }
    Table<T> rows;
    for (std::size_t i = 0; i < it->size(); ++i) {
        const nlohmann::json& row = (*it)[i];
        try {
            json::ReadValue(row, rows.Add());
        } catch (const json::FieldError& e) {
            throw DatabaseError(table, RowName(row, i, idKey), e.path(), e.problem());
        }
    }
    out = std::move(rows);
}

void ReadExp(const nlohmann::json& document, std::vector<int>& out) {
    auto it = document.find("Exp");
    if (it == document.end() || it->is_null()) {
        return;
    }
    try {
        json::ReadValue(*it, out);
    } catch (const json::FieldError& e) {
        throw DatabaseError("Exp", "", e.path(), e.problem());
    }
}

} // namespace

DataManager DataManager::FromJson(const nlohmann::json& document) {
    if (!document.is_object()) {
        throw DatabaseError("", "", "", "expected one JSON object of tables, found " + json::KindOf(document));
    }
    DataManager db;
    ReadTable(document, "Enemy", "ID", db.Enemy);
    ReadTable(document, "EnemyTemplate", "ID", db.EnemyTemplate);
    ReadTable(document, "Skill", "ID", db.Skill);
    ReadTable(document, "Items", "ID", db.Items);
    ReadTable(document, "Status", "ID", db.Status);
    ReadExp(document, db.Exp);
    ReadTable(document, "Level", "ID", db.Level);
    ReadTable(document, "Shop", "ID", db.Shop);
    ReadTable(document, "CharacterFighter", "Level", db.CharacterFighter);
    ReadTable(document, "CharacterMage", "Level", db.CharacterMage);
    ReadTable(document, "CharacterArcher", "Level", db.CharacterArcher);
    ReadTable(document, "FightStatsMatrix", "Stats", db.FightStatsMatrix);
    ReadTable(document, "MageStatsMatrix", "Stats", db.MageStatsMatrix);
    ReadTable(document, "ArcherStatsMatrix", "Stats", db.ArcherStatsMatrix);
    ReadTable(document, "ItemExtraStatusConfig", "ExtraStatus", db.ItemExtraStatusConfig);
    ReadTable(document, "AbilityAdjustment", "JobID", db.AbilityAdjustment);
    ReadTable(document, "ItemGrade", "Grade", db.ItemGrade);
    ReadTable(document, "EnemyLevel", "Level", db.EnemyLevel);
    ReadTable(document, "IAPProduct", "ProductID", db.IAPProduct);
    return db;
}

DataManager DataManager::FromJsonText(std::string_view text) {
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        throw DatabaseError("", "", "", std::string("the text is not valid JSON (") + e.what() + ")");
    }
    return FromJson(document);
}

} // namespace vm
