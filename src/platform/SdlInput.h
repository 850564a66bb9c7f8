#pragma once

#include "engine/Input.h"

#include <SDL2/SDL_events.h>

namespace platform {

// The engine's key for a physical key. Scancodes name the key itself, so the keypad digits are
// the keypad digits whatever NumLock says (with NumLock off a desktop reports arrows and Home,
// End ... as their key symbols, but the same scancodes).
engine::KeyCode KeyFromScancode(SDL_Scancode scancode);

// The game's direction keys: the keypad digits around 5 and the vi keys (h left, j down, k up,
// l right, y up-left, u up-right, b down-left, n down-right).
engine::DirectionKeys GameDirectionKeys();

// How window coordinates map to the pixels of the view (they differ on high-DPI screens).
struct PointerScale {
    float x = 1, y = 1;
    int pixelWidth = 1, pixelHeight = 1;
};

// Writes one SDL event into the input state: keys, mouse, wheel, touch (as the pointer), and a
// release of everything when the window loses the focus. Mouse events that SDL makes up from
// touches are left out, the touches themselves count. Returns true when the event was input.
bool ApplyEvent(const SDL_Event& event, engine::InputState& input, const PointerScale& scale);

} // namespace platform
