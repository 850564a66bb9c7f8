#pragma once

#include "engine/Component.h"

#include <string>

namespace vm {

// An item asset as the editor knows it; only the payload of RateCalc, not a database record.
struct Item {
    std::string Name;
    std::string Icon;
    std::string IconPath;
};

// A scene component that rolls an item against a rate per 10,000.
class RateCalc : public engine::Component {
public:
    // Set in the scene; Calc takes its rate as an argument instead.
    int rate = 0;
    // The last roll, in [0, 10000).
    int succRate = 0;

    // The item when the roll is below `rate`, else none.
    const Item* Calc(const Item* item, int rateOutOf10000);
};

} // namespace vm
