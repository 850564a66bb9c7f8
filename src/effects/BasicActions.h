#pragma once

#include "actors/CombatSeams.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Promise.h"

namespace engine {
class AudioSource;
class ParticleSystem;
} // namespace engine

namespace vm {

// What an object's template does when it dies, before its death animation.
class BasicActions : public engine::Component, public IDeathAction {
public:
    BasicActions() { SkipFrameHooks(); }

    virtual engine::Promise<void> Dead() = 0;
    engine::Promise<void> DeathStep() final { return Dead(); }
};

// A breakable object bursts into its pieces. It leaves the turn groups at once, so the turn
// loop never takes a turn of an object that is on its way back to the pool; its body stays on
// the tile, and with it its drops.
class ExplodeActions : public BasicActions {
public:
    engine::Promise<void> Dead() override;
};

// A fire wall goes out: its flames and its crackle stop at once.
class FireWallActions : public BasicActions {
public:
    engine::Handle<engine::ParticleSystem> ps;
    engine::Handle<engine::AudioSource> audioSource;

    engine::Promise<void> Dead() override;
};

} // namespace vm
