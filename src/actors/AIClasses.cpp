/*
 * Turns the AI name a content row carries into a live component on an object. A registry maps each
 * name to a small stateless factory, whose AttachTo adds one component type and hands it back as
 * its EnemyAI base. Attaching by name goes through one shared registry, built on first use and
 * only read afterwards.
 */
#include "actors/AIClasses.h"

#include "actors/EnemyAI.h"
#include "actors/MapObjectAIs.h"
#include "actors/MonsterAIs.h"
#include "data/KnownClasses.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

#include <string>

namespace vm {

namespace {

// T must derive from EnemyAI, or the return below does not compile.
template <class T>
class AIClassOf final : public IAIClass {
public:
    EnemyAI& AttachTo(engine::GameObject& object) const override {
        return object.AddComponent<T>();
    }
};

template <class T>
void Add(ClassRegistry<IAIClass>& registry, std::string_view name) {
    registry.Register<AIClassOf<T>>(name);
}

} // namespace

ClassRegistry<IAIClass> NewAIRegistry() {
    ClassRegistry<IAIClass> registry("AI", KnownAIClasses());
    Add<EnemyAI>(registry, "EnemyAI");
    Add<FighterAI>(registry, "FighterAI");
    Add<ArcherAI>(registry, "ArcherAI");
    Add<MageAI>(registry, "MageAI");
    Add<TankAI>(registry, "TankAI");
    Add<SpiderAI>(registry, "SpiderAI");
    Add<BossAI>(registry, "BossAI");
    Add<SlayerAI>(registry, "SlayerAI");
    Add<SpiderBossAI>(registry, "SpiderBossAI");
    Add<TrollBossAI>(registry, "TrollBossAI");
    Add<PassiveMonsterAI>(registry, "PassiveMonsterAI");
    Add<ChestMonsterAI>(registry, "ChestMonsterAI");
    Add<FireWallAI>(registry, "FireWallAI");
    Add<TrapAI>(registry, "TrapAI");
    Add<WarFogAI>(registry, "WarFogAI");
    Add<SkillTriggerAI>(registry, "SkillTriggerAI");
    Add<TownPortalAI>(registry, "TownPortalAI");
    return registry;
}

const ClassRegistry<IAIClass>& AIClassRegistry() {
    // Built by the first call and kept until the program ends, so references to it stay valid;
    // NewAIRegistry gives a separate registry each time.
    static const ClassRegistry<IAIClass> registry = NewAIRegistry();
    return registry;
}

EnemyAI* AttachEnemyAI(engine::GameObject& object, std::string_view className) {
    if (className.empty()) {
        return nullptr;
    }
    const ClassRegistry<IAIClass>& registry = AIClassRegistry();
    // Asked before Create, so a misspelt name in the content costs one log line and leaves the
    // object without an AI.
    if (!registry.Has(className)) {
        engine::Debug::LogError("No AI class is named '" + std::string(className) + "' (on " +
                                object.name + ")");
        return nullptr;
    }
    return &registry.Create(className)->AttachTo(object);
}

} // namespace vm
