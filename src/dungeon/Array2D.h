#pragma once

#include <cstddef>
#include <vector>

namespace vm {

// A two-dimensional array indexed [x, y] like the dungeon's grids, stored in one block (column
// after column) so that a level's grids cost one allocation each.
template <class T>
class Array2D {
public:
    Array2D() = default;
    Array2D(int width, int height, const T& value = T{})
        : width_(width > 0 ? width : 0), height_(height > 0 ? height : 0),
          cells_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), value) {}

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return cells_.empty(); }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    T& operator()(int x, int y) { return cells_[Offset(x, y)]; }
    const T& operator()(int x, int y) const { return cells_[Offset(x, y)]; }

    void Fill(const T& value) { cells_.assign(cells_.size(), value); }

    bool operator==(const Array2D&) const = default;

private:
    std::size_t Offset(int x, int y) const {
        return static_cast<std::size_t>(x) * static_cast<std::size_t>(height_) +
               static_cast<std::size_t>(y);
    }

    int width_ = 0;
    int height_ = 0;
    std::vector<T> cells_;
};

} // namespace vm
