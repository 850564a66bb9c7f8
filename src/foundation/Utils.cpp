/*
 * Rolls chances against a single random draw; a value of 0 returns before drawing, so the stream
 * stays unmoved.
 */
#include "foundation/Utils.h"

#include "engine/Random.h"

namespace vm {

bool Utils::TakeChance(int value, int max) {
    return TakeChance(value, max, engine::Random::Source());
}

bool Utils::TakeChance(int value, int max, engine::IRandomSource& source) {
    if (value == 0) {
        return false;
    }
    return value >= source.Range(0, max);
}

} // namespace vm
