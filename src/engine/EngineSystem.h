#pragma once

namespace engine {

class Engine;
class GameObject;

// A part of the engine that takes its turn in every frame (physics, animation, audio ...).
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    // Before the components' Update (physics steps, input).
    virtual void PreUpdate(Engine& /*engine*/) {}
    // After Update, routines and tweens, before LateUpdate (animation events).
    virtual void PostUpdate(Engine& /*engine*/) {}
    // After LateUpdate, before destroyed objects are removed.
    virtual void EndOfFrame(Engine& /*engine*/) {}
    // An object is about to be destroyed: drop anything that refers to it.
    virtual void OnObjectDestroyed(GameObject& /*object*/) {}
};

} // namespace engine
