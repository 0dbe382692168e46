// WindowKeys: the desktop windows take F11, Alt+Enter and, in fullscreen,
// Escape; every other key press reaches the game.
#include "platform/window_keys.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/case_name.h"

namespace {

// One row of the table: the key code, the modifier mask (built from kShift, kCtrl and kShiftAlt),
// whether the window is fullscreen, and the expected verdict; name becomes the test's name.
struct Case {
    const char* name;
    int code;
    int shift;
    bool fullscreen;
    WindowKey expected;
};

class WindowKeyFor : public ::testing::TestWithParam<Case> {};

// Each Case runs this once and compares windowKeyFor's verdict with the expected one.
TEST_P(WindowKeyFor, DecidesWhoGetsThePress) {
    const Case& c = GetParam();
    EXPECT_EQ(windowKeyFor(c.code, c.shift, c.fullscreen), c.expected);
}

// Modifier bits for the masks below; they are combined with '|', as in Ctrl Alt Enter.
constexpr int kShift = 1, kCtrl = 2;

// The rows show F11 toggling whatever the modifiers or mode, and Alt+Enter toggling even with Ctrl
// added. Escape leaves only in fullscreen, and Alt with another key goes to the game.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowKeyFor,
    ::testing::Values(Case{"F11 in a window toggles", kKeyF11, 0, false, WindowKey::ToggleFullscreen},
                      Case{"F11 in fullscreen toggles", kKeyF11, 0, true, WindowKey::ToggleFullscreen},
                      Case{"Shift F11 toggles", kKeyF11, kShift, false, WindowKey::ToggleFullscreen},
                      Case{"Alt Enter toggles", kKeyEnter, kShiftAlt, false, WindowKey::ToggleFullscreen},
                      Case{"Ctrl Alt Enter toggles", kKeyEnter, kShiftAlt | kCtrl, true, WindowKey::ToggleFullscreen},
                      Case{"Enter alone goes to the game", kKeyEnter, 0, true, WindowKey::Game},
                      Case{"Ctrl Enter goes to the game", kKeyEnter, kCtrl, false, WindowKey::Game},
                      Case{"Escape in fullscreen leaves it", kKeyEscape, 0, true, WindowKey::LeaveFullscreen},
                      Case{"Escape in a window goes to the game", kKeyEscape, 0, false, WindowKey::Game},
                      Case{"Alt Down goes to the game", kKeyDown, kShiftAlt, true, WindowKey::Game},
                      Case{"Up in fullscreen goes to the game", kKeyUp, 0, true, WindowKey::Game},
                      Case{"Down in fullscreen goes to the game", kKeyDown, 0, true, WindowKey::Game},
                      Case{"Alt alone goes to the game", kKeyOther, kShiftAlt, false, WindowKey::Game}),
    [](const auto& info) { return caseName(info.param.name); });

}  // namespace
