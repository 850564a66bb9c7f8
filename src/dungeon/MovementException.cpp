/*
 * Pairs the reason for a refused step with the tile that refused it; what() picks a fixed literal
 * by the reason, so it allocates nothing and cannot throw.
 */
#include "dungeon/MovementException.h"

#include "dungeon/PathNode.h"

namespace vm {

MovementException::MovementException(MovementExceptionCode code_, PathNode* node_)
    : code(code_), node(node_) {}

const char* MovementException::what() const noexcept {
    switch (code) {
    case MovementExceptionCode::WALL:
        return "MovementException: WALL";
    case MovementExceptionCode::CHARACTER:
        return "MovementException: CHARACTER";
    case MovementExceptionCode::ITEM:
        return "MovementException: ITEM";
    }
    return "MovementException";
}

} // namespace vm
