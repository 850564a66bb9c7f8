/*
 * Runs one routine from Start that takes comets from the pool, scatters their start and end points
 * and turns them toward the end. Both points are looked up anew for every comet, so they may move
 * meanwhile. A SkillCarrier missing on the spawner or on a comet ends the whole routine.
 */
#include "effects/SpawnComet.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Transform.h"
#include "foundation/PoolManager.h"
#include "skills/SkillCarrier.h"

namespace vm {

void SpawnComet::Start() {
    StartRoutine(SpawnVFX(comet, delay, rateOfFire));
}

void SpawnComet::RotateTo(engine::GameObject& object, engine::Vector3 destination) {
    const engine::Vector3 toward = destination - object.transform().position();
    // A zero vector gives no direction to look along, so an object already at its destination
    // keeps its rotation.
    if (toward.sqrMagnitude() > 0) {
        object.transform().SetLocalRotation(engine::Quaternion::LookRotation(toward));
    }
}

engine::Vector3 SpawnComet::Spread(engine::Vector3 point) const {
    if (radius == 0) {
        return point;
    }
    // Each axis is drawn on its own, so the points fill a cube: radius 2 gives offsets from -2 to
    // 2 on x, y and z.
    const float dx = engine::Random::Range(-radius, radius);
    const float dy = engine::Random::Range(-radius, radius);
    const float dz = engine::Random::Range(-radius, radius);
    return point + engine::Vector3(dx, dy, dz);
}

engine::Routine SpawnComet::SpawnVFX(std::string vfx, float waveDelay, float rateDelay) {
    auto* own = GetComponent<SkillCarrier>();
    if (own == nullptr) {
        engine::Debug::LogError("The comet spawner '" + gameObject().name +
                                "' has no SkillCarrier: no skill to hand on");
        co_return;
    }
    // A fractional count rounds up: 2.5 waves run three times. With a delay of 1, a rate of 0.5
    // and three comets a wave, shots come at about 1, 1.5 and 2 s, and the next wave starts at 3.5
    // s.
    for (int wave = 0; static_cast<float>(wave) < waves; ++wave) {
        co_await engine::WaitForSeconds{waveDelay};
        for (int i = 0; static_cast<float>(i) < quantity; ++i) {
            engine::GameObject* from = startPoint.Get();
            const engine::Vector3 start =
                Spread(from != nullptr ? from->transform().position() : transform().position());
            engine::GameObject& shot = PoolManager::SpawnObject(vfx, nullptr);
            shot.transform().SetPosition(start);
            // RotateTo may leave the rotation alone, so a reused comet must not keep the one from
            // its last flight.
            shot.transform().SetRotation(engine::Quaternion::identity());
            auto* carrier = shot.GetComponent<SkillCarrier>();
            if (carrier == nullptr) {
                engine::Debug::LogError("The comet " + vfx + " has no SkillCarrier");
                PoolManager::ReleaseObject(shot);
                co_return;
            }
            carrier->skill = own->skill;
            engine::GameObject* to = endPoint.Get();
            const engine::Vector3 end =
                Spread(to != nullptr ? to->transform().position() : transform().position());
            RotateTo(shot, end);
            co_await engine::WaitForSeconds{rateDelay};
        }
    }
}

} // namespace vm
