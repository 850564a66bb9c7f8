#pragma once

#include <functional>

namespace engine {

class Component;
class GameObject;

// Calls `call` on every enabled component of an active object, each through Engine::SafeCall
// under the name `hook`, so that a receiver that throws is logged and the others still hear.
// Components added or destroyed by a receiver meanwhile are left out or skipped.
void SendToComponents(GameObject& target, const char* hook,
                      const std::function<void(Component&)>& call);

} // namespace engine
