#pragma once

#include <utility>

namespace vm::Korvo {

// A pair of bounds.
template <class T>
class Range {
public:
    Range(T min, T max) : min_(std::move(min)), max_(std::move(max)) {}

    const T& Min() const { return min_; }
    const T& Max() const { return max_; }

private:
    T min_;
    T max_;
};

} // namespace vm::Korvo
