#include "foundation/Utils.h"

#include "engine/Random.h"

namespace vm {

bool Utils::TakeChance(int value, int max) {
    if (value == 0) {
        return false;
    }
    return value >= engine::Random::Range(0, max);
}

} // namespace vm
