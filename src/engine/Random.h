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

// The one injectable source behind every draw of the game.
class Random {
public:
    static IRandomSource& Source();
    // Installs a source; returns the one installed before.
    static std::shared_ptr<IRandomSource> SetSource(std::shared_ptr<IRandomSource> source);
    // Installs a fresh Rng with this seed.
    static void Seed(std::uint64_t seed);

    static int Range(int min, int max) { return Source().Range(min, max); }
    static float Range(float min, float max) { return Source().Range(min, max); }
    static float Value() { return Source().Range(0.0f, 1.0f); }
    static std::uint64_t NextU64() { return Source().NextU64(); }
    static Vector3 InsideUnitSphere();

    // A version-4 globally unique identifier in its text form, drawn from the source, so that a
    // seeded test gets the same identifiers every run.
    static std::string NewGuid();
};

// A stable 32-bit hash of a text (FNV-1a); used where a generator is seeded from an identifier.
std::uint32_t StableHash(const std::string& text);

} // namespace engine
