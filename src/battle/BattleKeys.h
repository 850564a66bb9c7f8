#pragma once

// The battle's keys on a desktop, in one place so that what reads them and what prints them
// on the pad and the slots agree. Keys are read by what they are: the keypad's digits step
// whatever NumLock says.

#include "actors/RoguelikeMovementController.h"
#include "engine/Input.h"

#include <array>

namespace vm::BattleKeys {

using engine::KeyCode;
using Dir = RoguelikeMovementController::MoveDirection;

struct DirectionBinding {
    Dir direction;
    // None where the direction has no key of that kind (the arrows step straight only).
    KeyCode keypad, arrow, vi;
};

inline constexpr std::array<DirectionBinding, 8> Directions = {{
    {Dir::UP, KeyCode::Keypad8, KeyCode::UpArrow, KeyCode::K},
    {Dir::UP_LEFT, KeyCode::Keypad7, KeyCode::None, KeyCode::Y},
    {Dir::UP_RIGHT, KeyCode::Keypad9, KeyCode::None, KeyCode::U},
    {Dir::LEFT, KeyCode::Keypad4, KeyCode::LeftArrow, KeyCode::H},
    {Dir::RIGHT, KeyCode::Keypad6, KeyCode::RightArrow, KeyCode::L},
    {Dir::DOWN, KeyCode::Keypad2, KeyCode::DownArrow, KeyCode::J},
    {Dir::DOWN_LEFT, KeyCode::Keypad1, KeyCode::None, KeyCode::B},
    {Dir::DOWN_RIGHT, KeyCode::Keypad3, KeyCode::None, KeyCode::N},
}};

inline constexpr std::array<KeyCode, 3> Skip = {KeyCode::Keypad5, KeyCode::Period, KeyCode::Space};
// Spell slots 1 to 5.
inline constexpr std::array<KeyCode, 5> SpellSlots = {
    KeyCode::Alpha1, KeyCode::Alpha2, KeyCode::Alpha3, KeyCode::Alpha4, KeyCode::Alpha5};
// The quick-use slots, printed "6" and "7".
inline constexpr std::array<KeyCode, 2> QuickSlots = {KeyCode::Alpha6, KeyCode::Alpha7};
inline constexpr std::array<KeyCode, 2> Confirm = {KeyCode::Return, KeyCode::KeypadEnter};
inline constexpr KeyCode Cancel = KeyCode::Escape;

// Whether a key of `binding` is held, or went down this frame.
inline bool Held(const DirectionBinding& binding) {
    return engine::Input::GetKey(binding.keypad) || engine::Input::GetKey(binding.arrow) ||
           engine::Input::GetKey(binding.vi);
}
inline bool Down(const DirectionBinding& binding) {
    return engine::Input::GetKeyDown(binding.keypad) || engine::Input::GetKeyDown(binding.arrow) ||
           engine::Input::GetKeyDown(binding.vi);
}
template <std::size_t N>
bool AnyDown(const std::array<KeyCode, N>& keys) {
    for (KeyCode key : keys) {
        if (engine::Input::GetKeyDown(key)) {
            return true;
        }
    }
    return false;
}

} // namespace vm::BattleKeys
