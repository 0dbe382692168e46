// SDL's keys in the game's key codes (see sdl_keys.h).
#include "linux/sdl_wayland/sdl_keys.h"

#include "platform/key_codes.h"

int virtualKeyFor(SDL_Keycode key) {
    switch (key) {
    case SDLK_LEFT: return kKeyLeft;
    case SDLK_UP: return kKeyUp;
    case SDLK_RIGHT: return kKeyRight;
    case SDLK_DOWN: return kKeyDown;
    case SDLK_SPACE: return 32;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return 13;
    case SDLK_ESCAPE: return 27;
    case SDLK_F11: return 122;
    default: break;
    }
    // SDL's letter keycodes are lowercase, so they map onto the game's uppercase codes: SDLK_c
    // gives 'A' + 2, which is 67.
    if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
    return kKeyOther;
}

int shiftMaskFor(Uint16 mod) {
    // Either side's key sets its bit, so left Shift with right Alt gives 1 | 4, which is 5.
    return ((mod & KMOD_SHIFT) ? 1 : 0) | ((mod & KMOD_CTRL) ? 2 : 0) | ((mod & KMOD_ALT) ? 4 : 0);
}
