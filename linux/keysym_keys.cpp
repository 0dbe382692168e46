// The keys of a Linux keyboard in the game's key codes (see keysym_keys.h).
#include "linux/keysym_keys.h"

#include <xkbcommon/xkbcommon-keysyms.h>

#include "platform/key_codes.h"
#include "platform/window_keys.h"

// The named keys are caught first. Enter on the main block and on the keypad give the same code,
// and Space comes back as its ASCII 32.
int virtualKeyForKeysym(std::uint32_t keysym) {
    switch (keysym) {
    case XKB_KEY_Left: return kKeyLeft;
    case XKB_KEY_Up: return kKeyUp;
    case XKB_KEY_Right: return kKeyRight;
    case XKB_KEY_Down: return kKeyDown;
    case XKB_KEY_space: return 32;
    case XKB_KEY_Return: case XKB_KEY_KP_Enter: return kKeyEnter;
    case XKB_KEY_Escape: return kKeyEscape;
    case XKB_KEY_F11: return kKeyF11;
    default: break;
    }
    // Either case of a letter gives the uppercase code: XKB_KEY_c and XKB_KEY_C both give 'A' + 2
    // = 'C'. Digits give their ASCII codes, and every other keysym gives kKeyOther.
    if (keysym >= XKB_KEY_a && keysym <= XKB_KEY_z) return 'A' + static_cast<int>(keysym - XKB_KEY_a);
    if (keysym >= XKB_KEY_A && keysym <= XKB_KEY_Z) return 'A' + static_cast<int>(keysym - XKB_KEY_A);
    if (keysym >= XKB_KEY_0 && keysym <= XKB_KEY_9) return '0' + static_cast<int>(keysym - XKB_KEY_0);
    return kKeyOther;
}
