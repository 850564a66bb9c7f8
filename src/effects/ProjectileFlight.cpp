/*
 * Holds the flight steps shared by the projectile movers: aiming, spinning, moving, releasing
 * trails and making short-lived effects. A mover calls Step in its physics updates, then
 * ReleaseTrails and MakeTimedEffect when the shot ends. The functions keep no state of their own;
 * what they change is the objects and the trail list passed in.
 */
#include "effects/ProjectileFlight.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/Rigidbody.h"
#include "engine/Transform.h"
#include "skills/ISkill.h"
#include "skills/SkillCarrier.h"

#include <algorithm>

namespace vm {

void RotateToMouseScript::RotateToPoint(engine::Transform& object, engine::Vector3 point) const {
    ProjectileFlight::FacePoint(object, point);
}

namespace ProjectileFlight {

void FacePoint(engine::Transform& object, engine::Vector3 point) {
    const engine::Vector3 toward = point - object.position();
    // A zero vector has no direction to look along, so the object keeps its rotation.
    if (toward.sqrMagnitude() > 0) {
        object.SetRotation(engine::Quaternion::LookRotation(toward));
    }
}

float ParticleDuration(engine::GameObject& effect) {
    if (auto* own = effect.GetComponent<engine::ParticleSystem>()) {
        return own->duration;
    }
    if (effect.transform().childCount() > 0) {
        if (auto* first = effect.transform()
                              .GetChild(0)
                              .gameObject()
                              .GetComponent<engine::ParticleSystem>()) {
            return first->duration;
        }
    }
    return 0;
}

void ReleaseTrails(std::vector<engine::Handle<engine::GameObject>>& trails) {
    for (auto& handle : trails) {
        engine::GameObject* trail = handle.Get();
        if (trail == nullptr) {
            continue;
        }
        // Detached with its world pose kept, so the trail stays in place and survives the
        // projectile's destruction.
        trail->transform().SetParent(nullptr, true);
        if (auto* particles = trail->GetComponent<engine::ParticleSystem>()) {
            particles->Stop();
            // The last particle can be emitted at the end of the duration and then live its full
            // lifetime, so the two are added. A duration of 0.3 with a longest lifetime of 0.3
            // gives 0.6 seconds.
            float longest = particles->startLifetime;
            for (auto* inner : trail->GetComponentsInChildren<engine::ParticleSystem>()) {
                longest = std::max(longest, inner->startLifetime);
            }
            engine::Destroy(*trail, particles->duration + longest);
        }
    }
    // Emptied so that a second call finds nothing to release.
    trails.clear();
}

engine::GameObject* MakeTimedEffect(const std::string& path, engine::Vector3 position,
                                    engine::Quaternion rotation) {
    if (path.empty()) {
        return nullptr;
    }
    try {
        engine::GameObject& effect = engine::Instantiate(path, nullptr);
        effect.transform().SetPosition(position);
        effect.transform().SetRotation(rotation);
        // An effect with no particle system on itself or its first child gets a delay of 0.
        engine::Destroy(effect, ParticleDuration(effect));
        return &effect;
    } catch (const std::exception& error) {
        engine::Debug::LogWarning("No effect " + path + ": " + error.what());
        return nullptr;
    }
}

void Step(engine::Transform& self, engine::Rigidbody* body, engine::GameObject* target,
          const RotateToMouseScript* aim, bool rotate, float rotateAmount, float speed,
          engine::Vector3 offset, float step) {
    if (target != nullptr) {
        if (aim != nullptr) {
            aim->RotateToPoint(self, target->transform().position());
        } else {
            FacePoint(self, target->transform().position());
        }
    }
    // The spin follows the facing because facing overwrites the whole rotation. With a target the
    // roll therefore stays at rotateAmount, while without one it adds up step by step. Turning
    // about the local forward axis leaves the flight direction unchanged.
    if (rotate) {
        self.SetRotation(self.rotation() *
                         engine::Quaternion::AngleAxis(rotateAmount, engine::Vector3::forward()));
    }
    // The sum of forward and offset is not normalised, so an offset also alters the pace slightly.
    // At speed 8, no offset and a step of 0.02, the body moves 0.16 units.
    if (speed != 0 && body != nullptr) {
        body->SetPosition(body->position() + (self.forward() + offset) * speed * step);
    }
}

engine::GameObject* CarrierUser(const engine::GameObject& object) {
    auto* carrier = object.GetComponent<SkillCarrier>();
    return carrier != nullptr && carrier->skill != nullptr ? carrier->skill->source() : nullptr;
}

// Without a user the answer is false, so a shot with no known user treats nothing as its own.
bool IsPartOf(const engine::GameObject& other, const engine::GameObject* user) {
    return user != nullptr && (&other == user || other.transform().IsChildOf(user->transform()));
}

} // namespace ProjectileFlight

} // namespace vm
