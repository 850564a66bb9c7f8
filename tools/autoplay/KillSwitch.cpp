/*
 * Turns kill points into text and back, deals out one per process and raises SIGKILL once the
 * process reaches its own. Points typed by a user are checked while they are parsed, so the
 * schedule hands them on unchanged; drawn points are clamped to the same highest frame. The switch
 * has two triggers, frames from the engine's system and the moments around a commit from the save
 * store, and each answers only to points of its own kind.
 */
#include "KillSwitch.h"

#include "engine/Engine.h"
#include "engine/Time.h"
#include "foundation/InputChecks.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <unistd.h>

namespace autoplay {

namespace {

// The frames no run comes near (a year of game time): far enough, and `frame + 1` stays a number.
constexpr long long MaxFrame = 60LL * 60 * 60 * 24 * 365;

} // namespace

KillPoint ParseKillPoint(std::string_view text) {
    const std::string quoted = "the kill point '" + vm::EscapeForMessage(text) + "'";
    KillPoint point;
    std::string_view frame = text;
    if (const auto colon = text.find(':'); colon != std::string_view::npos) {
        frame = text.substr(0, colon);
        const std::string_view where = text.substr(colon + 1);
        if (where == "save") {
            point.where = KillPoint::Where::BeforeSave;
        } else if (where == "commit") {
            point.where = KillPoint::Where::AfterCommit;
        } else {
            throw std::invalid_argument(quoted + " needs FRAME, FRAME:save or FRAME:commit");
        }
    }
    try {
        point.frame = vm::ParseNumber<long long>("the kill point's frame", frame);
    } catch (const vm::NumberError&) {
        throw std::invalid_argument(quoted + " needs a whole number of frames before any ':'");
    }
    // Frame 0 comes before the first frame: only a save can be there.
    const long long least = point.where == KillPoint::Where::Frame ? 1 : 0;
    if (point.frame < least || point.frame > MaxFrame) {
        throw std::invalid_argument(quoted + " needs a frame from " + std::to_string(least) +
                                    " to " + std::to_string(MaxFrame));
    }
    return point;
}

std::string ToString(const KillPoint& point) {
    std::string text = std::to_string(point.frame);
    switch (point.where) {
    case KillPoint::Where::Frame:
        break;
    case KillPoint::Where::BeforeSave:
        text += ":save";
        break;
    case KillPoint::Where::AfterCommit:
        text += ":commit";
        break;
    }
    return text;
}

KillSchedule::KillSchedule(std::vector<KillPoint> given) : given_(std::move(given)) {}

KillSchedule::KillSchedule(double rate, std::uint64_t seed)
    : rate_(rate), random_(seed ^ 0x5eedULL) {}

std::optional<KillPoint> KillSchedule::Next() {
    // A schedule built from given points leaves rate_ at its default of 0, so the rate alone tells
    // the two kinds apart.
    if (rate_ <= 0) {
        if (nextGiven_ < given_.size()) {
            return given_[nextGiven_++];
        }
        return std::nullopt;
    }
    if (drawn_ >= MaxKills) {
        return std::nullopt;
    }
    drawn_ += 1;
    // Drawn from the generator's own output, which the standard fixes, rather than through the
    // library's distributions, which it leaves to each library: the same on every machine.
    const double uniform = static_cast<double>(random_() >> 11) * 0x1.0p-53;
    // Inverts the exponential distribution; uniform stays below 1, so the logarithm is finite.
    // With a rate of 0.1 and uniform 0.5 the wait is 0.693 / 0.1 = 6.93 seconds, which becomes
    // frame 416 of the next process.
    const double seconds = -std::log1p(-uniform) / rate_;
    KillPoint point;
    point.frame = std::clamp(std::llround(seconds * FramesPerSecond), 1LL, MaxFrame);
    // The cast relies on Where having three enumerators numbered 0 to 2. It takes a second number
    // from the generator, so each point uses up two.
    point.where = static_cast<KillPoint::Where>(random_() % 3);
    return point;
}

void KillSwitch::AtFrame(long long frame) const {
    if (point_ && point_->where == KillPoint::Where::Frame && frame >= point_->frame) {
        ::kill(::getpid(), SIGKILL);
        // Reached only if the signal did not end the process: play must not go on past the kill
        // point.
        std::abort();
    }
}

void KillSwitch::BeforeSave() const {
    AtSave(KillPoint::Where::BeforeSave);
}

void KillSwitch::AfterCommit() const {
    AtSave(KillPoint::Where::AfterCommit);
}

void KillSwitch::AtSave(KillPoint::Where where) const {
    // Before the engine's first frame the clock reads 0.
    if (point_ && point_->where == where && engine::Time::frameCount() >= point_->frame) {
        ::kill(::getpid(), SIGKILL);
        std::abort();
    }
}

void KillSwitch::FrameSystem::PreUpdate(engine::Engine& engine) {
    kills_.AtFrame(engine.clock().frameCount);
}

} // namespace autoplay
