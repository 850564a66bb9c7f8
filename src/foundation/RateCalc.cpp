/*
 * Rolls an item against a rate: 2500 passes rolls 0 to 2499, one in four.
 */
#include "foundation/RateCalc.h"

#include "engine/Random.h"

namespace vm {

const Item* RateCalc::Calc(const Item* item, int rateOutOf10000) {
    succRate = engine::Random::Range(0, 10000);
    return succRate < rateOutOf10000 ? item : nullptr;
}

} // namespace vm
