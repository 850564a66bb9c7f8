#pragma once

// Where the scripted player's supervisor has a process killed. Kill points are counted on the
// game's own clock (the frames of the process's engine, from its start) and on the saves it
// makes, never in wall time, so that the same arguments kill at the same moments on any machine.

#include "engine/EngineSystem.h"

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace autoplay {

struct KillPoint {
    enum class Where {
        // At the start of the frame.
        Frame,
        // At the first save from the frame on (the first of the process for frame 0), before
        // anything of it is written.
        BeforeSave,
        // After that save is committed, before the kill check notes it as saved.
        AfterCommit,
    };
    long long frame = 1;
    Where where = Where::Frame;

    bool operator==(const KillPoint&) const = default;
};

// "FRAME", "FRAME:save" or "FRAME:commit"; std::invalid_argument naming what is wrong.
KillPoint ParseKillPoint(std::string_view text);
std::string ToString(const KillPoint& point);

// The kill point of each process the supervisor starts, in turn: the ones given, or drawn from
// the seed at `rate` kills a second of game time, MaxKills at most; none once they are used up,
// so the last process plays the run to its end.
class KillSchedule {
public:
    static constexpr int MaxKills = 25;
    static constexpr double FramesPerSecond = 60;

    KillSchedule(std::vector<KillPoint> given);
    KillSchedule(double rate, std::uint64_t seed);

    std::optional<KillPoint> Next();

private:
    std::vector<KillPoint> given_;
    std::size_t nextGiven_ = 0;
    double rate_ = 0;
    int drawn_ = 0;
    std::mt19937_64 random_;
};

// The kill of one process: stops it with SIGKILL at its point, as a crash or a pulled plug
// would, with nothing flushed or closed. Told of every frame by its system and of every save by
// the store.
class KillSwitch {
public:
    explicit KillSwitch(std::optional<KillPoint> point) : point_(point) {}

    void AtFrame(long long frame) const;
    void BeforeSave() const;
    void AfterCommit() const;

    // Calls AtFrame at the start of each frame of the engine it is added to.
    class FrameSystem final : public engine::EngineSystem {
    public:
        explicit FrameSystem(const KillSwitch& kills) : kills_(kills) {}
        void PreUpdate(engine::Engine& engine) override;

    private:
        const KillSwitch& kills_;
    };

private:
    void AtSave(KillPoint::Where where) const;

    std::optional<KillPoint> point_;
};

} // namespace autoplay
