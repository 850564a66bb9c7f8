#pragma once

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class GameObject;
}

namespace vm {

// A test panel: one button at fixed screen pixels that logs where `target` stands.
class PosDebug final : public engine::Component {
public:
    engine::Handle<engine::GameObject> target;

    void OnGUI() override;
};

} // namespace vm
