/*
 * Small stateless helpers over scene objects and rigid bodies: they measure between world
 * positions, queue the destruction of children, start a fade and switch a body's physics state.
 */
#include "foundation/EngineExtensions.h"

#include "engine/Engine.h"
#include "engine/Object.h"

#include <vector>

namespace vm {

namespace SceneObjectExtensions {

engine::Vector3 Direction(const engine::GameObject& from, const engine::GameObject& to) {
    // Target minus origin: from (1, 0, 0) to (4, 0, 0) gives (3, 0, 0). Swapping the arguments
    // flips the sign, and RayTo depends on this order.
    return to.transform().position() - from.transform().position();
}

engine::Ray RayTo(const engine::GameObject& from, const engine::GameObject& to) {
    return engine::Ray{from.transform().position(), Direction(from, to)};
}

float DistanceBetween(const engine::GameObject& from, const engine::GameObject& to) {
    return engine::Vector3::Distance(from.transform().position(), to.transform().position());
}

void RemoveAllChildren(engine::GameObject& object) {
    // Destroy only queues, but copy the list all the same: nothing here relies on that.
    std::vector<engine::Handle<engine::GameObject>> children;
    for (engine::Transform* child : object.transform().children()) {
        children.emplace_back(&child->gameObject());
    }
    for (auto& child : children) {
        if (engine::GameObject* c = child.Get()) {
            object.engine().Destroy(*c);
        }
    }
}

engine::TweenHandle FadeTo(engine::GameObject& object, float alpha, float duration) {
    auto* fadeable = object.GetComponentInChildren<engine::IFadeable>();
    auto* component = dynamic_cast<engine::Component*>(fadeable);
    // A null fadeable stays null through the cast, so this one test covers both nothing found and
    // a fadeable that is not a component.
    if (component == nullptr) {
        return {};
    }
    return object.engine().tweens().Fade(component->gameObject(), alpha, duration);
}

} // namespace SceneObjectExtensions

namespace RigidbodyExtensions {

void Disable(engine::Rigidbody& body) {
    body.isKinematic = true;
    body.detectCollisions = false;
}

void Enable(engine::Rigidbody& body) {
    // Sets fixed values rather than restoring what Disable overwrote: a body that was kinematic
    // before Disable comes back non-kinematic.
    body.isKinematic = false;
    body.detectCollisions = true;
}

void ResetForce(engine::Rigidbody& body) {
    body.velocity = {};
    body.angularVelocity = {};
    body.SetRotation(engine::Quaternion::identity());
    body.transform().SetEulerAngles({0, 0, 0});
}

} // namespace RigidbodyExtensions

} // namespace vm
