#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"

#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace vm {

// Dressing of a wall piece when it is made: one of its colours at random, and up to two
// decorations.
class RoguelikeWallController : public engine::Component {
public:
    // The object whose look shows the wall; the piece itself when unset.
    engine::Handle<engine::GameObject> wall;
    // Fill colours of the wall's look; set on the template.
    std::vector<engine::Color> wallMaterials;
    // Object templates; set on the template.
    std::vector<std::string> decorations;

    RoguelikeWallController() { SkipFrameHooks(); }

    void Awake() override;
};

} // namespace vm
