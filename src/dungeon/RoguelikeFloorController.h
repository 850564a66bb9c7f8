#pragma once

#include "engine/Component.h"

#include <string>
#include <vector>

namespace vm {

// Dressing of a floor piece: now and then one decoration of its templates, stretched and turned
// at random.
class RoguelikeFloorController : public engine::Component {
public:
    // Object templates; set on the template.
    std::vector<std::string> decorations;

    void Awake() override;
    void Start() override;
};

} // namespace vm
