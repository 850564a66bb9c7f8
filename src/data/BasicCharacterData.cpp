/*
 * Keeps a character's saved record and its derived stats in step. The shop, weapon and status
 * steps add their bonuses to a bag, and the two Apply...Stats steps then work the member
 * extraStats into the attributes and the combat stats. HP, MP and the break gauge live in the
 * shared record and are clamped against maxima held or computed here, so the maxima must be
 * derived before the gauges are filled. The last functions tie the data object to its scene
 * object.
 */
#include "data/BasicCharacterData.h"

#include "data/DataManager.h"
#include "data/PercentMath.h"
#include "data/SkillData.h"
#include "data/StatusData.h"
#include "engine/Engine.h"
#include "engine/Format.h"
#include "engine/Log.h"

#include <algorithm>
#include <stdexcept>

namespace vm {

namespace {

// A stat with its absolute bonus, then the per cent of that sum.
void ApplyBonus(int& stat, int extra, int pct) {
    // The order matters: 50 with a bonus of 10 and 20 per cent gives 60, then 72, whereas taking
    // the per cent first would give 70.
    stat = Percent::AddPercent(Percent::Sum(stat, extra), pct);
}

} // namespace

// A null record is replaced by a new one, so the other methods use dynamicData without a check. A
// given record is shared, not copied: changes to HP or skills show up for its other holders. The
// stats stay 0 until Init has run.
BasicCharacterData::BasicCharacterData(const DataManager& database, const IShopPurchases& purchases,
                                       std::shared_ptr<CharacterDynamicData> record)
    : dynamicData(record ? std::move(record) : std::make_shared<CharacterDynamicData>()),
      database_(&database), purchases_(&purchases) {}

void BasicCharacterData::Init() {
    ReloadData();
    // This has to follow the reload: SetHP and SetMP clamp to maxima that are 0 before it, so
    // filling first would leave both at 0. Clearing the flag lets the saved HP and MP stand the
    // next time.
    if (dynamicData->InitRequired) {
        SetHP(MaxHP);
        SetMP(MaxMP);
        dynamicData->InitRequired = false;
    }
}

void BasicCharacterData::SetHP(int hp) {
    // The lower bound is applied last, so even a negative maximum gives 0; std::clamp would be
    // undefined with such bounds.
    dynamicData->HP = std::max(0, std::min(hp, MaxHP));
}

void BasicCharacterData::SetMP(int mp) {
    dynamicData->MP = std::max(0, std::min(mp, MaxMP));
}

void BasicCharacterData::SetBreak(int value) {
    // The limit is 0 unless a derived class overrides GetBreakPoint, and then the gauge stays at
    // 0.
    dynamicData->Break = std::max(0, std::min(value, GetBreakPoint()));
}

const std::vector<DropRate>& BasicCharacterData::GetDropRates() const {
    // The caller gets a reference, so the empty list must outlive the call.
    static const std::vector<DropRate> none;
    return none;
}

const std::vector<SkillWeight>& BasicCharacterData::GetSkills() const {
    static const std::vector<SkillWeight> none;
    return none;
}

// Index -1 appends; otherwise the skill goes in front of the one at that index. A list of 3 takes
// 0 to 3, where 3 also appends. The record itself goes into the list, so the skill data and the
// character keep sharing it.
void BasicCharacterData::LearnSkill(int index, const SkillData& skill) {
    auto& skills = dynamicData->Skills;
    if (index == -1) {
        skills.push_back(skill.dynamicData);
        return;
    }
    if (index < 0 || static_cast<std::size_t>(index) > skills.size()) {
        throw std::out_of_range(
            engine::Format("Cannot learn skill {0} at place {1} of a list of {2}", skill.ID, index,
                           skills.size()));
    }
    skills.insert(skills.begin() + index, skill.dynamicData);
}

void BasicCharacterData::UnlearnSkill(const SkillData& skill) {
    // Compares pointers, not skill ids: another record of the same skill stays in the list.
    std::erase(dynamicData->Skills, skill.dynamicData);
}

void BasicCharacterData::AddStatus(const StatusData& status) {
    dynamicData->Status.push_back(status.dynamicData);
}

void BasicCharacterData::RemoveStatus(const StatusData& status) {
    std::erase(dynamicData->Status, status.dynamicData);
}

vm::Level2Data BasicCharacterData::Level2Data() const {
    // The values go in by position, so their order must follow Level2Data; two swapped stats would
    // still compile.
    return {PhyAtk, MagAtk, PhyDef, MagDef, MaxHP, MaxMP, Hit, Dodge, Crit, CritDmg, AvoidCrit};
}

// Replaces the maxima without touching current HP; ApplyLevel2Stats does the clamping afterwards.
void BasicCharacterData::SetLevel2Stats(const vm::Level2Data& s) {
    PhyAtk = s.PhyAtk;
    MagAtk = s.MagAtk;
    PhyDef = s.PhyDef;
    MagDef = s.MagDef;
    MaxHP = s.MaxHP;
    MaxMP = s.MaxMP;
    Hit = s.Hit;
    Dodge = s.Dodge;
    Crit = s.Crit;
    CritDmg = s.CritDmg;
    AvoidCrit = s.AvoidCrit;
}

// Adds to the bag without emptying it, so a second run on the same bag would count the purchases
// twice.
void BasicCharacterData::ApplyShopExtraStats(ExtraStats& bag) const {
    for (int id : purchases().PurchasedItems()) {
        auto row = database().FindShopItem(id);
        if (!row) {
            // A row taken out of a later database must not cost the player the character.
            engine::Debug::LogWarning(
                engine::Format("A bought shop row {0} is not in the game database", id));
            continue;
        }
        bag.Add(row->GetCurrentExtraStats(purchases().NumberOfPurchased(id), false));
    }
}

void BasicCharacterData::ApplyWeaponExtraStats(ExtraStats& bag) const {
    // Only the seven worn pieces count; the quick-use slots and the carried inventory give no
    // stats.
    for (const auto& item : dynamicData->AllEquipments()) {
        if (item) {
            bag.Add(item->CoreStats);
            bag.Add(item->ExtraStats);
        }
    }
}

void BasicCharacterData::ApplyStatusExtraStats(ExtraStats& bag) const {
    for (const auto& status : dynamicData->Status) {
        if (status) {
            bag.Add(status->appliedExtraStats);
        }
    }
}

// Changes the attributes in place from extraStats, so the bag must be complete and the attributes
// must be back at their unboosted values first. A second run would put the bonus on top of itself.
void BasicCharacterData::ApplyLevel1Stats() {
    const ExtraStats& e = extraStats;
    ApplyBonus(Str, e.ExtraStr, e.ExtraStrPct);
    ApplyBonus(Int, e.ExtraInt, e.ExtraIntPct);
    ApplyBonus(Dex, e.ExtraDex, e.ExtraDexPct);
    ApplyBonus(Con, e.ExtraCon, e.ExtraConPct);
    ApplyBonus(Wis, e.ExtraWis, e.ExtraWisPct);
    ApplyBonus(Wil, e.ExtraWil, e.ExtraWilPct);
}

// Compounds in the same way, so the stats must be set afresh before each run. With HP at 120, a
// maximum lowered to 100 brings HP to 100, and a later rise of the maximum does not give the 20
// back.
void BasicCharacterData::ApplyLevel2Stats() {
    const ExtraStats& e = extraStats;
    ApplyBonus(PhyAtk, e.ExtraPhyAtk, e.ExtraPhyAtkPct);
    ApplyBonus(MagAtk, e.ExtraMagAtk, e.ExtraMagAtkPct);
    ApplyBonus(PhyDef, e.ExtraPhyDef, e.ExtraPhyDefPct);
    ApplyBonus(MagDef, e.ExtraMagDef, e.ExtraMagDefPct);
    ApplyBonus(MaxHP, e.ExtraMaxHP, e.ExtraMaxHPPct);
    ApplyBonus(MaxMP, e.ExtraMaxMP, e.ExtraMaxMPPct);
    ApplyBonus(Hit, e.ExtraHit, e.ExtraHitPct);
    ApplyBonus(Dodge, e.ExtraDodge, e.ExtraDodgePct);
    ApplyBonus(Crit, e.ExtraCrit, e.ExtraCritPct);
    ApplyBonus(AvoidCrit, e.ExtraAvoidCrit, e.ExtraAvoidCritPct);
    // Critical damage takes an absolute bonus only; there is no per cent step for it.
    CritDmg = Percent::Sum(CritDmg, e.ExtraCritDmg);
    // A lowered maximum takes HP down with it. MP is left as it is: an MP above a lowered
    // maximum stays until the next SetMP, so taking off a piece of gear and putting it back
    // costs no mana.
    SetHP(std::min(GetHP(), MaxHP));
}

engine::GameObject& BasicCharacterData::InstantiateTemplate(std::string_view path,
                                                            engine::Transform* parent) {
    return engine::Engine::Current().templates().Instantiate(path, parent);
}

std::shared_ptr<BasicCharacterData> BasicCharacterData::Self() {
    // lock() gives null where shared_from_this() would throw std::bad_weak_ptr, which leaves room
    // for a clearer message. It is also null inside a constructor, before the shared pointer
    // exists.
    std::shared_ptr<BasicCharacterData> self = weak_from_this().lock();
    if (!self) {
        throw std::logic_error("A character's data must be made with std::make_shared before "
                               "its scene object is created");
    }
    return self;
}

void BasicCharacterData::HandDataTo(std::shared_ptr<BasicCharacterData> self,
                                    engine::GameObject& object, std::string_view path) {
    if (auto* holder = object.GetComponent<ICharacterDataHolder>()) {
        holder->SetCharacterData(std::move(self));
    } else {
        // Only logged: the object stays in the scene without its data, and the caller is not told.
        engine::Debug::LogError(engine::Format(
            "The object template {0} has no component that takes the character's data", path));
    }
}

} // namespace vm
