/*
 * Delivers a call in two passes: handles to the components are gathered first, then each is
 * resolved just before its call, so a receiver may change the component list without breaking the
 * loop.
 */
#include "engine/Broadcast.h"

#include "engine/Engine.h"

#include <vector>

namespace engine {

void SendToComponents(GameObject& target, const char* hook,
                      const std::function<void(Component&)>& call) {
    std::vector<Handle<Component>> receivers;
    receivers.reserve(target.components().size());
    for (const auto& c : target.components()) {
        receivers.emplace_back(c.get());
    }
    for (auto& handle : receivers) {
        Component* c = handle.Get();
        if (c != nullptr && c->isActiveAndEnabled()) {
            Engine::SafeCall(*c, hook, [&call, c] { call(*c); });
        }
    }
}

} // namespace engine
