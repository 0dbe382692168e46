// HeldKeys: the keys the game gets releases for when the window loses the focus.
#include "platform/held_keys.h"

#include <gtest/gtest.h>

#include <vector>

TEST(HeldKeys, FocusLossReleasesEveryKeyStillDownOnce) {
    HeldKeys held;
    held.press(40);
    held.press(40);  // auto-repeat: still one key
    held.press(38);
    held.press(65);
    held.release(65);
    EXPECT_EQ(held.releaseAll(), (std::vector<int>{38, 40}));
    EXPECT_TRUE(held.releaseAll().empty());  // a second focus loss releases nothing again
}

TEST(HeldKeys, CodesOutsideTheTableAreNotKept) {
    HeldKeys held;
    for (const int code : {-1, 256, 100000}) {
        held.press(code);
        held.release(code);
    }
    held.press(255);
    held.press(0);
    EXPECT_EQ(held.releaseAll(), (std::vector<int>{0, 255}));
}
