#pragma once

#include "engine/Object.h"

#include <exception>

namespace vm {

class PathNode;

enum class MovementExceptionCode { WALL = 0, CHARACTER = 1, ITEM = 2 };

// The refusal of a step. The input turns CHARACTER and ITEM into an attack on, or an
// interaction with, the refusing tile, and gives the input back on WALL; it carries no text of
// its own because it is never shown.
class MovementException : public std::exception {
public:
    MovementException(MovementExceptionCode code_, PathNode* node_);

    const char* what() const noexcept override;

    MovementExceptionCode code;
    // The tile that refused the step; none once the level grid is gone.
    engine::Handle<PathNode> node;
};

} // namespace vm
