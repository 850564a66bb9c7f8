#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Routine.h"

#include <string>

namespace vm {

// Drops waves of comets from its start point toward its end point, each comet carrying the
// skill held by the spawner's own carrier. The comets come from the pool and go back to it.
class SpawnComet : public engine::Component {
public:
    std::string comet;
    engine::Handle<engine::GameObject> startPoint;
    engine::Handle<engine::GameObject> endPoint;
    float delay = 0;
    float rateOfFire = 0;
    float radius = 0;
    float quantity = 1;
    float waves = 1;

    void Start() override;
    engine::Routine SpawnVFX(std::string vfx, float waveDelay, float rateDelay);
    static void RotateTo(engine::GameObject& object, engine::Vector3 destination);

private:
    engine::Vector3 Spread(engine::Vector3 point) const;
};

} // namespace vm
