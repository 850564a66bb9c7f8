#pragma once

#include "foundation/ClassRegistry.h"

#include <string_view>

namespace engine {
class GameObject;
}

namespace vm {

class EnemyAI;

// One AI class as the content names it: it puts its component on an object.
class IAIClass {
public:
    virtual ~IAIClass() = default;
    virtual EnemyAI& AttachTo(engine::GameObject& object) const = 0;
};

// Every AI class under the name the content uses (`EnemyConfigData.AI`).
ClassRegistry<IAIClass> NewAIRegistry();
const ClassRegistry<IAIClass>& AIClassRegistry();

// Puts the AI of that class on the object and returns it. The empty name is an object that does
// not act (none); a name no class has is logged as an error naming it (none).
EnemyAI* AttachEnemyAI(engine::GameObject& object, std::string_view className);

} // namespace vm
