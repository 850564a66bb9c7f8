#pragma once

namespace vm {

// The eight steps on the grid (and none), as the direction pad, the keys and the AI name them.
// Its own header, so that the pad and the keys need not include the movement controller.
enum class MoveDirection {
    NONE = 0,
    UP = 1,
    UP_LEFT = 2,
    UP_RIGHT = 3,
    LEFT = 4,
    RIGHT = 5,
    DOWN = 6,
    DOWN_LEFT = 7,
    DOWN_RIGHT = 8,
};

} // namespace vm
