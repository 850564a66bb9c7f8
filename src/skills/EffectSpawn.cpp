/*
 * Spawns a pooled effect under an object and turns a std::exception on the way into a logged
 * warning and a null result, which callers must allow for.
 */
#include "skills/EffectSpawn.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "foundation/PoolManager.h"

namespace vm {

engine::GameObject* SpawnEffect(const std::string& path, engine::GameObject& under,
                                engine::Vector3 offset) {
    try {
        engine::GameObject& effect = PoolManager::SpawnObject(path, &under);
        // The offset is added as it stands, so turning the parent does not swing it round.
        effect.transform().SetPosition(under.transform().position() + offset);
        return &effect;
    } catch (const std::exception& error) {
        engine::Debug::LogWarning("No effect " + path + ": " + error.what());
        return nullptr;
    }
}

} // namespace vm
