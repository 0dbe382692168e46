// X11's key events in the game's key codes (see x11_keys.h).
#include "linux/x11/x11_keys.h"

#include <X11/keysym.h>

#include "platform/key_codes.h"

int virtualKeyForKeysym(KeySym sym) {
    switch (sym) {
    case XK_Left: return kKeyLeft;
    case XK_Up: return kKeyUp;
    case XK_Right: return kKeyRight;
    case XK_Down: return kKeyDown;
    case XK_space: return 32;
    case XK_Return:
    case XK_KP_Enter: return 13;
    case XK_Escape: return 27;
    case XK_F11: return 122;
    default: break;
    }
    if (sym >= XK_a && sym <= XK_z) return 'A' + static_cast<int>(sym - XK_a);
    if (sym >= XK_A && sym <= XK_Z) return 'A' + static_cast<int>(sym - XK_A);
    if (sym >= XK_0 && sym <= XK_9) return '0' + static_cast<int>(sym - XK_0);
    return kKeyOther;
}

int shiftMaskForState(unsigned state) {
    return ((state & ShiftMask) ? 1 : 0) | ((state & ControlMask) ? 2 : 0) | ((state & Mod1Mask) ? 4 : 0);
}
