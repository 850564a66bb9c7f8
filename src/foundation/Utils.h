#pragma once

namespace vm {

// Game-wide helpers.
class Utils {
public:
    // The chance roll of every percentage test: true when value is not 0 and value >= r for a
    // uniform integer r in [0, max). So v in 1..max-1 succeeds with (v + 1) / max, max - 1 and
    // above always, 0 never. Percentages use max 100, drop rates max 10000.
    static bool TakeChance(int value, int max);
};

} // namespace vm
