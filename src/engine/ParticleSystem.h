#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

#include <cstdint>
#include <vector>

namespace engine {

enum class ParticleSystemStopBehavior {
    StopEmitting,         // the particles alive live out their lifetime
    StopEmittingAndClear, // they vanish at once
};

// A particle effect as plain state: it emits so many particles a second for `duration` seconds
// (again and again when looping), each living `startLifetime` seconds, from an upright box of
// `shapeScale` around its object. Nothing is drawn here; whoever draws reads the state. With
// `collision` on, every collider on `collidesWith` that the box touches while particles are
// alive is reported once per play, to both sides, as OnParticleCollision: the collider's object
// hears of the system's object and the system's object of the collider's. Colliders of the
// object itself, of its children and of its parents are left out (an effect does not hit the
// character that carries it). Time is the game clock's scaled time.
class ParticleSystem final : public Component {
public:
    float duration = 5;
    bool loop = true;
    float startLifetime = 5;
    bool playOnAwake = true;
    // Particles per second.
    float emissionRate = 10;
    Vector3 shapeScale{1, 1, 1};
    bool collision = false;
    std::uint32_t collidesWith = 0xFFFFFFFFu;

    // Starts emitting (a stopped system starts from time 0); with children, the particle
    // systems below it too.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true,
              ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void Clear(bool withChildren = true);

    // From Play until it is stopped or, when not looping, until its last particle has died.
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    bool isStopped() const { return !playing_ && batches_.empty(); }
    bool IsAlive() const { return emitting_ || !batches_.empty(); }
    // Seconds into the current cycle.
    float time() const { return cycle_; }
    int particleCount() const;

    // Advances the state by `deltaTime` seconds and reports new area contacts; the engine does
    // this every frame through Update.
    void Simulate(float deltaTime);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    struct Batch {
        float born;
        int count;
    };
    template <class F>
    void ForEach(bool withChildren, const F& f);
    void ReportContacts();

    bool playing_ = false;
    bool emitting_ = false;
    float age_ = 0;   // since the last start from stopped
    float cycle_ = 0; // within the current cycle
    float owed_ = 0;  // the fraction of a particle still to come
    std::vector<Batch> batches_;
    std::vector<std::uint64_t> reported_;
};

} // namespace engine
