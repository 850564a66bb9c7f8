#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Promise.h"

namespace vm {

// How a map object turns and slides.
class MapObjectInterpolateController : public engine::Component {
public:
    virtual engine::Promise<void> SetLookAt(engine::Vector3 pos) = 0;
    virtual engine::Promise<void> SetMoveTo(engine::Vector3 pos, float duration) = 0;
};

} // namespace vm
