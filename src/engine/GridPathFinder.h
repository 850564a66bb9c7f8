#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// How a search may step between cells. UseGlobal defers to the finder's own setting.
enum class DiagonalMode {
    NoDiagonal = 0,
    Diagonal = 1,
    // Diagonal steps only where both cells beside the step are walkable too.
    DiagonalNoCornerCutting = 2,
    UseGlobal = 3,
};

// What the finder asks a cell, at search time (occupancy changes from turn to turn).
class IPathNode {
public:
    virtual ~IPathNode() = default;
    virtual bool IsWalkable() const = 0;
    // Extra cost of entering the cell, on top of the step's length.
    virtual float Weighting() const = 0;
};

struct GridPoint {
    int x = 0;
    int y = 0;
    bool operator==(const GridPoint&) const = default;
};

// A* on a grid of nodes [x, y]. The goal is accepted even when it is not walkable (its
// occupant is the target), and so is the start (the searcher stands on it). Ties are broken in
// a fixed order — lowest estimated total, then nearest to the goal, then earliest found — and
// neighbours are tried Left, Right, Up, Down, DownLeft, DownRight, UpLeft, UpRight, so a search
// always gives the same path.
//
// The finder does not own the nodes: whoever owns the node array owns the finder too and
// rebuilds it when the array changes.
class GridPathFinder {
public:
    // nodes[x + y * width]; a null node is a cell that cannot be entered.
    void Build(int width, int height, std::vector<IPathNode*> nodes);

    void SetGlobalDiagonalMode(DiagonalMode mode) {
        globalMode_ = mode == DiagonalMode::UseGlobal ? DiagonalMode::NoDiagonal : mode;
    }
    DiagonalMode GlobalDiagonalMode() const { return globalMode_; }

    // The cells from `from` to `to`, both included; empty when there is no path or a point lies
    // off the grid. A search from a cell to itself gives that one cell.
    std::vector<GridPoint> FindPath(GridPoint from, GridPoint to,
                                    DiagonalMode mode = DiagonalMode::UseGlobal);

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Cells expanded by the last search (for benchmarks and tests of the search's effort).
    int LastExpanded() const { return lastExpanded_; }

private:
    bool Inside(GridPoint p) const { return p.x >= 0 && p.y >= 0 && p.x < width_ && p.y < height_; }
    int IndexOf(GridPoint p) const { return p.x + p.y * width_; }
    bool Enterable(int index, int goal) const;

    int width_ = 0;
    int height_ = 0;
    std::vector<IPathNode*> nodes_;
    DiagonalMode globalMode_ = DiagonalMode::NoDiagonal;

    // Search state, reused between searches; a cell's entries are valid when its stamp is the
    // current search's.
    std::vector<std::uint32_t> stamp_;
    std::vector<float> cost_;
    std::vector<int> parent_;
    std::vector<std::uint8_t> closed_;
    std::uint32_t search_ = 0;
    int lastExpanded_ = 0;
};

} // namespace engine
