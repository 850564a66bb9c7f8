#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Promise.h"

namespace vm {

// How a map object turns and slides; this base does neither (objects that never move).
class MapObjectInterpolateController : public engine::Component {
public:
    virtual engine::Promise<void> SetLookAt(engine::Vector3 /*pos*/) {
        return engine::Promise<void>::Resolved();
    }
    virtual engine::Promise<void> SetMoveTo(engine::Vector3 /*pos*/, float /*duration*/) {
        return engine::Promise<void>::Resolved();
    }
};

} // namespace vm
