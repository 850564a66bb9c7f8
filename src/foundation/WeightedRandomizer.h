#pragma once

#include "engine/Random.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

namespace vm {

// One weighted entry of a random choice: drops, item grades, extra attributes, enemies, skills.
// `condition` is a number the chooser may test (the boss AI keeps a skill's HP threshold in it).
template <class T>
struct RandomWeight {
    int weight = 0;
    int condition = 0;
    T obj{};

    RandomWeight(int weight, T obj) : weight(weight), obj(std::move(obj)) {}
    RandomWeight(int weight, int condition, T obj)
        : weight(weight), condition(condition), obj(std::move(obj)) {}
};

// Weighted random choice over a list of entries that the caller owns. The randomizer keeps a
// reference to that list (it is never copied or changed), so the list must outlive it.
//
// Every draw comes from the engine's random source, so a seeded test draws the same entries on
// every run. An entry is drawn with probability weight / total; an entry of weight 0 only when
// every entry weighs 0 (then the heaviest one, in list order the last of them, is the fallback).
// Negative weights count as 0.
template <class T>
class WeightedRandomizer {
public:
    using Entry = RandomWeight<T>;

    static WeightedRandomizer From(const std::vector<Entry>& list) {
        return WeightedRandomizer(list);
    }
    // A randomizer over a temporary would outlive its list.
    static WeightedRandomizer From(const std::vector<Entry>&&) = delete;

    // The payload of one weighted draw. An empty list cannot draw: std::out_of_range.
    T TakeOne() const {
        std::vector<const Entry*> entries = Pointers();
        if (entries.empty()) {
            throw std::out_of_range("Cannot draw from an empty weighted list");
        }
        return entries[Draw(entries)]->obj;
    }

    // Up to n payloads of weighted draws without repetition, in draw order: each entry is drawn
    // at most once, so the result holds min(n, entries) payloads.
    std::vector<T> TakeN(int n) const {
        std::vector<const Entry*> entries = Pointers();
        std::vector<T> result;
        while (n > 0 && !entries.empty()) {
            std::size_t index = Draw(entries);
            result.push_back(entries[index]->obj);
            entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(index));
            --n;
        }
        return result;
    }

    const std::vector<Entry>& Weights() const { return *weights_; }

private:
    explicit WeightedRandomizer(const std::vector<Entry>& list) : weights_(&list) {}

    static int WeightOf(const Entry* entry) { return std::max(0, entry->weight); }

    std::vector<const Entry*> Pointers() const {
        std::vector<const Entry*> entries;
        entries.reserve(weights_->size());
        for (const Entry& entry : *weights_) {
            entries.push_back(&entry);
        }
        return entries;
    }

    // The index of the drawn entry within `entries` (not empty).
    static std::size_t Draw(const std::vector<const Entry*>& entries) {
        std::int64_t total = 0;
        for (const Entry* entry : entries) {
            total += WeightOf(entry);
        }
        if (total > INT_MAX) {
            throw std::overflow_error(
                "The weights of a weighted list add up to more than a 32-bit total");
        }
        int r = engine::Random::Range(0, static_cast<int>(total));

        // Walk from the lightest entry up; the heaviest is the fallback when all weigh 0.
        std::vector<std::size_t> order(entries.size());
        for (std::size_t i = 0; i < order.size(); ++i) {
            order[i] = i;
        }
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return WeightOf(entries[a]) < WeightOf(entries[b]);
        });
        for (std::size_t i : order) {
            int weight = WeightOf(entries[i]);
            if (r < weight) {
                return i;
            }
            r -= weight;
        }
        return order.back();
    }

    const std::vector<Entry>* weights_;
};

} // namespace vm
