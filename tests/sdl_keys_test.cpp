// SDL keys to the game's key codes: the arrows are 37-40, and no other key
// may ever pass for Up (38) or Down (40).
#include <SDL2/SDL_keyboard.h>
#include <gtest/gtest.h>

#include "linux/sdl_wayland/sdl_keys.h"
#include "tests/case_name.h"

namespace {

// One case: an SDL keycode and the game code virtualKeyFor must give for it, where 0 means the key
// plays no game key.
struct Key {
    SDL_Keycode sdl;
    int code;
};

class VirtualKeyFor : public ::testing::TestWithParam<Key> {};

TEST_P(VirtualKeyFor, MapsTheKey) {
    // The SDL keycode's number goes into the message, so a failing case shows which key it was
    // even when its name reads poorly.
    EXPECT_EQ(virtualKeyFor(GetParam().sdl), GetParam().code) << "SDL keycode " << GetParam().sdl;
}

INSTANTIATE_TEST_SUITE_P(Cases, VirtualKeyFor,
                         ::testing::Values(Key{SDLK_LEFT, 37}, Key{SDLK_UP, 38}, Key{SDLK_RIGHT, 39},
                                           Key{SDLK_DOWN, 40}, Key{SDLK_a, 65}, Key{SDLK_m, 77},
                                           Key{SDLK_z, 90}, Key{SDLK_0, 48}, Key{SDLK_9, 57},
                                           Key{SDLK_SPACE, 32}, Key{SDLK_RETURN, 13},
                                           Key{SDLK_KP_ENTER, 13}, Key{SDLK_ESCAPE, 27}, Key{SDLK_F11, 122},
                                           // SDL's own values of these are 38 and 40.
                                           Key{SDLK_AMPERSAND, 0}, Key{SDLK_LEFTPAREN, 0},
                                           Key{SDLK_KP_8, 0}, Key{SDLK_F1, 0}, Key{SDLK_LSHIFT, 0},
                                           Key{SDLK_UNKNOWN, 0}),
                         [](const auto& info) {
                             // If caseName leaves nothing of SDL's key name, the keycode's number
                             // names the case instead, so SDLK_UNKNOWN (0) becomes
                             // "Keycode0Gives0".
                             std::string key = caseName(SDL_GetKeyName(info.param.sdl));
                             if (key.empty()) key = "code" + std::to_string(info.param.sdl);
                             return "Key" + key + "Gives" + std::to_string(info.param.code);
                         });

// Two ranges: character keys have keycodes equal to their code points, all below 0x110000. Keys
// without a character get SDL_SCANCODE_TO_KEYCODE values, which set SDL's scancode mask bit and so
// lie far above the first range.
TEST(VirtualKeyFor, NoOtherKeyIsUpOrDown) {
    // Every character keycode, and the whole scancode-based range.
    for (SDL_Keycode k = 0; k < 0x110000; ++k) {
        // The real arrows are skipped, since they must give 38 and 40.
        if (k == SDLK_UP || k == SDLK_DOWN) continue;
        const int code = virtualKeyFor(k);
        // ASSERT stops at the first offending keycode, so one bad mapping reports one key rather
        // than thousands of failures.
        ASSERT_NE(code, 38) << k;
        ASSERT_NE(code, 40) << k;
    }
    for (int s = 0; s < SDL_NUM_SCANCODES; ++s) {
        const SDL_Keycode k = SDL_SCANCODE_TO_KEYCODE(s);
        if (k == SDLK_UP || k == SDLK_DOWN) continue;
        ASSERT_NE(virtualKeyFor(k), 38) << s;
        ASSERT_NE(virtualKeyFor(k), 40) << s;
    }
}

// Shift gives bit 1, Ctrl bit 2 and Alt bit 4, whichever side's key is held, so all three together
// give 7.
TEST(ShiftMaskFor, CombinesShiftCtrlAndAlt) {
    EXPECT_EQ(shiftMaskFor(KMOD_NONE), 0);
    EXPECT_EQ(shiftMaskFor(KMOD_LSHIFT), 1);
    EXPECT_EQ(shiftMaskFor(KMOD_RCTRL), 2);
    EXPECT_EQ(shiftMaskFor(KMOD_LALT), 4);
    EXPECT_EQ(shiftMaskFor(KMOD_RSHIFT | KMOD_LCTRL | KMOD_RALT), 7);
    // Num Lock and Caps Lock add no bit.
    EXPECT_EQ(shiftMaskFor(KMOD_NUM | KMOD_CAPS), 0);  // lock keys are not shifts
}

}  // namespace
