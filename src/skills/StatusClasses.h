#pragma once

#include "engine/PromiseTimer.h"
#include "skills/BasicStatus.h"

namespace vm {

class ICharacter;

// The statuses whose whole effect is their row.
class BuffStatus : public BasicStatus {};
class ElectricShock : public BasicStatus {};
class Flammability : public BasicStatus {};
class Poison : public BasicStatus {};
class Stun : public BasicStatus {};
class WetBody : public BasicStatus {};
class Wrapped : public BasicStatus {};

// Shows its regeneration when it fires; the healing itself is in its stats.
class LifeRegeneration : public BasicStatus {
public:
    bool Trigger() override;
};

class SuperLifeRegeneration : public BasicStatus {
public:
    bool Trigger() override;
};

// Lasts until the first phase it fires in.
class TriggerToExpired : public BasicStatus {
public:
    bool Trigger() override;
};

// At five stacks or more a firing marks the holder and, a moment later, takes its HP to 0. It
// starts no death: the next damage kills, or the survival rules apply.
class DeathMark : public BasicStatus {
public:
    static constexpr int MarkStacks = 5;
    static constexpr float DelaySeconds = 1.5f;
    static constexpr const char* MarkEffect = "Skills/Effects/DeathDebuff";

    bool Trigger() override;
    void Update(float deltaTime) override { promiseTimer_.Update(deltaTime); }

private:
    engine::PromiseTimer promiseTimer_;
};

// Scales the holder's current HP by its max-HP bonus, on every application (a rebuild of the
// list too), never above the maximum.
class EnhanceHP : public BasicStatus {
public:
    void Apply() override;
};

// Element damage worth a share of the holder's physical attack, for as long as it is held.
class ElementEnhance : public BasicStatus {
public:
    void Apply() override;

protected:
    using StatsField = int ExtraStats::*;
    ElementEnhance(StatsField flat, StatsField pct) : flat_(flat), pct_(pct) {}

private:
    StatsField flat_;
    StatsField pct_;
};

class FireEnhance : public ElementEnhance {
public:
    FireEnhance() : ElementEnhance(&ExtraStats::FireElementDmg, &ExtraStats::FireElementDmgPct) {}
};

class WaterEnhance : public ElementEnhance {
public:
    WaterEnhance()
        : ElementEnhance(&ExtraStats::WaterElementDmg, &ExtraStats::WaterElementDmgPct) {}
};

class ThunderEnhance : public ElementEnhance {
public:
    ThunderEnhance()
        : ElementEnhance(&ExtraStats::ThunderElementDmg, &ExtraStats::ThunderElementDmgPct) {}
};

// The break's aftermath: its end empties the break gauge.
class BreakDebuff : public BuffStatus {
public:
    void Expired() override;
    // A debuff that runs out ends through its removal, not Expired: it must empty the gauge
    // too, or a gauge filled only from below never breaks the holder again.
    void Remove() override;
};

// The break itself: its end, or its removal by a counter, empties the break gauge.
class BreakStun : public BasicStatus {
public:
    void Expired() override;
    void Remove() override;
};

// A zone whose effect plays on the objects it lists; nothing lists any, so it shows nothing.
class QreenZone : public BasicStatus {
public:
    bool Trigger() override;
    void Update(float deltaTime) override { promiseTimer_.Update(deltaTime); }

private:
    engine::PromiseTimer promiseTimer_;
};

} // namespace vm
