#pragma once

#include "engine/Math.h"

#include <string>

namespace engine {
class GameObject;
}

namespace vm {

// A pooled effect under `under`, at its position plus `offset`. Effects are decoration: a
// missing one is logged and none is returned, and the rule that shows it goes on.
engine::GameObject* SpawnEffect(const std::string& path, engine::GameObject& under,
                                engine::Vector3 offset);

} // namespace vm
