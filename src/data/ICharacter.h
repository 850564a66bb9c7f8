#pragma once

#include "data/CharacterDynamicData.h"
#include "data/ConfigRecords.h"
#include "data/ExtraStats.h"
#include "dungeon/GridIndex.h"

#include <memory>
#include <vector>

namespace vm {

class SkillData;
class StatusData;

// A snapshot of the eleven level-2 stats; summons and fire walls copy their caster's this way.
struct Level2Data {
    int PhyAtk = 0;
    int MagAtk = 0;
    int PhyDef = 0;
    int MagDef = 0;
    int MaxHP = 0;
    int MaxMP = 0;
    int Hit = 0;
    int Dodge = 0;
    int Crit = 0;
    int CritDmg = 0;
    int AvoidCrit = 0;

    bool operator==(const Level2Data&) const = default;
};

// A character's data as the character components and the HUD see it: stats, the saved record,
// the grid position, skills, statuses, drops, learning and status changes, reload. HP, MP and
// the break gauge are kept within 0 and their maximum.
class ICharacter {
public:
    virtual ~ICharacter() = default;

    virtual int GetLevel() const = 0;
    virtual int GetExp() const = 0;
    virtual int GetHP() const = 0;
    virtual void SetHP(int hp) = 0;
    virtual int GetMP() const = 0;
    virtual void SetMP(int mp) = 0;
    virtual int GetMaxHP() const = 0;
    virtual int GetMaxMP() const = 0;
    virtual int GetPhyAtk() const = 0;
    virtual int GetMagAtk() const = 0;
    virtual int GetPhyDef() const = 0;
    virtual int GetMagDef() const = 0;
    virtual int GetHit() const = 0;
    virtual int GetDodge() const = 0;
    virtual int GetCrit() const = 0;
    virtual int GetAvoidCrit() const = 0;
    virtual int GetCritDmg() const = 0;
    virtual int GetDmgShield() const = 0;
    virtual int GetBreak() const = 0;
    virtual void SetBreak(int value) = 0;
    virtual int GetBreakPoint() const = 0;
    virtual int GetBreakStatus() const = 0;
    virtual bool IsBreakable() const = 0;
    // The summed bonus of the last reload; hits lower its DmgShield in place.
    virtual ExtraStats& GetExtraStats() = 0;
    virtual int GetDmgAbsMPPct() const = 0;
    virtual int GetDmgAbsMPFactor() const = 0;
    virtual int GetHPRecover() const = 0;
    virtual int GetHPRecoverPct() const = 0;
    virtual int GetMPRecover() const = 0;
    virtual int GetMPRecoverPct() const = 0;
    virtual int GetHPDamage() const = 0;
    virtual int GetHPDamagePct() const = 0;
    virtual bool GetLifeStealable() const = 0;
    virtual CharacterDynamicData& GetCharacterDynamicData() = 0;
    virtual GridIndex GetIndex() const = 0;
    virtual void SetIndex(GridIndex index) = 0;
    // The gold and experience a kill grants; none for the player.
    virtual const Treasure* GetTreasure() const = 0;
    virtual const std::vector<DropRate>& GetDropRates() const = 0;
    virtual std::vector<std::shared_ptr<SkillDynamicData>>& GetSkillDynamicDatas() = 0;
    virtual std::vector<std::shared_ptr<StatusDynamicData>>& GetStatusDynamicDatas() = 0;
    virtual std::vector<std::shared_ptr<ItemDynamicData>>& GetDropsDynamicDatas() = 0;
    virtual int GetTriggerSkillID() const = 0;
    virtual int GetTriggerSkillLevel() const = 0;
    // Turns the character lives; 0 or less: no limit.
    virtual int GetLifeTime() const = 0;
    // Turns the body stays after death.
    virtual int GetRemoveAfterDead() const = 0;
    virtual int GetAlertRange() const = 0;
    virtual int GetVisionRange() const = 0;
    // True when the experience raised the level.
    virtual bool GainExp(int exp) = 0;
    virtual int GetBaseStr() const = 0;
    virtual int GetBaseInt() const = 0;
    virtual int GetBaseDex() const = 0;
    virtual int GetBaseCon() const = 0;
    virtual int GetBaseWis() const = 0;
    virtual int GetBaseWil() const = 0;
    virtual int GetStr() const = 0;
    virtual int GetInt() const = 0;
    virtual int GetDex() const = 0;
    virtual int GetCon() const = 0;
    virtual int GetWis() const = 0;
    virtual int GetWil() const = 0;
    // Rebuilds every derived stat from the database, the level, equipment and statuses.
    virtual void ReloadData() = 0;
    // Key-wise changes of the summed bonus, until the next reload rebuilds it.
    virtual void AddExtraStats(const ExtraStats& stats) = 0;
    virtual void RemoveExtraStats(const ExtraStats& stats) = 0;
    // The skill's saved record into the skill list: appended for index -1, else inserted there.
    virtual void LearnSkill(int index, const SkillData& skill) = 0;
    virtual void UnlearnSkill(const SkillData& skill) = 0;
    virtual void AddStatus(const StatusData& status) = 0;
    virtual void RemoveStatus(const StatusData& status) = 0;
    virtual void SetValid(bool valid) = 0;
    virtual vm::Level2Data Level2Data() const = 0;
};

// The component of a character object that takes its data (the ability controller). Creating a
// character's scene object hands the data to the first component that implements this.
class ICharacterDataHolder {
public:
    virtual ~ICharacterDataHolder() = default;
    virtual void SetCharacterData(std::shared_ptr<ICharacter> data) = 0;
};

} // namespace vm
