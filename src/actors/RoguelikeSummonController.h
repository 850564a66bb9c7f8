#pragma once

#include "engine/Component.h"

namespace vm {

// Marks an object that a skill summoned.
class RoguelikeSummonController : public engine::Component {
public:
    RoguelikeSummonController() { SkipFrameHooks(); }
};

} // namespace vm
