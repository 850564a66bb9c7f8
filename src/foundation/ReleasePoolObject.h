#pragma once

#include "engine/Component.h"
#include "engine/Routine.h"

namespace vm {

// On a pooled template: gives its object back to the pool `releaseIn` seconds of game time after
// each time it becomes active (slow motion stretches the wait). An object given back earlier
// goes inactive, which ends the wait; the next spawn starts a new one. With `releaseIn` 0 or
// less the object stays out until someone gives it back.
//
// A one-shot effect ends as its look fades out over its last `fadeSeconds`. The same template
// made by hand rather than handed out by a pool is left to whoever made it, and a spawner that
// keeps the effect for as long as something lasts (a status's mark) holds it.
class ReleasePoolObject : public engine::Component {
public:
    float releaseIn = 4;
    float fadeSeconds = 0;

    void Awake() override;
    void OnEnable() override;
    // This time out the object stays until its spawner gives it back.
    void Hold();

private:
    engine::Routine ReleaseLater(float seconds);

    float alpha_ = 1;
};

} // namespace vm
