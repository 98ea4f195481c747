/*
 * Translates a physical key position from SDL into the engine's key, by a switch for the
 * individually listed keys and by offset for the function keys. It keeps no state.
 */
#include "platform/app/window_keys_sdl.h"

#include <SDL2/SDL_scancode.h>

Key KeyFromScancode(int scancode) {
    switch (static_cast<SDL_Scancode>(scancode)) {
        case SDL_SCANCODE_W:
            return Key::W;
        case SDL_SCANCODE_A:
            return Key::A;
        case SDL_SCANCODE_S:
            return Key::S;
        case SDL_SCANCODE_D:
            return Key::D;
        case SDL_SCANCODE_Q:
            return Key::Q;
        case SDL_SCANCODE_UP:
            return Key::Up;
        case SDL_SCANCODE_DOWN:
            return Key::Down;
        case SDL_SCANCODE_LEFT:
            return Key::Left;
        case SDL_SCANCODE_RIGHT:
            return Key::Right;
        case SDL_SCANCODE_1:
            return Key::Digit1;
        case SDL_SCANCODE_2:
            return Key::Digit2;
        case SDL_SCANCODE_3:
            return Key::Digit3;
        case SDL_SCANCODE_4:
            return Key::Digit4;
        case SDL_SCANCODE_ESCAPE:
            return Key::Escape;
        case SDL_SCANCODE_SPACE:
            return Key::Space;
        default:
            break;
    }
    // F1 to F12 are consecutive in SDL, and Key must keep them consecutive too: F3 is two past F1
    // and becomes Key::F1 + 2. Reordering those enumerators would break this.
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (scancode - SDL_SCANCODE_F1));
    return Key::Other;
}
