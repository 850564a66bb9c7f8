#include "dungeon/MovementException.h"

namespace vm {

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
