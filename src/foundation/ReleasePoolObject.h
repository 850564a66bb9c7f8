#pragma once

#include "engine/Component.h"
#include "engine/Routine.h"

namespace vm {

// On a pooled template: gives its object back to the pool `releaseIn` seconds of game time after
// each time it becomes active (slow motion stretches the wait). An object given back earlier
// goes inactive, which ends the wait; the next spawn starts a new one. With `releaseIn` 0 or
// less the object stays out until someone gives it back.
class ReleasePoolObject : public engine::Component {
public:
    float releaseIn = 4;

    void OnEnable() override;

private:
    engine::Routine ReleaseLater(float seconds);
};

} // namespace vm
