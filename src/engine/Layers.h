#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

// Named layers (at most 32) and masks of them. "Default" is 0 and "UI" is 5, as templates
// expect; further names get the next free number when first defined.
class Layers {
public:
    // The number of the layer, defining it when new; -1 when all 32 are taken.
    static int Define(std::string_view name);
    // The number of a defined layer, or -1.
    static int NameToLayer(std::string_view name);
    static std::string LayerToName(int layer);
    // A mask of the named layers; unknown names add nothing.
    static std::uint32_t GetMask(std::initializer_list<std::string_view> names);
};

} // namespace engine
