#pragma once

#include "engine/AnimationClips.h"
#include "engine/Component.h"
#include "engine/Math.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Animator;
namespace detail {
class AnimatorSystem;
}

enum class AvatarIKGoal { LeftFoot = 0, RightFoot = 1, LeftHand = 2, RightHand = 3 };

// A component on the animator's object that wants the IK pass: called once per frame, after the
// frame's clip events, so that it can write the IK goals of this frame.
class IAnimatorIK {
public:
    virtual ~IAnimatorIK() = default;
    virtual void OnAnimatorIK(Animator& animator) = 0;
    // True while another pass would change nothing: the goals it writes are written and
    // nothing it follows moves. An animator with no clip to play and only settled receivers
    // rests until a trigger, a bool, a change of its object's components or WakeIKPass.
    virtual bool IKSettled(const Animator& animator) const = 0;
};

// The animation state machine of a character, reduced to what the rules see: a store of named
// parameters and the clips of the character's kind from the clip table. Setting a trigger (or
// turning a bool on) that names an entry of the table enters that entry's clip; its events are
// fired on the game clock (scaled time, times the playback speed) to every enabled component of
// the object through Component::OnAnimationEvent. One clip plays at a time: a new one replaces
// the one playing and drops its remaining events; entering the same entry again restarts it.
//
// Timing: the engine advances animators once per frame after Update, routines and tweens. A clip
// entered in a frame has time 0 in that frame (its events at 0 fire then) and then gains the
// frames' scaled deltas, the same measure a PromiseTimer uses, so an event at t fires in the
// frame in which a wait of t seconds started alongside the trigger resolves.
class Animator : public Component {
public:
    // The character kind whose clips this animator plays ("Player"); empty plays nothing.
    void SetKind(std::string kind);
    const std::string& kind() const { return kind_; }
    // Playback speed of every clip (times the kind's speed parameter, when it has one).
    float speed = 1;

    // Parameters. Reading one that was never set gives 0 or false.
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    // Turning a bool on enters its clip when the table has one; turning it off leaves it. A
    // looping bool clip (walking) comes back when a clip that interrupted it ends.
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    // A trigger stays set until a clip consumes it or it is reset.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool GetTrigger(std::string_view name) const;

    // What plays: the entry that entered it ("" when nothing plays), its clip and its time.
    const std::string& currentEntry() const { return currentEntry_; }
    const AnimationClip* currentClip() const { return current_; }
    float clipTime() const { return time_; }

    // For tests: an event name that the clips no longer raise (as if the clip lacked it), and a
    // named event raised by hand, delivered at once whatever is dropped.
    void DropEvent(std::string name);
    void RestoreEvents() { dropped_.clear(); }
    void RaiseEvent(std::string_view name);

    // Inverse-kinematics goals, recorded as plain values for whoever draws the character.
    void SetIKPositionWeight(AvatarIKGoal goal, float weight);
    void SetIKRotationWeight(AvatarIKGoal goal, float weight);
    void SetIKPosition(AvatarIKGoal goal, Vector3 position);
    void SetIKRotation(AvatarIKGoal goal, Quaternion rotation);
    float GetIKPositionWeight(AvatarIKGoal goal) const { return ik_[Index(goal)].positionWeight; }
    float GetIKRotationWeight(AvatarIKGoal goal) const { return ik_[Index(goal)].rotationWeight; }
    Vector3 GetIKPosition(AvatarIKGoal goal) const { return ik_[Index(goal)].position; }
    Quaternion GetIKRotation(AvatarIKGoal goal) const { return ik_[Index(goal)].rotation; }

    // The clip table of the running engine, shared by its animators. Until one is set the
    // animators play nothing (and say so once each when they have a kind).
    static void SetClipTable(std::shared_ptr<const AnimationClipTable> table);
    static std::shared_ptr<const AnimationClipTable> ClipTable();
    // Reads the table from a resource and sets it; errors name the resource and the spot.
    static void LoadClipTable(std::string_view resourcePath = "clips");

    // One frame of `deltaTime` seconds of game time: the playing clip advances and fires its
    // events, then the triggers and bools set since enter their clips, then the IK pass runs.
    void Advance(float deltaTime);
    // A receiver whose goals change outside the pass (a blend over frames) asks for the next.
    void WakeIKPass();
    // Resting: nothing to play and every receiver settled, so the frames pass it by.
    bool resting() const { return resting_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    enum class Request { Trigger, BoolOn, BoolOff };
    struct Pending {
        Request request;
        std::string name;
    };
    struct IKGoal {
        float positionWeight = 0;
        float rotationWeight = 0;
        Vector3 position;
        Quaternion rotation;
    };

    static std::size_t Index(AvatarIKGoal goal) { return static_cast<std::size_t>(goal); }
    const AnimationClipSet* Clips();
    const AnimationClip* FindClip(const AnimationClipSet& set, std::string_view entry) const;
    void Enter(const std::string& entry, const AnimationClip& clip);
    void Leave();
    void ResumeHeldBool();
    void ProcessPending();
    // Fires the current clip's events in (from, to], or [from, to] with includeFrom; false when
    // a receiver changed the state meanwhile.
    bool FireBetween(float from, float to, bool includeFrom);
    void Deliver(std::string_view name);
    void RunIKPass();

    std::string kind_;
    std::map<std::string, int, std::less<>> ints_;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, bool, std::less<>> bools_;
    std::map<std::string, bool, std::less<>> triggers_;
    std::vector<std::string> heldBools_; // bools that are on, the most recently turned on last
    std::vector<Pending> pending_;
    std::vector<std::string> dropped_;

    std::shared_ptr<const AnimationClipTable> lookupTable_;  // the table set_ was found in
    std::shared_ptr<const AnimationClipTable> playingTable_; // keeps the current clip alive
    const AnimationClipSet* set_ = nullptr;
    bool missingKindLogged_ = false;
    std::string currentEntry_;
    const AnimationClip* current_ = nullptr;
    float time_ = 0;
    unsigned generation_ = 0;

    std::array<IKGoal, 4> ik_{};
    // The components of the object that take the IK pass, as of componentsVersion.
    struct IKReceiver {
        Component* component;
        IAnimatorIK* receiver;
    };
    std::vector<IKReceiver> ikReceivers_;
    std::uint64_t ikReceiversVersion_ = static_cast<std::uint64_t>(-1);

    // Its place in the order of the animators the engine advances (when it was enabled), and
    // whether it rests out of that list.
    friend class detail::AnimatorSystem;
    bool CanRest() const;
    void Wake();
    std::uint64_t enableSeq_ = 0;
    bool resting_ = false;
};

} // namespace engine
