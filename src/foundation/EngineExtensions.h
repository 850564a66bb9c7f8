#pragma once

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Rigidbody.h"
#include "engine/Tween.h"

namespace vm {

namespace SceneObjectExtensions {

// From one object's world position to the other's.
engine::Vector3 Direction(const engine::GameObject& from, const engine::GameObject& to);
// From `from`'s position along Direction(from, to) (not normalised).
engine::Ray RayTo(const engine::GameObject& from, const engine::GameObject& to);
float DistanceBetween(const engine::GameObject& from, const engine::GameObject& to);
// Destroys every child of the object (at the end of the frame).
void RemoveAllChildren(engine::GameObject& object);
// Fades the first fadeable look found in the object or its active children to `alpha` over
// `duration` seconds of game time; none when there is nothing to fade.
engine::TweenHandle FadeTo(engine::GameObject& object, float alpha, float duration);

} // namespace SceneObjectExtensions

namespace RigidbodyExtensions {

// Kinematic and out of every contact.
void Disable(engine::Rigidbody& body);
// Moved by forces and in contact again.
void Enable(engine::Rigidbody& body);
// At rest and upright: no velocity, no spin, no rotation.
void ResetForce(engine::Rigidbody& body);

} // namespace RigidbodyExtensions

} // namespace vm
