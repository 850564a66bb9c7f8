#pragma once

#include "actors/CombatSeams.h"
#include "engine/Component.h"
#include "engine/Routine.h"

namespace vm {

// Slows the whole game for a moment of real time: every timer, timed move and physics step
// follows the engine's time scale meanwhile. Sits on the battle scene's "DungeonManager".
class SlowmotionController : public engine::Component, public ISlowMotion {
public:
    SlowmotionController() { SkipFrameHooks(); }

    // Starts the slow motion as a routine on this component. Two that overlap end together
    // when the first ends: each puts the scale back to 1.
    void SlowMotionOn(float scaleFactor, float length) override;
    engine::Routine SlowMotion(float scaleFactor, float length);
};

} // namespace vm
