#pragma once

#include "data/ICharacter.h"
#include "data/ShopPurchases.h"

#include <memory>
#include <string_view>

namespace engine {
class GameObject;
class Transform;
} // namespace engine

namespace vm {

class DataManager;

// What the player and every other character share: the saved record, HP, MP and the break
// gauge, and the stats a reload derives. Data objects are made with std::make_shared (creating
// their scene object hands them to it); the database and the purchases they read outlive them.
class BasicCharacterData : public ICharacter,
                           public std::enable_shared_from_this<BasicCharacterData> {
public:
    BasicCharacterData(const BasicCharacterData&) = delete;
    BasicCharacterData& operator=(const BasicCharacterData&) = delete;

    // --- ICharacter: stats ----------------------------------------------------------------------
    int GetExp() const override { return 0; }
    int GetHP() const override { return dynamicData->HP; }
    void SetHP(int hp) override;
    int GetMP() const override { return dynamicData->MP; }
    void SetMP(int mp) override;
    int GetMaxHP() const override { return MaxHP; }
    int GetMaxMP() const override { return MaxMP; }
    int GetPhyAtk() const override { return PhyAtk; }
    int GetMagAtk() const override { return MagAtk; }
    int GetPhyDef() const override { return PhyDef; }
    int GetMagDef() const override { return MagDef; }
    int GetHit() const override { return Hit; }
    int GetDodge() const override { return Dodge; }
    int GetCrit() const override { return Crit; }
    int GetAvoidCrit() const override { return AvoidCrit; }
    int GetCritDmg() const override { return CritDmg; }
    int GetDmgShield() const override { return extraStats.DmgShield; }
    int GetBreak() const override { return dynamicData->Break; }
    void SetBreak(int value) override;
    int GetBreakPoint() const override { return 0; }
    int GetBreakStatus() const override { return 0; }
    bool IsBreakable() const override { return GetBreakPoint() > 0; }
    ExtraStats& GetExtraStats() override { return extraStats; }
    const ExtraStats& GetExtraStats() const { return extraStats; }
    int GetDmgAbsMPPct() const override { return extraStats.DmgAbsMPPct; }
    int GetDmgAbsMPFactor() const override { return extraStats.DmgAbsMPFactor; }
    int GetHPRecover() const override { return extraStats.HPRecover; }
    int GetHPRecoverPct() const override { return extraStats.HPRecoverPct; }
    int GetMPRecover() const override { return extraStats.MPRecover; }
    int GetMPRecoverPct() const override { return extraStats.MPRecoverPct; }
    int GetHPDamage() const override { return extraStats.HPDamage; }
    int GetHPDamagePct() const override { return extraStats.HPDamagePct; }
    bool GetLifeStealable() const override { return true; }

    // --- ICharacter: the record -----------------------------------------------------------------
    CharacterDynamicData& GetCharacterDynamicData() override { return *dynamicData; }
    const CharacterDynamicData& GetCharacterDynamicData() const { return *dynamicData; }
    std::shared_ptr<CharacterDynamicData> SharedRecord() const { return dynamicData; }
    GridIndex GetIndex() const override { return dynamicData->Index; }
    void SetIndex(GridIndex index) override { dynamicData->Index = index; }
    const Treasure* GetTreasure() const override { return nullptr; }
    const std::vector<DropRate>& GetDropRates() const override;
    std::vector<std::shared_ptr<SkillDynamicData>>& GetSkillDynamicDatas() override {
        return dynamicData->Skills;
    }
    std::vector<std::shared_ptr<StatusDynamicData>>& GetStatusDynamicDatas() override {
        return dynamicData->Status;
    }
    std::vector<std::shared_ptr<ItemDynamicData>>& GetDropsDynamicDatas() override {
        return dynamicData->Drops;
    }
    int GetTriggerSkillID() const override { return dynamicData->TriggerSkillID; }
    int GetTriggerSkillLevel() const override { return dynamicData->TriggerSkillLevel; }
    int GetLifeTime() const override { return -1; }
    int GetRemoveAfterDead() const override { return 999; }
    int GetAlertRange() const override { return 999; }
    int GetVisionRange() const override { return 999; }
    bool GainExp(int /*exp*/) override { return false; }

    int GetBaseStr() const override { return BaseStr; }
    int GetBaseInt() const override { return BaseInt; }
    int GetBaseDex() const override { return BaseDex; }
    int GetBaseCon() const override { return BaseCon; }
    int GetBaseWis() const override { return BaseWis; }
    int GetBaseWil() const override { return BaseWil; }
    int GetStr() const override { return Str; }
    int GetInt() const override { return Int; }
    int GetDex() const override { return Dex; }
    int GetCon() const override { return Con; }
    int GetWis() const override { return Wis; }
    int GetWil() const override { return Wil; }
    // The bonus an attribute has over its base value.
    int GetTotalExtraStr() const { return Str - BaseStr; }
    int GetTotalExtraInt() const { return Int - BaseInt; }
    int GetTotalExtraDex() const { return Dex - BaseDex; }
    int GetTotalExtraCon() const { return Con - BaseCon; }
    int GetTotalExtraWis() const { return Wis - BaseWis; }
    int GetTotalExtraWil() const { return Wil - BaseWil; }

    // --- ICharacter: changes --------------------------------------------------------------------
    void AddExtraStats(const ExtraStats& stats) override { extraStats.Add(stats); }
    void RemoveExtraStats(const ExtraStats& stats) override { extraStats.Remove(stats); }
    // An index outside the list (other than -1) is std::out_of_range.
    void LearnSkill(int index, const SkillData& skill) override;
    void UnlearnSkill(const SkillData& skill) override;
    void AddStatus(const StatusData& status) override;
    void RemoveStatus(const StatusData& status) override;
    void SetValid(bool valid) override { dynamicData->Valid = valid; }
    vm::Level2Data Level2Data() const override;

    // The skills the character's row lists (the player's come from its record only).
    virtual const std::vector<SkillWeight>& GetSkills() const;

    // Instantiates the character's object template under `parent` and hands this data to the
    // object's ICharacterDataHolder. Placing it on its tile, showing its weapon and a death on
    // arrival are the character components' part.
    virtual engine::GameObject& CreateSceneObject(engine::Transform* parent) = 0;

    // The database the character was made from; what holds the data of a map object that
    // fights with nothing (a treasure box) makes its loot from it.
    const DataManager& database() const { return *database_; }

protected:
    BasicCharacterData(const DataManager& database, const IShopPurchases& purchases,
                       std::shared_ptr<CharacterDynamicData> record);

    // The end of every constructor: a reload, then a record that asks for it gets full HP and
    // MP.
    void Init();
    // The steps of a reload.
    void ApplyShopExtraStats(ExtraStats& bag) const;
    void ApplyWeaponExtraStats(ExtraStats& bag) const;
    void ApplyStatusExtraStats(ExtraStats& bag) const;
    void ApplyLevel1Stats();
    void ApplyLevel2Stats();
    void SetLevel2Stats(const vm::Level2Data& stats);
    // Instantiates a character's object template (an unknown path is a MissingResourceError).
    static engine::GameObject& InstantiateTemplate(std::string_view path,
                                                   engine::Transform* parent);
    // This data as its owners share it; a data object not made with std::make_shared is a
    // std::logic_error (nothing could keep it alive behind its scene object).
    std::shared_ptr<BasicCharacterData> Self();
    // Hands the data to the object's ICharacterDataHolder.
    static void HandDataTo(std::shared_ptr<BasicCharacterData> self, engine::GameObject& object,
                           std::string_view path);

    const IShopPurchases& purchases() const { return *purchases_; }

    std::shared_ptr<CharacterDynamicData> dynamicData;
    int BaseStr = 0;
    int BaseInt = 0;
    int BaseDex = 0;
    int BaseCon = 0;
    int BaseWis = 0;
    int BaseWil = 0;
    int Str = 0;
    int Int = 0;
    int Dex = 0;
    int Con = 0;
    int Wis = 0;
    int Wil = 0;
    int MaxHP = 0;
    int MaxMP = 0;
    int PhyAtk = 0;
    int MagAtk = 0;
    int PhyDef = 0;
    int MagDef = 0;
    int Hit = 0;
    int Dodge = 0;
    int Crit = 0;
    int AvoidCrit = 0;
    int CritDmg = 0;
    ExtraStats extraStats;

private:
    const DataManager* database_;
    const IShopPurchases* purchases_;
};

} // namespace vm
