#pragma once

#include "engine/Random.h"

#include <cstddef>
#include <stdexcept>
#include <utility>
#include <vector>

namespace vm::ListExtensions {

// Element 0, or the default value when the list is empty.
template <class T>
T First(const std::vector<T>& list) {
    return list.empty() ? T{} : list.front();
}

// The last element, or the default value when the list is empty.
template <class T>
T Last(const std::vector<T>& list) {
    return list.empty() ? T{} : list.back();
}

// Per-level arrays are read with this: an index past the end gives the last element, so the
// last value stands for every higher level; an empty list gives the default (0 or none).
template <class T>
T IndexOrLast(const std::vector<T>& list, int index) {
    if (list.empty()) {
        return T{};
    }
    if (index < 0) {
        throw std::out_of_range("IndexOrLast: negative index");
    }
    return static_cast<std::size_t>(index) < list.size() ? list[static_cast<std::size_t>(index)]
                                                         : list.back();
}

template <class T>
const T& RandomItem(const std::vector<T>& list, engine::IRandomSource& source) {
    if (list.empty()) {
        throw std::out_of_range("Cannot select a random item from an empty list");
    }
    return list[static_cast<std::size_t>(source.Range(0, static_cast<int>(list.size())))];
}

template <class T>
const T& RandomItem(const std::vector<T>& list) {
    return RandomItem(list, engine::Random::Source());
}

template <class T>
T RemoveRandom(std::vector<T>& list) {
    if (list.empty()) {
        throw std::out_of_range("Cannot remove a random item from an empty list");
    }
    auto index = static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(list.size())));
    T item = std::move(list[index]);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
    return item;
}

// Appends the item unless it is none (a null pointer or an empty handle).
template <class T, class U>
void AddWithoutNull(std::vector<T>& list, U&& item) {
    if (item) {
        list.push_back(std::forward<U>(item));
    }
}

// Fisher-Yates with a generator of its own, seeded from the hash of a new identifier (drawn
// from the game's random source, so a seeded test shuffles the same way every run). A list of
// fewer than two elements is left as it is and draws nothing.
template <class T>
void Shuffle(std::vector<T>& list) {
    if (list.size() < 2) {
        return;
    }
    // Seeded from the rules stream, not from the ids' source: a seeded run shuffles alike.
    engine::Rng rng(engine::StableHash(engine::Random::GuidFrom(engine::Random::Source())));
    for (std::size_t n = list.size(); n >= 2; --n) {
        auto k = static_cast<std::size_t>(rng.Range(0, static_cast<int>(n)));
        std::swap(list[k], list[n - 1]);
    }
}

} // namespace vm::ListExtensions
