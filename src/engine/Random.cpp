/*
 * Turns raw 64-bit draws into integers, reals, points and identifiers, and holds the process's
 * three installed sources: rules, looks and ids. Each source is a function-local static made on
 * first use and replaced through its setter. The ranges and points build on NextU64 alone, so a
 * source that overrides just that method drives them all.
 */
#include "engine/Random.h"

#include <random>

namespace engine {

namespace {

// Advances x in place, so repeated calls on one variable give successive outputs.
std::uint64_t SplitMix64(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// k must stay within 1 to 63, because a shift by 64 is undefined.
std::uint64_t Rotl(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

// Without a seed of its own a process draws one from the OS and seeds both streams from it.
std::uint64_t ProcessSeed() {
    static const std::uint64_t seed = Rng::SeedFromOs();
    return seed;
}

std::shared_ptr<IRandomSource>& Installed() {
    static std::shared_ptr<IRandomSource> source = std::make_shared<Rng>(ProcessSeed());
    return source;
}

std::shared_ptr<IRandomSource>& InstalledLooks() {
    static std::shared_ptr<IRandomSource> source =
        std::make_shared<Rng>(Random::LooksSeed(ProcessSeed()));
    return source;
}

// Seeded from the OS on its own, never from the process seed: a process that seeds its rules
// (a tool, a scripted run) must still make ids no other process made.
std::shared_ptr<IRandomSource>& InstalledIds() {
    static std::shared_ptr<IRandomSource> source = std::make_shared<Rng>(Rng::SeedFromOs());
    return source;
}

} // namespace

// An empty range returns before drawing, so it does not move the stream. Otherwise the offset is a
// draw modulo the span: for Range(5, 15), a draw of 23 gives 5 + 3 = 8.
int IRandomSource::Range(int min, int max) {
    if (max <= min) {
        return min;
    }
    // Widening first keeps the subtraction from overflowing when the range covers nearly all of
    // int.
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Rejection sampling keeps the draw unbiased for any span.
    std::uint64_t limit = UINT64_MAX - (UINT64_MAX % span);
    // limit is a multiple of span, so each remainder is equally likely below it. With a span of 10
    // only the six highest 64-bit values are drawn again.
    std::uint64_t r;
    do {
        r = NextU64();
    } while (r >= limit);
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(r % span));
}

float IRandomSource::Range(float min, float max) {
    // 24 bits divided by 2^24 - 1 reaches both 0 and 1 exactly.
    constexpr std::uint32_t top = (1u << 24) - 1;
    float unit = static_cast<float>(NextU64() >> 40) / static_cast<float>(top);
    float value = min + (max - min) * unit;
    // Rounding can make min + (max - min) miss max: from -1e8f to 1 it gives 0. The top draw
    // therefore returns max itself.
    if (unit >= 1.0f) {
        value = max;
    }
    return value;
}

// Draws points in the enclosing cube until one falls in the ball, about two tries on average. Each
// try takes three draws, in x, y, z order, so the number of draws used varies.
Vector3 IRandomSource::InsideUnitSphere() {
    for (;;) {
        Vector3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.sqrMagnitude() <= 1.0f) {
            return p;
        }
    }
}

// An all-zero state would yield zeros forever. SplitMix64 gives four different words here, so even
// seed 0 is usable.
Rng::Rng(std::uint64_t seed) {
    std::uint64_t x = seed;
    for (auto& s : state_) {
        s = SplitMix64(x);
    }
}

std::uint64_t Rng::NextU64() {
    const std::uint64_t result = Rotl(state_[1] * 5, 7) * 9;
    // Taken before state_[1] changes below; the order of these updates is part of the sequence a
    // seed gives.
    const std::uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = Rotl(state_[3], 45);
    return result;
}

std::uint64_t Rng::SeedFromOs() {
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

IRandomSource& Random::Source() {
    return *Installed();
}

// Passing the returned source back later resumes it where it stood. A reference obtained earlier
// from Source() lasts only while something still owns the old source.
std::shared_ptr<IRandomSource> Random::SetSource(std::shared_ptr<IRandomSource> source) {
    auto previous = Installed();
    Installed() = source ? std::move(source) : std::make_shared<Rng>(Rng::SeedFromOs());
    return previous;
}

void Random::Seed(std::uint64_t seed) {
    Installed() = std::make_shared<Rng>(seed);
    InstalledLooks() = std::make_shared<Rng>(LooksSeed(seed));
}

std::uint64_t Random::LooksSeed(std::uint64_t seed) {
    // Salted so that the looks seed is neither the seed nor the rules generator's first state.
    std::uint64_t x = seed ^ 0x4c6f6f6b73ULL;
    return SplitMix64(x);
}

IRandomSource& LooksRandom::Source() {
    return *InstalledLooks();
}

std::shared_ptr<IRandomSource> LooksRandom::SetSource(std::shared_ptr<IRandomSource> source) {
    auto previous = InstalledLooks();
    InstalledLooks() =
        source ? std::move(source) : std::make_shared<Rng>(Random::LooksSeed(Rng::SeedFromOs()));
    return previous;
}

std::string Random::NewGuid() {
    return GuidFrom(*InstalledIds());
}

std::shared_ptr<IRandomSource> Random::SetIdSource(std::shared_ptr<IRandomSource> source) {
    auto previous = InstalledIds();
    InstalledIds() = source ? std::move(source) : std::make_shared<Rng>(Rng::SeedFromOs());
    return previous;
}

// Takes exactly two draws, so equal source states give equal identifiers.
std::string Random::GuidFrom(IRandomSource& source) {
    std::uint64_t hi = source.NextU64();
    std::uint64_t lo = source.NextU64();
    // The third group thus starts with 4 and the fourth with 8, 9, a or b, leaving 122 bits from
    // the source.
    hi = (hi & 0xFFFFFFFFFFFF0FFFULL) | 0x0000000000004000ULL; // version 4
    lo = (lo & 0x3FFFFFFFFFFFFFFFULL) | 0x8000000000000000ULL; // RFC 4122 variant
    static const char* digits = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    // Writes the highest nibble first and keeps leading zeros: put(0x1f, 4) appends 001f.
    auto put = [&](std::uint64_t value, int nibbles) {
        for (int i = nibbles - 1; i >= 0; --i) {
            text += digits[(value >> (i * 4)) & 0xF];
        }
    };
    put(hi >> 32, 8);
    text += '-';
    put((hi >> 16) & 0xFFFF, 4);
    text += '-';
    put(hi & 0xFFFF, 4);
    text += '-';
    put(lo >> 48, 4);
    text += '-';
    put(lo & 0xFFFFFFFFFFFFULL, 12);
    return text;
}

std::uint32_t StableHash(const std::string& text) {
    std::uint32_t hash = 2166136261u;
    // Reading bytes as unsigned keeps those above 127 from being sign-extended, so the hash does
    // not depend on whether char is signed.
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 16777619u;
    }
    return hash;
}

} // namespace engine
