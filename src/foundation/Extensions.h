#pragma once

#include "engine/Random.h"

#include <cstddef>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vm {

namespace ArrayExtensions {

// The element at a uniform index of the engine's random source; an empty array is
// std::out_of_range.
template <class Array>
const auto& RandomObject(const Array& array) {
    const auto size = std::size(array);
    if (size == 0) {
        throw std::out_of_range("Cannot select a random object from an empty array");
    }
    auto index = static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(size)));
    return *(std::begin(array) + static_cast<std::ptrdiff_t>(index));
}

} // namespace ArrayExtensions

namespace DictionaryExtensions {

// The value stored under the key, or a default value when the key is absent.
template <class Map, class Key>
typename Map::mapped_type GetValue(const Map& dict, const Key& key) {
    auto it = dict.find(key);
    return it == dict.end() ? typename Map::mapped_type{} : it->second;
}

} // namespace DictionaryExtensions

namespace StringExtensions {

// The first maxLength characters (UTF-8 code points, so a Chinese name is never cut inside a
// character); the value itself when it is not longer.
std::string Truncate(std::string_view value, int maxLength);

} // namespace StringExtensions

namespace IntExtensions {

// Compact number text for gold and prices, with a comma grouping thousands:
// 9,999 · 10K · 12.3K · 1,000.0K · 1M · 1.5M; negative numbers are written in full.
std::string Format(int number);

} // namespace IntExtensions

} // namespace vm
