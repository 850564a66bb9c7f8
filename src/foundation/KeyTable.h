#pragma once

// Every key the game binds on a desktop, in one table: the battle's steps, skip, slots and
// target choice, and the keys that open and drive windows. Whatever reads a key and whatever
// prints one (the pad, the slots, the loot rows) takes it from here, so the two cannot disagree.
// Keys are read by what they are: the keypad's digits step whatever NumLock says.
//
// It sits in foundation, the lowest game folder, because its readers span the turn loop, the
// HUD, the windows and the scenes; it needs nothing but the engine's key codes.
//
// Not here: fullscreen (F11, Alt+Enter) and the screenshot (F12) belong to the window itself and
// are bound by the platform; Esc and Enter on an open window are the UI kit's (close, confirm),
// which the game asks about through the event system before it takes those keys for itself.

#include "engine/Input.h"

#include <array>
#include <cstddef>
#include <string>

namespace vm::Keys {

using engine::Direction8;
using engine::KeyCode;

// --- The battle --------------------------------------------------------------------------------

struct StepBinding {
    Direction8 direction;
    // None where the direction has no key of that kind (the arrows step straight only).
    KeyCode keypad, arrow, vi;
};

// The eight steps; on a tie (two held at once) the first in this order wins.
inline constexpr std::array<StepBinding, 8> Steps = {{
    {Direction8::Up, KeyCode::Keypad8, KeyCode::UpArrow, KeyCode::K},
    {Direction8::UpLeft, KeyCode::Keypad7, KeyCode::None, KeyCode::Y},
    {Direction8::UpRight, KeyCode::Keypad9, KeyCode::None, KeyCode::U},
    {Direction8::Left, KeyCode::Keypad4, KeyCode::LeftArrow, KeyCode::H},
    {Direction8::Right, KeyCode::Keypad6, KeyCode::RightArrow, KeyCode::L},
    {Direction8::Down, KeyCode::Keypad2, KeyCode::DownArrow, KeyCode::J},
    {Direction8::DownLeft, KeyCode::Keypad1, KeyCode::None, KeyCode::B},
    {Direction8::DownRight, KeyCode::Keypad3, KeyCode::None, KeyCode::N},
}};

inline constexpr std::array<KeyCode, 3> Skip = {KeyCode::Keypad5, KeyCode::Period, KeyCode::Space};
// Spell slots 1 to 5.
inline constexpr std::array<KeyCode, 5> SpellSlots = {
    KeyCode::Alpha1, KeyCode::Alpha2, KeyCode::Alpha3, KeyCode::Alpha4, KeyCode::Alpha5};
// The quick-use slots, printed "6" and "7".
inline constexpr std::array<KeyCode, 2> QuickSlots = {KeyCode::Alpha6, KeyCode::Alpha7};
// Confirms the target choice, a dialog, the start screen, the selected item's window.
inline constexpr std::array<KeyCode, 2> Confirm = {KeyCode::Return, KeyCode::KeypadEnter};
// Cancels the target choice; otherwise opens the settings.
inline constexpr KeyCode Cancel = KeyCode::Escape;

// --- Windows -----------------------------------------------------------------------------------

// Opens and closes the inventory (in the battle and the character scene).
inline constexpr KeyCode Inventory = KeyCode::I;
// Opens and closes the character sheet in the battle.
inline constexpr KeyCode CharacterSheet = KeyCode::C;
// Shows and hides the mini-map.
inline constexpr KeyCode MiniMap = KeyCode::M;
// Opens the bank in the character scene.
inline constexpr KeyCode Bank = KeyCode::B;
// In the loot window: take everything, or the row of that number.
inline constexpr KeyCode TakeAllLoot = KeyCode::A;
inline constexpr std::array<KeyCode, 9> LootRows = {
    KeyCode::Alpha1, KeyCode::Alpha2, KeyCode::Alpha3, KeyCode::Alpha4, KeyCode::Alpha5,
    KeyCode::Alpha6, KeyCode::Alpha7, KeyCode::Alpha8, KeyCode::Alpha9};
// On a selected slot of a paged window (inventory, bank): Confirm opens its item's window,
// this drops it.
inline constexpr KeyCode DropItem = KeyCode::Delete;

// --- Reading and printing ----------------------------------------------------------------------

// Whether a key of `binding` is held, or went down this frame.
inline bool Held(const StepBinding& binding) {
    return engine::Input::GetKey(binding.keypad) || engine::Input::GetKey(binding.arrow) ||
           engine::Input::GetKey(binding.vi);
}
inline bool Down(const StepBinding& binding) {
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

// The step bound to `direction` (the first entry, Up, for a direction without one).
inline const StepBinding& StepOf(Direction8 direction) {
    for (const StepBinding& binding : Steps) {
        if (binding.direction == direction) {
            return binding;
        }
    }
    return Steps[0];
}

// A key as it is printed on the pad, a slot or a row: a digit (keypad or not) as the digit, a
// letter in lower case, "." for the period. Empty for keys the game never prints.
inline std::string KeyName(KeyCode key) {
    const auto code = static_cast<int>(key);
    if (key >= KeyCode::A && key <= KeyCode::Z) {
        return std::string(1, static_cast<char>('a' + (code - static_cast<int>(KeyCode::A))));
    }
    if (key >= KeyCode::Alpha0 && key <= KeyCode::Alpha9) {
        return std::to_string(code - static_cast<int>(KeyCode::Alpha0));
    }
    if (key >= KeyCode::Keypad0 && key <= KeyCode::Keypad9) {
        return std::to_string(code - static_cast<int>(KeyCode::Keypad0));
    }
    if (key == KeyCode::Period) {
        return ".";
    }
    return {};
}

} // namespace vm::Keys
