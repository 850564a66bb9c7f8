/*
 * Keeps particle effects as counts and ages instead of single particles. Play and Stop set the
 * flags, and Update passes the frame time to Simulate, which emits batches, drops expired ones and
 * then looks for colliders in the emission box. Batches are dated by age_, the system's own
 * running time, so age_ has to advance before anything is born or expires. Contacts already
 * announced are remembered by collider id until a stopped system is played again.
 */
#include "engine/ParticleSystem.h"

#include "engine/Broadcast.h"
#include "engine/Engine.h"
#include "engine/Physics.h"

#include <algorithm>
#include <cmath>

namespace engine {

template <class F>
void ParticleSystem::ForEach(bool withChildren, const F& f) {
    if (!withChildren) {
        f(*this);
        return;
    }
    for (ParticleSystem* ps : gameObject().GetComponentsInChildren<ParticleSystem>(true)) {
        f(*ps);
    }
}

// A system still playing whose emission has ended starts a new cycle but keeps its age and its
// list of reported colliders; one that is not playing begins with those cleared.
void ParticleSystem::Play(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& ps) {
        if (ps.playing_ && ps.emitting_) {
            return; // already playing: Play does not restart it
        }
        if (!ps.playing_) {
            ps.age_ = 0;
            ps.owed_ = 0;
            ps.reported_.clear();
        }
        ps.cycle_ = 0;
        ps.playing_ = true;
        ps.emitting_ = true;
    });
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    ForEach(withChildren, [behavior](ParticleSystem& ps) {
        ps.playing_ = false;
        ps.emitting_ = false;
        ps.cycle_ = 0;
        if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) {
            ps.batches_.clear();
        }
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& ps) { ps.batches_.clear(); });
}

int ParticleSystem::particleCount() const {
    int n = 0;
    for (const Batch& b : batches_) {
        n += b.count;
    }
    return n;
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) {
        Play(false);
    }
}

void ParticleSystem::OnDisable() {
    playing_ = false;
    emitting_ = false;
    cycle_ = 0;
    batches_.clear();
}

void ParticleSystem::Update() {
    Simulate(Time::deltaTime());
}

void ParticleSystem::Simulate(float dt) {
    // A stopped system still runs while batches remain, so its last particles can age and expire.
    if (!playing_ && batches_.empty()) {
        return;
    }
    dt = std::max(0.0f, dt);
    age_ += dt;
    // Emission up to the end of the cycle; a looping system starts the next one with what is left.
    const float cycleLength = std::max(duration, 1e-3f);
    float left = dt;
    // One long step may span several cycles. The cap bounds the work when the duration is tiny;
    // time left beyond it emits nothing.
    for (int cycles = 0; emitting_ && left > 0 && cycles < 1000; ++cycles) {
        float used = std::min(left, cycleLength - cycle_);
        owed_ += std::max(0.0f, emissionRate) * used;
        cycle_ += used;
        left -= used;
        if (cycle_ >= cycleLength) {
            if (loop) {
                cycle_ = 0;
            } else {
                emitting_ = false;
            }
        }
    }
    if (owed_ >= 1) {
        // Whole particles leave as one batch and the fraction waits. At 10 per second a step of
        // 0.25 s owes 2.5, so 2 are born and 0.5 carries over.
        int whole = static_cast<int>(std::floor(owed_));
        owed_ -= static_cast<float>(whole);
        batches_.push_back({age_, whole});
    }
    const float lifetime = std::max(0.0f, startLifetime);
    // With a lifetime of zero the batch born in this very step goes too, since its age is already
    // 0.
    std::erase_if(batches_, [this, lifetime](const Batch& b) { return age_ - b.born >= lifetime; });
    if (!emitting_ && batches_.empty()) {
        playing_ = false;
    }
    if (collision && IsAlive()) {
        ReportContacts();
    }
}

void ParticleSystem::ReportContacts() {
    Vector3 scale = transform().lossyScale();
    // Absolute values, because a mirrored object has a negative scale and half extents must not be
    // negative.
    Vector3 half{std::fabs(shapeScale.x * scale.x) * 0.5f, std::fabs(shapeScale.y * scale.y) * 0.5f,
                 std::fabs(shapeScale.z * scale.z) * 0.5f};
    auto found =
        PhysicsWorld::Of(gameObject().engine())
            .OverlapBox(transform().position(), half, transform().rotation(), collidesWith);
    std::vector<Handle<Collider>> fresh;
    for (Collider* c : found) {
        const Transform& other = c->transform();
        if (&other == &transform() || other.IsChildOf(transform()) ||
            transform().IsChildOf(other)) {
            continue;
        }
        if (std::find(reported_.begin(), reported_.end(), c->GetInstanceID()) != reported_.end()) {
            continue;
        }
        // Recorded before any hook runs, so a hook that leads back into Simulate does not report
        // the same collider twice.
        reported_.push_back(c->GetInstanceID());
        fresh.emplace_back(c);
    }
    // Hooks may destroy either side, so both are held by handles and checked again before each
    // delivery.
    Handle<ParticleSystem> self(this);
    auto deliver = [](GameObject& to, GameObject& about) {
        Handle<GameObject> aboutHandle(about);
        SendToComponents(to, "OnParticleCollision", [&about, &aboutHandle](Component& c) {
            if (aboutHandle) {
                c.OnParticleCollision(about);
            }
        });
    };
    for (auto& handle : fresh) {
        Collider* c = handle.Get();
        if (c == nullptr || !self) {
            continue;
        }
        deliver(c->gameObject(), gameObject());
        if (self && handle) {
            deliver(gameObject(), c->gameObject());
        }
    }
}

} // namespace engine
