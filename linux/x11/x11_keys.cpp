// X11's key events in the game's key codes (see x11_keys.h).
#include "linux/x11/x11_keys.h"

#include <X11/X.h>

int shiftMaskForState(unsigned state) {
    return ((state & ShiftMask) ? 1 : 0) | ((state & ControlMask) ? 2 : 0) | ((state & Mod1Mask) ? 4 : 0);
}
