/*
 * Lets a character be hit by a skill, either through a direct ApplySkill call or through a carrier
 * object that touches it. The physics callbacks pass the carrier to TakeCarried, which turns away
 * the user's own skill and repeated contacts, and then join the direct path in ApplySkill. There
 * the skill computes its result first, effects and facing follow, and the ability component
 * processes the result last.
 */
#include "actors/RoguelikeResponseController.h"

#include "actors/CombatSeams.h"
#include "actors/RoguelikeAbilityController.h"
#include "dungeon/MapObject.h"
#include "dungeon/MapSeams.h"
#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Rigidbody.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "skills/ISkill.h"
#include "skills/RoguelikeStatusController.h"
#include "skills/SkillCarrier.h"

#include <algorithm>

namespace vm {

void RoguelikeResponseController::Update() {
    promiseTimer.Update(engine::Time::deltaTime());
}

// The source may be null: hitPoint then keeps its earlier value, and neither the camera shake nor
// the turn takes place.
engine::Promise<void> RoguelikeResponseController::ApplySkill(ISkill& skill,
                                                              engine::GameObject* source) {
    if (source != nullptr) {
        hitPoint = source->transform().position();
    }
    SkillResult result;
    // An exception from Apply becomes a rejection, so callers have one failure path, and none of
    // the later steps run.
    try {
        result = skill.Apply(gameObject());
    } catch (...) {
        return engine::Promise<void>::Rejected(std::current_exception());
    }
    // A miss skips the hit effect, HitTriger and the shake, yet the target still turns, the
    // listener is told and the result is still processed.
    if (!result.IsMiss) {
        // A failing effect is only logged, so it can't stop the skill's result from being applied.
        skill.HitEffect(gameObject()).Catch([](const std::exception_ptr& error) {
            engine::Debug::LogWarning("Hit effect failed: " + engine::ExceptionMessage(error));
        });
        if (auto* status = GetComponent<RoguelikeStatusController>()) {
            status->HitTriger();
        }
        auto* sourceMap = source != nullptr ? source->GetComponent<MapObject>() : nullptr;
        if (result.IsCrit && sourceMap != nullptr && sourceMap->IsPlayer()) {
            if (engine::GameObject* camera = engine::Find("Camera")) {
                if (auto* shake = camera->GetComponent<ICameraShake>()) {
                    shake->Shake(0.01f);
                }
            }
        }
    }
    auto* map = GetComponent<MapObject>();
    if (skill.GetTarget() != SkillData::SkillTarget::SELF && map != nullptr && map->isCharacter &&
        source != nullptr) {
        const engine::Vector3 toward = source->transform().position() - transform().position();
        // With both at the same point there is no direction to look in, so the old rotation stays.
        if (toward.sqrMagnitude() > 0.0f) {
            const engine::Quaternion look = engine::Quaternion::LookRotation(toward);
            const engine::Quaternion own = transform().rotation();
            // Own x and z are kept, so an upright character, where both are 0, turns about the
            // vertical axis only.
            transform().SetRotation(engine::Quaternion(own.x, look.y, own.z, look.w));
        }
    }
    if (auto* ai = GetComponent<IHitListener>()) {
        ai->GetHit(skill, source);
    }
    auto* ability = GetComponent<RoguelikeAbilityController>();
    if (ability == nullptr) {
        return engine::Promise<void>::Resolved();
    }
    return ability->ProcessSkill(skill, result, source);
}

// A true answer also records this target on the carrier, so ask once per contact. Because the list
// belongs to the carrier, one projectile can hit several targets: touching A, B and A again gives
// true, true, false.
bool RoguelikeResponseController::TakeCarried(engine::GameObject& carrierObject, ISkill*& skill) {
    auto* carrier = carrierObject.GetComponent<SkillCarrier>();
    skill = carrier != nullptr ? carrier->skill : nullptr;
    if (skill == nullptr) {
        return false;
    }
    if (skill->source() == &gameObject()) {
        return false;
    }
    auto& hit = carrier->appliedTo;
    if (std::any_of(hit.begin(), hit.end(),
                    [this](const auto& h) { return h.Get() == &gameObject(); })) {
        return false;
    }
    hit.push_back(&gameObject());
    return true;
}

void RoguelikeResponseController::OnSkillHit(engine::GameObject& source) {
    ISkill* skill = nullptr;
    if (!TakeCarried(source, skill)) {
        return;
    }
    const auto& config = *skill->data()->configData;
    // StickInBody wins over DestroyOnHit. A stuck carrier loses its rigidbody and capsule so that
    // it follows this transform; with neither flag set it is left as it is.
    if (config.StickInBody) {
        source.transform().SetParent(&transform());
        if (auto* body = source.GetComponent<engine::Rigidbody>()) {
            engine::Destroy(*body);
        }
        if (auto* capsule = source.GetComponent<engine::CapsuleCollider>()) {
            engine::Destroy(*capsule);
        }
    } else if (config.DestroyOnHit) {
        engine::Destroy(source);
    }
    // The source passed on is the skill's user, not the carrier, so hitPoint and the turn refer to
    // where the user stands.
    ApplySkill(*skill, skill->source()).Catch([](const std::exception_ptr& error) {
        engine::Debug::LogWarning("A carried skill failed: " + engine::ExceptionMessage(error));
    });
}

void RoguelikeResponseController::OnTriggerEnter(engine::Collider& other) {
    engine::Debug::Log(other.gameObject().name + " touched " + gameObject().name);
    OnSkillHit(other.gameObject());
}

void RoguelikeResponseController::OnCollisionEnter(engine::Collider& other,
                                                   engine::Vector3 /*point*/,
                                                   engine::Vector3 /*normal*/) {
    engine::Debug::Log(other.gameObject().name + " hit " + gameObject().name);
    OnSkillHit(other.gameObject());
}

// Unlike OnSkillHit, this neither attaches nor destroys the other object, which may still be
// emitting. Further particles from it reach this target again, and TakeCarried turns them away.
void RoguelikeResponseController::OnParticleCollision(engine::GameObject& other) {
    engine::Debug::Log("Particles of " + other.name + " hit " + gameObject().name);
    auto* carrier = other.GetComponent<SkillCarrier>();
    if (carrier == nullptr || carrier->skill == nullptr) {
        engine::Debug::LogError("SkillCarrier is null!");
        return;
    }
    ISkill* skill = nullptr;
    if (!TakeCarried(other, skill)) {
        return;
    }
    ApplySkill(*skill, skill->source()).Catch([](const std::exception_ptr& error) {
        engine::Debug::LogWarning("A carried skill failed: " + engine::ExceptionMessage(error));
    });
}

} // namespace vm
