/*
 * Searches a grid for a path with A*. Build sizes the per-cell arrays, and until it has run every
 * point lies off the grid and FindPath returns nothing. Each search takes the entry with the
 * lowest estimate from a queue, closes its cell and queues the neighbours it reaches more cheaply
 * than before. The arrays are kept between calls and refreshed cell by cell, so a search resets
 * only the cells it touches.
 */
#include "engine/GridPathFinder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <queue>

namespace engine {

namespace {

constexpr float Diagonal = 1.41421356f;

// A queue entry. A cell may have several at once, because a cheaper route pushes a new entry
// instead of changing the old one. With equal totals of 5, an entry 2 from the goal leaves before
// one 3 away.
struct Open {
    float total;
    float toGoal;
    std::uint32_t order;
    int index;
    // std::priority_queue keeps the greatest on top: invert for the least.
    bool operator<(const Open& o) const {
        if (total != o.total) {
            return total > o.total;
        }
        if (toGoal != o.toGoal) {
            return toGoal > o.toGoal;
        }
        return order > o.order;
    }
};

// The path length on an open grid. For dx 5 and dy 2 it is 7 without diagonals, or 3 straight plus
// 2 diagonal steps, about 5.83, with them. It does not overestimate as long as no Weighting is
// negative, which A* needs to find a cheapest path.
float Estimate(GridPoint a, GridPoint b, bool diagonal) {
    int dx = std::abs(a.x - b.x);
    int dy = std::abs(a.y - b.y);
    if (!diagonal) {
        return static_cast<float>(dx + dy);
    }
    int lo = std::min(dx, dy), hi = std::max(dx, dy);
    return static_cast<float>(hi - lo) + Diagonal * static_cast<float>(lo);
}

struct Step {
    int dx, dy;
};
// Left, Right, Up, Down, DownLeft, DownRight, UpLeft, UpRight.
constexpr Step Steps[8] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};

} // namespace

void GridPathFinder::Build(int width, int height, std::vector<IPathNode*> nodes) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    nodes_ = std::move(nodes);
    // Makes the list fit the grid: surplus nodes are dropped and absent ones become null, which
    // cannot be entered.
    nodes_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), nullptr);
    std::size_t n = nodes_.size();
    stamp_.assign(n, 0);
    cost_.assign(n, 0);
    parent_.assign(n, -1);
    closed_.assign(n, 0);
    search_ = 0;
}

// Passing -1 as the goal switches off the exemption for unwalkable goals, since no cell has that
// index.
bool GridPathFinder::Enterable(int index, int goal) const {
    const IPathNode* node = nodes_[static_cast<std::size_t>(index)];
    return node != nullptr && (index == goal || node->IsWalkable());
}

std::vector<GridPoint> GridPathFinder::FindPath(GridPoint from, GridPoint to, DiagonalMode mode) {
    lastExpanded_ = 0;
    if (!Inside(from) || !Inside(to)) {
        return {};
    }
    if (mode == DiagonalMode::UseGlobal) {
        mode = globalMode_;
    }
    const bool diagonal = mode != DiagonalMode::NoDiagonal;
    const int start = IndexOf(from);
    const int goal = IndexOf(to);
    if (nodes_[static_cast<std::size_t>(goal)] == nullptr) {
        return {};
    }
    if (++search_ == 0) {
        // The stamp wrapped: forget every old entry once.
        std::fill(stamp_.begin(), stamp_.end(), 0);
        search_ = 1;
    }
    // Must run before a cell's cost, parent or closed flag is read, or values from an earlier
    // search would leak in.
    auto touch = [&](int i) {
        auto u = static_cast<std::size_t>(i);
        if (stamp_[u] != search_) {
            stamp_[u] = search_;
            cost_[u] = INFINITY;
            parent_[u] = -1;
            closed_[u] = 0;
        }
    };

    std::priority_queue<Open> open;
    std::uint32_t order = 0;
    touch(start);
    cost_[static_cast<std::size_t>(start)] = 0;
    float h0 = Estimate(from, to, diagonal);
    open.push({h0, h0, order++, start});

    while (!open.empty()) {
        Open current = open.top();
        open.pop();
        auto cu = static_cast<std::size_t>(current.index);
        // A leftover entry of a cell already expanded through a better one.
        if (closed_[cu]) {
            continue;
        }
        closed_[cu] = 1;
        ++lastExpanded_;
        // Tested when the goal leaves the queue, not when it is first reached, because a cheaper
        // route may still turn up in between.
        if (current.index == goal) {
            std::vector<GridPoint> path;
            // The start keeps parent -1, which ends the walk back. With width 10, index 23 becomes
            // (3, 2).
            for (int i = goal; i != -1; i = parent_[static_cast<std::size_t>(i)]) {
                path.push_back({i % width_, i / width_});
            }
            std::reverse(path.begin(), path.end());
            return path;
        }
        GridPoint p{current.index % width_, current.index / width_};
        for (int s = 0; s < (diagonal ? 8 : 4); ++s) {
            GridPoint q{p.x + Steps[s].dx, p.y + Steps[s].dy};
            if (!Inside(q)) {
                continue;
            }
            int qi = IndexOf(q);
            if (!Enterable(qi, goal)) {
                continue;
            }
            bool isDiagonal = s >= 4;
            if (isDiagonal && mode == DiagonalMode::DiagonalNoCornerCutting) {
                // A step from (2, 2) to (3, 3) checks (3, 2) and (2, 3). An unwalkable goal beside
                // the step blocks it like any other cell.
                int side1 = IndexOf({q.x, p.y});
                int side2 = IndexOf({p.x, q.y});
                if (!Enterable(side1, -1) || !Enterable(side2, -1)) {
                    continue;
                }
            }
            touch(qi);
            auto qu = static_cast<std::size_t>(qi);
            if (closed_[qu]) {
                continue;
            }
            // Entering a cell of weighting 2 diagonally costs about 3.41. The start's own
            // weighting is not charged.
            float step = (isDiagonal ? Diagonal : 1.0f) + nodes_[qu]->Weighting();
            float cost = cost_[cu] + step;
            // On equal cost the route found first stays, which keeps the result repeatable.
            if (cost < cost_[qu]) {
                cost_[qu] = cost;
                parent_[qu] = current.index;
                float h = Estimate(q, to, diagonal);
                open.push({cost + h, h, order++, qi});
            }
        }
    }
    return {};
}

} // namespace engine
