// X11's keysyms and modifier state in the game's key codes.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include "linux/keysym_keys.h"
#include "linux/x11/x11_keys.h"
#include "platform/key_codes.h"

namespace {

TEST(X11Keys, KeysymsBecomeTheGamesCodes) {
    const struct {
        KeySym sym;
        int code;
    } cases[] = {
        {XK_Left, 37}, {XK_Up, 38}, {XK_Right, 39}, {XK_Down, 40}, {XK_space, 32}, {XK_Return, 13},
        {XK_KP_Enter, 13}, {XK_Escape, 27}, {XK_F11, 122}, {XK_a, 'A'}, {XK_z, 'Z'}, {XK_Q, 'Q'},
        {XK_0, '0'}, {XK_9, '9'},
        // Shifted symbols of the digit keys are not arrows: '&' and '(' are
        // 38 and 40 in ASCII, the game's Up and Down.
        {XK_ampersand, kKeyOther}, {XK_parenleft, kKeyOther}, {XK_F10, kKeyOther}, {XK_KP_Up, kKeyOther},
    };
    for (const auto& c : cases) EXPECT_EQ(virtualKeyForKeysym(c.sym), c.code) << "keysym 0x" << std::hex << c.sym;
}

TEST(X11Keys, ModifierStateBecomesTheShiftMask) {
    EXPECT_EQ(shiftMaskForState(0), 0);
    EXPECT_EQ(shiftMaskForState(ShiftMask), 1);
    EXPECT_EQ(shiftMaskForState(ControlMask), 2);
    EXPECT_EQ(shiftMaskForState(Mod1Mask), 4);
    EXPECT_EQ(shiftMaskForState(ShiftMask | ControlMask | Mod1Mask), 7);
    // Caps Lock, Num Lock (Mod2) and the Super key (Mod4) are not the game's.
    EXPECT_EQ(shiftMaskForState(LockMask | Mod2Mask | Mod4Mask), 0);
}

}  // namespace
