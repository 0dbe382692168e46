// Key codes for the game's key handlers (see key_codes.h).
#include "platform/key_codes.h"

// Gives the codes kKeyLeft to kKeyDown for the arrows, fixed codes for a few other keys, and
// kKeyOther (0) for anything unmapped.
int virtualKeyFor(SDL_Keycode key) {
    switch (key) {
    case SDLK_LEFT: return 37;
    case SDLK_UP: return 38;
    case SDLK_RIGHT: return 39;
    case SDLK_DOWN: return 40;
    case SDLK_SPACE: return 32;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return 13;
    case SDLK_ESCAPE: return 27;
    default: break;
    }
    // SDL letter keycodes are lowercase, so 'a' to 'z' become the uppercase codes 'A' to 'Z'.
    if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
    return 0;
}

// Shift is bit 1, Ctrl bit 2 and Alt bit 4, so Shift with Alt gives 5.
int shiftMaskFor(Uint16 mod) {
    return ((mod & KMOD_SHIFT) ? 1 : 0) | ((mod & KMOD_CTRL) ? 2 : 0) | ((mod & KMOD_ALT) ? 4 : 0);
}
