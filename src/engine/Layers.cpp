/*
 * Keeps one process-wide table of 32 layer names, where the index is the layer number and an empty
 * name marks a free slot. A mutex guards each access.
 */
#include "engine/Layers.h"

#include <array>
#include <mutex>

namespace engine {

namespace {
struct LayerTable {
    std::mutex mutex;
    std::array<std::string, 32> names{"Default", "TransparentFX", "Ignore Raycast",
                                      "",        "Water",         "UI"};
};
LayerTable& Table() {
    static LayerTable table;
    return table;
}
} // namespace

int Layers::Define(std::string_view name) {
    if (name.empty()) {
        return -1;
    }
    auto& t = Table();
    std::lock_guard lock(t.mutex);
    // Searches all slots first, so defining a known name again returns its existing number.
    for (int i = 0; i < 32; ++i) {
        if (t.names[i] == name) {
            return i;
        }
    }
    // New names go to 8 through 31 only; the lower numbers are not handed out.
    for (int i = 8; i < 32; ++i) {
        if (t.names[i].empty()) {
            t.names[i] = std::string(name);
            return i;
        }
    }
    return -1;
}

int Layers::NameToLayer(std::string_view name) {
    auto& t = Table();
    std::lock_guard lock(t.mutex);
    for (int i = 0; i < 32; ++i) {
        // Without the first test an empty name would match a free slot.
        if (!t.names[i].empty() && t.names[i] == name) {
            return i;
        }
    }
    return -1;
}

std::string Layers::LayerToName(int layer) {
    if (layer < 0 || layer >= 32) {
        return {};
    }
    auto& t = Table();
    std::lock_guard lock(t.mutex);
    return t.names[layer];
}

std::uint32_t Layers::GetMask(std::initializer_list<std::string_view> names) {
    std::uint32_t mask = 0;
    for (auto name : names) {
        int layer = NameToLayer(name);
        if (layer >= 0) {
            // Layers 4 and 5 give 16 | 32 = 48.
            mask |= 1u << layer;
        }
    }
    return mask;
}

} // namespace engine
