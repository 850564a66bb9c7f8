/*
 * Plays timed clips on game objects, sending their events to the object's components and running
 * the IK receivers. Calls such as SetTrigger and SetBool change a parameter and queue a request,
 * then wake the animator. Once per frame the engine's AnimatorSystem walks the awake animators in
 * enable order and calls Advance, which moves the clip's time and fires due events, then handles
 * the queued requests, then runs the IK pass. Receivers may change the animator during all of
 * this, so a generation counter, shared ownership of the clip table and checks after each callback
 * guard the steps that follow.
 */
#include "engine/Animator.h"

#include "engine/Broadcast.h"
#include "engine/Engine.h"
#include "engine/Log.h"

#include <algorithm>

namespace engine {

namespace detail {

// Advances the enabled animators of an engine once per frame and holds the engine's clip table.
// An animator with nothing to play and only settled IK receivers rests out of the list until
// something gives it work; the others are advanced in the order they were enabled.
class AnimatorSystem final : public EngineSystem {
public:
    std::shared_ptr<const AnimationClipTable> table;

    // Sequence numbers only grow, so appending keeps awake_ sorted, which the binary searches in
    // Insert and Find depend on. Enabling again gives a new number and so a place at the end.
    void Add(Animator& a) {
        a.enableSeq_ = nextSeq_++;
        a.resting_ = false;
        awake_.push_back({&a, a.enableSeq_});
    }

    // Every destroyed animator is disabled first, and so leaves here.
    void Remove(Animator& a) {
        if (a.resting_) {
            a.resting_ = false;
            a.gameObject().UnwatchComponents(a);
        } else if (Entry* e = Find(a)) {
            // The entry becomes a hole and keeps its number, so the list stays sorted; PostUpdate
            // clears the holes in one sweep after its walk.
            e->animator = nullptr;
            ++holes_;
        }
        // Numbering starts at 1, so 0 matches no entry and PostUpdate will not put an animator to
        // rest that was disabled during its own Advance.
        a.enableSeq_ = 0;
    }

    // Puts a resting animator back under the number it had, so resting does not cost it its place
    // in the order.
    void Wake(Animator& a) {
        if (!a.resting_) {
            return;
        }
        a.resting_ = false;
        a.gameObject().UnwatchComponents(a);
        Insert(awake_, {&a, a.enableSeq_});
        // Asleep when the walk began, it belongs to this frame's walk where it has yet to come.
        if (walking && a.enableSeq_ > current_ && a.enableSeq_ < walkBegan_) {
            Insert(walking_, {&a, a.enableSeq_});
        }
    }

    void PostUpdate(Engine& engine) override {
        // Receivers of events may enable, disable or wake animators: walk a copy of those awake
        // now. Nothing is freed before the end of the frame, so its pointers stay good.
        walking_.clear();
        for (const Entry& e : awake_) {
            if (e.animator != nullptr) {
                walking_.push_back(e);
            }
        }
        walkBegan_ = nextSeq_;
        walking = true;
        const float dt = engine.clock().deltaTime;
        for (std::size_t i = 0; i < walking_.size(); ++i) {
            // Taken as a copy, because a Wake during Advance can insert into walking_ and move its
            // elements.
            const Entry e = walking_[i];
            current_ = e.seq;
            Animator* a = e.animator;
            if (a->isActiveAndEnabled()) {
                a->Advance(dt);
                // The number differs if a receiver disabled and enabled the animator again during
                // Advance; that new enabling has a turn of its own to come and must not be put to
                // rest here.
                if (a->enableSeq_ == e.seq && !a->resting_ && a->isActiveAndEnabled() &&
                    a->CanRest()) {
                    Rest(*a);
                }
            }
        }
        walking = false;
        walking_.clear();
        if (holes_ > 0) {
            std::erase_if(awake_, [](const Entry& e) { return e.animator == nullptr; });
            holes_ = 0;
        }
    }

    bool walking = false;

private:
    struct Entry {
        Animator* animator;
        std::uint64_t seq;
    };

    static void Insert(std::vector<Entry>& list, Entry entry) {
        auto at = std::lower_bound(list.begin(), list.end(), entry.seq,
                                   [](const Entry& e, std::uint64_t s) { return e.seq < s; });
        list.insert(at, entry);
    }

    Entry* Find(const Animator& a) {
        auto at = std::lower_bound(awake_.begin(), awake_.end(), a.enableSeq_,
                                   [](const Entry& e, std::uint64_t s) { return e.seq < s; });
        // Several entries can share a number: an animator that rested and woke before the sweep
        // has both a hole and a live entry. Comparing the pointer picks the live one.
        for (; at != awake_.end() && at->seq == a.enableSeq_; ++at) {
            if (at->animator == &a) {
                return &*at;
            }
        }
        return nullptr;
    }

    void Rest(Animator& a) {
        if (Entry* e = Find(a)) {
            e->animator = nullptr;
            ++holes_;
        }
        a.resting_ = true;
        // A receiver added to the object takes the next pass, as it would have.
        a.gameObject().WatchComponents(a, [](Component& c) { static_cast<Animator&>(c).Wake(); });
    }

    std::vector<Entry> awake_; // in the order they were enabled; holes until the walk ends
    std::size_t holes_ = 0;
    std::uint64_t nextSeq_ = 1;
    std::vector<Entry> walking_;
    std::uint64_t walkBegan_ = 0;
    std::uint64_t current_ = 0;
};

} // namespace detail

namespace {

using detail::AnimatorSystem;

// The system is made on first use, so no setup call is needed before an animator is enabled or a
// table is set.
AnimatorSystem& SystemOf(Engine& engine) {
    if (auto* system = engine.GetSystem<AnimatorSystem>()) {
        return *system;
    }
    return engine.AddSystem(std::make_unique<AnimatorSystem>());
}

// Runs of t = 0 events that set triggers again could otherwise restart a clip forever.
constexpr int MaxRequestsPerFrame = 32;
// Bounds the catch-up of a very short looping clip under a large step; the time left over after
// the last cycle is cut to one clip length.
constexpr int MaxLoopCyclesPerFrame = 1000;

} // namespace

// Animators notice the new table at their next lookup in Clips. A clip already playing goes on,
// since playingTable_ keeps its old table alive.
void Animator::SetClipTable(std::shared_ptr<const AnimationClipTable> table) {
    SystemOf(Engine::Current()).table = std::move(table);
}

std::shared_ptr<const AnimationClipTable> Animator::ClipTable() {
    return SystemOf(Engine::Current()).table;
}

void Animator::LoadClipTable(std::string_view resourcePath) {
    SetClipTable(AnimationClipTable::Load(resourcePath));
}

void Animator::OnEnable() {
    SystemOf(gameObject().engine()).Add(*this);
}

void Animator::OnDisable() {
    SystemOf(gameObject().engine()).Remove(*this);
    // A disabled animator starts over when it comes back; its parameters stay.
    if (current_ != nullptr) {
        Leave();
    }
}

// Clears the cached lookup so that Clips searches again, and lets a missing kind be logged once
// more. The clip in play is not interrupted.
void Animator::SetKind(std::string kind) {
    kind_ = std::move(kind);
    lookupTable_.reset();
    set_ = nullptr;
    missingKindLogged_ = false;
}

void Animator::SetInteger(std::string_view name, int value) {
    ints_[std::string(name)] = value;
}

int Animator::GetInteger(std::string_view name) const {
    auto it = ints_.find(name);
    return it == ints_.end() ? 0 : it->second;
}

void Animator::SetFloat(std::string_view name, float value) {
    floats_[std::string(name)] = value;
}

float Animator::GetFloat(std::string_view name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}

// Queues a request only on a real change; a bool never set counts as false, so a first
// SetBool(false) does nothing. heldBools_ lists the bools that are on, the latest switched on at
// the back.
void Animator::SetBool(std::string_view name, bool value) {
    bool& stored = bools_[std::string(name)];
    bool was = stored;
    stored = value;
    if (value == was) {
        return;
    }
    std::erase(heldBools_, name);
    if (value) {
        heldBools_.emplace_back(name);
        pending_.push_back({Request::BoolOn, std::string(name)});
    } else {
        pending_.push_back({Request::BoolOff, std::string(name)});
    }
    Wake();
}

bool Animator::GetBool(std::string_view name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

// Setting a trigger twice before the queue is handled starts its clip once: the first request
// clears the flag and the second finds it off.
void Animator::SetTrigger(std::string_view name) {
    triggers_[std::string(name)] = true;
    pending_.push_back({Request::Trigger, std::string(name)});
    Wake();
}

void Animator::WakeIKPass() {
    Wake();
}

void Animator::Wake() {
    if (resting_) {
        SystemOf(gameObject().engine()).Wake(*this);
    }
}

// Rest needs no clip, no queued request and an up-to-date receiver list. A receiver that is
// switched off also keeps the animator awake, and IKSettled is asked of active ones only.
bool Animator::CanRest() const {
    if (current_ != nullptr || !pending_.empty() ||
        ikReceiversVersion_ != gameObject().componentsVersion()) {
        return false;
    }
    for (const auto& [component, receiver] : ikReceivers_) {
        if (!component->isActiveAndEnabled() || !receiver->IKSettled(*this)) {
            return false;
        }
    }
    return true;
}

// The queued request stays in pending_; ProcessPending drops it when it finds the flag off.
void Animator::ResetTrigger(std::string_view name) {
    auto it = triggers_.find(name);
    if (it != triggers_.end()) {
        it->second = false;
    }
}

bool Animator::GetTrigger(std::string_view name) const {
    auto it = triggers_.find(name);
    return it != triggers_.end() && it->second;
}

// Silences the event in clips only: FireBetween checks this list, while RaiseEvent delivers the
// name regardless.
void Animator::DropEvent(std::string name) {
    if (std::find(dropped_.begin(), dropped_.end(), name) == dropped_.end()) {
        dropped_.push_back(std::move(name));
    }
}

void Animator::RaiseEvent(std::string_view name) {
    Deliver(name);
}

void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight) {
    ik_[Index(goal)].positionWeight = Mathf::Clamp01(weight);
}
void Animator::SetIKRotationWeight(AvatarIKGoal goal, float weight) {
    ik_[Index(goal)].rotationWeight = Mathf::Clamp01(weight);
}
void Animator::SetIKPosition(AvatarIKGoal goal, Vector3 position) {
    ik_[Index(goal)].position = position;
}
void Animator::SetIKRotation(AvatarIKGoal goal, Quaternion rotation) {
    ik_[Index(goal)].rotation = rotation;
}

const AnimationClipSet* Animator::Clips() {
    if (kind_.empty()) {
        return nullptr;
    }
    auto table = SystemOf(gameObject().engine()).table;
    // set_ points into lookupTable_, so both change together and the held table keeps the set
    // alive. While no set is found, each call looks again, but the error is logged once.
    if (table != lookupTable_ || set_ == nullptr) {
        lookupTable_ = table;
        set_ = table ? table->Find(kind_) : nullptr;
    }
    if (set_ == nullptr && !missingKindLogged_) {
        missingKindLogged_ = true;
        Debug::LogError("Animator on '" + gameObject().name + "': " +
                        (table ? "the clip table has no kind '" + kind_ + "'"
                               : std::string("no clip table is loaded")));
    }
    return set_;
}

// An integer parameter that was never set reads as 0, so a condition that lists 0 holds for it.
const AnimationClip* Animator::FindClip(const AnimationClipSet& set, std::string_view entry) const {
    return set.Find(entry, [this](const std::string& parameter) { return GetInteger(parameter); });
}

// The clip must come from the set that Clips has just returned, because lookupTable_ is what
// becomes its owner here. Events at time 0 go out at once, as later steps leave out their starting
// time.
void Animator::Enter(const std::string& entry, const AnimationClip& clip) {
    playingTable_ = lookupTable_;
    current_ = &clip;
    currentEntry_ = entry;
    time_ = 0;
    ++generation_;
    FireBetween(0, 0, true);
}

// The new generation tells a FireBetween further up the call stack to stop. The table is let go
// last, once current_ no longer points into it.
void Animator::Leave() {
    current_ = nullptr;
    currentEntry_.clear();
    time_ = 0;
    ++generation_;
    playingTable_.reset();
}

void Animator::ResumeHeldBool() {
    const AnimationClipSet* set = Clips();
    if (set == nullptr) {
        return;
    }
    // Only a held pose (a looping clip such as walking) comes back; a clip that plays once
    // plays once per switch of its bool, however long the bool stays on.
    for (auto it = heldBools_.rbegin(); it != heldBools_.rend(); ++it) {
        if (const AnimationClip* clip = FindClip(*set, *it); clip != nullptr && clip->loop) {
            std::string entry = *it; // Enter may let receivers change heldBools_
            Enter(entry, *clip);
            return;
        }
    }
}

// Fires the events after `from` up to and including `to`, so steps that meet do not fire one
// twice: an event at 0.35 goes out in the step 0.30 to 0.35 and not in 0.35 to 0.40. Returns false
// when a receiver ended the clip, for example by disabling the animator; the caller must then
// leave the playback state alone.
bool Animator::FireBetween(float from, float to, bool includeFrom) {
    // Deliver gets a view of a name stored in the clip, so the table has to outlive a receiver
    // that makes Leave drop playingTable_.
    auto keep = playingTable_;
    const AnimationClip* clip = current_;
    const unsigned generation = generation_;
    for (const AnimationEvent& e : clip->events) {
        bool due = (includeFrom ? e.time >= from : e.time > from) && e.time <= to;
        if (!due || std::find(dropped_.begin(), dropped_.end(), e.name) != dropped_.end()) {
            continue;
        }
        Deliver(e.name);
        if (generation_ != generation) {
            return false;
        }
    }
    return true;
}

void Animator::Deliver(std::string_view name) {
    const std::string hook = "OnAnimationEvent(\"" + std::string(name) + "\")";
    SendToComponents(gameObject(), hook.c_str(),
                     [name](Component& c) { c.OnAnimationEvent(name); });
}

void Animator::ProcessPending() {
    // Requests run in the order they were made, each removed first because Enter can queue more.
    // With 40 waiting, 32 are handled now and 8 next frame; CanRest keeps the animator awake for
    // them.
    for (int processed = 0; processed < MaxRequestsPerFrame && !pending_.empty(); ++processed) {
        Pending p = std::move(pending_.front());
        pending_.erase(pending_.begin());
        switch (p.request) {
        case Request::Trigger: {
            if (!GetTrigger(p.name)) {
                break;
            }
            const AnimationClipSet* set = Clips();
            const AnimationClip* clip = set ? FindClip(*set, p.name) : nullptr;
            if (clip != nullptr) {
                // Cleared before Enter, so that a receiver of a time 0 event can set the trigger
                // again without losing it. Without a matching clip the flag stays set.
                triggers_[p.name] = false;
                Enter(p.name, *clip);
            }
            break;
        }
        case Request::BoolOn: {
            if (!GetBool(p.name)) {
                break;
            }
            const AnimationClipSet* set = Clips();
            if (const AnimationClip* clip = set ? FindClip(*set, p.name) : nullptr) {
                Enter(p.name, *clip);
            }
            break;
        }
        case Request::BoolOff:
            // Ends only the clip this bool entered. If the bool is on again by now the clip stays,
            // and the BoolOn request queued behind this one restarts it.
            if (currentEntry_ == p.name && !GetBool(p.name)) {
                Leave();
                ResumeHeldBool();
            }
            break;
        }
    }
}

void Animator::RunIKPass() {
    // The receivers are looked for only when the object's components have changed; a receiver
    // added by another's pass waits for the next frame, and none is freed before the frame ends.
    const GameObject& object = gameObject();
    if (ikReceiversVersion_ != object.componentsVersion()) {
        ikReceiversVersion_ = object.componentsVersion();
        ikReceivers_.clear();
        for (const auto& c : object.components()) {
            if (auto* receiver = dynamic_cast<IAnimatorIK*>(c.get())) {
                ikReceivers_.push_back({c.get(), receiver});
            }
        }
    }
    const std::size_t count = ikReceivers_.size();
    for (std::size_t i = 0; i < count && i < ikReceivers_.size(); ++i) {
        Component* component = ikReceivers_[i].component;
        IAnimatorIK* receiver = ikReceivers_[i].receiver;
        if (component->isActiveAndEnabled()) {
            Engine::SafeCall(*component, "OnAnimatorIK",
                             [receiver, this] { receiver->OnAnimatorIK(*this); });
        }
    }
}

// Requests come after the clip's time has moved, so a trigger set by an event takes effect in the
// same frame, and a clip entered now stays at time 0 until the next one.
void Animator::Advance(float deltaTime) {
    Handle<Animator> self(this);
    if (current_ != nullptr) {
        float rate = speed;
        if (set_ != nullptr && !set_->speedParameter().empty()) {
            auto it = floats_.find(set_->speedParameter());
            // Looked up directly because GetFloat would give 0 for a parameter never set and stop
            // the clip; this way `speed` alone counts.
            if (it != floats_.end()) {
                rate *= it->second;
            }
        }
        // Neither factor can go below 0, so time does not run backwards. A step of 0 holds the
        // clip, while requests and IK still run.
        const float step = std::max(0.0f, deltaTime) * std::max(0.0f, rate);
        if (step > 0) {
            const AnimationClip& clip = *current_;
            auto keep = playingTable_;
            float from = time_;
            float to = time_ + step;
            bool same = true;
            if (clip.loop) {
                bool includeFrom = false;
                // With a length of 1.0, a time of 0.9 and a step of 0.3, this fires the events
                // after 0.9 up to 1.0, then those from 0 to 0.2, including any at 0. Landing
                // exactly on 1.0 does not wrap until the next step.
                for (int cycle = 0; same && to > clip.length && cycle < MaxLoopCyclesPerFrame;
                     ++cycle) {
                    time_ = clip.length;
                    same = FireBetween(from, clip.length, includeFrom);
                    to -= clip.length;
                    from = 0;
                    includeFrom = true;
                }
                if (same) {
                    time_ = std::min(to, clip.length);
                    FireBetween(from, time_, includeFrom);
                }
            } else {
                // Written before the events go out, since a receiver that disables the animator
                // makes Leave reset the time, and that must stand.
                time_ = std::min(to, clip.length);
                same = FireBetween(from, time_, false);
                // Events at the very end have fired by now. Time beyond the end is dropped, not
                // passed on to a resumed clip.
                if (same && to >= clip.length) {
                    Leave();
                    ResumeHeldBool();
                }
            }
        }
    }
    // An event receiver may have destroyed or disabled the animator; if disabled, its queued
    // requests wait until it is enabled again.
    if (!self || !isActiveAndEnabled()) {
        return;
    }
    ProcessPending();
    if (self && isActiveAndEnabled()) {
        RunIKPass();
    }
}

} // namespace engine
