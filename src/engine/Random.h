#pragma once

#include "engine/Math.h"

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

// A source of uniform random numbers. Production uses Rng seeded from the OS; tests install a
// seeded Rng or a scripted source (tests/support) that returns the numbers a case needs.
class IRandomSource {
public:
    virtual ~IRandomSource() = default;

    // 64 uniformly random bits.
    virtual std::uint64_t NextU64() = 0;

    // A uniform integer in [min, max): max is never returned; min when max <= min.
    virtual int Range(int min, int max);

    // A uniform real in [min, max], both ends included.
    virtual float Range(float min, float max);

    // A uniform point in the unit ball.
    Vector3 InsideUnitSphere();
};

// A small, fast, portable generator (xoshiro256**, seeded through splitmix64): one seed gives
// the same numbers on every machine and compiler.
class Rng final : public IRandomSource {
public:
    explicit Rng(std::uint64_t seed);
    std::uint64_t NextU64() override;

    static std::uint64_t SeedFromOs();

private:
    std::uint64_t state_[4];
};

// Two streams. The rules stream (Random) decides everything that changes what happens; the
// looks stream (LooksRandom) only what is seen or heard: dressing, scatter, which take of a
// sound plays. Each is its own generator, so a look that draws more or less never shifts the
// rules, and a seeded run plays out the same whatever its dressing does.
class Random {
public:
    static IRandomSource& Source();
    // Installs a rules source; returns the one installed before. The looks stream is untouched.
    static std::shared_ptr<IRandomSource> SetSource(std::shared_ptr<IRandomSource> source);
    // Seeds both streams from one seed: the rules with Rng(seed), the looks with
    // Rng(LooksSeed(seed)).
    static void Seed(std::uint64_t seed);
    // The looks stream's seed for a run's seed: a different, well-mixed value, so the two
    // streams never run in step.
    static std::uint64_t LooksSeed(std::uint64_t seed);

    static int Range(int min, int max) { return Source().Range(min, max); }
    static float Range(float min, float max) { return Source().Range(min, max); }
    static float Value() { return Source().Range(0.0f, 1.0f); }
    static std::uint64_t NextU64() { return Source().NextU64(); }
    static Vector3 InsideUnitSphere() { return Source().InsideUnitSphere(); }

    // A version-4 globally unique identifier in its text form. Ids come from a source of their
    // own, seeded from the OS and untouched by Seed: two processes that seed their rules alike
    // still make different ids, and drawing an id moves neither stream.
    static std::string NewGuid();
    // Installs the ids' source (tests seed or script it); returns the one installed before. None
    // installs a new one seeded from the OS.
    static std::shared_ptr<IRandomSource> SetIdSource(std::shared_ptr<IRandomSource> source);
    // An identifier drawn from `source`: for what must follow a seed (a shuffle's generator).
    static std::string GuidFrom(IRandomSource& source);
};

// The looks stream: every purely visual or audible draw, and nothing the rules depend on.
class LooksRandom {
public:
    static IRandomSource& Source();
    // Installs a looks source; returns the one installed before. The rules stream is untouched.
    static std::shared_ptr<IRandomSource> SetSource(std::shared_ptr<IRandomSource> source);

    static int Range(int min, int max) { return Source().Range(min, max); }
    static float Range(float min, float max) { return Source().Range(min, max); }
    static float Value() { return Source().Range(0.0f, 1.0f); }
    static Vector3 InsideUnitSphere() { return Source().InsideUnitSphere(); }
};

// A stable 32-bit hash of a text (FNV-1a); used where a generator is seeded from an identifier.
std::uint32_t StableHash(const std::string& text);

} // namespace engine
