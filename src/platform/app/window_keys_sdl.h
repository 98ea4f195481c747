// Maps SDL scancodes (keyboard positions, so WASD stays put on any layout) to the engine's keys.
// Cost: one switch per key event.
#pragma once

#include "platform/input/input_events.h"

/// `scancode` is an SDL_Scancode; keys without a name of their own map to Key::Other.
Key KeyFromScancode(int scancode);
