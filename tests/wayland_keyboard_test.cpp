// The Wayland window's keyboard without a compositor: a keymap as the
// compositor sends it (a file descriptor), keys in the game's codes, the
// compositor's repeat rate and delay turned into auto-repeated presses of
// the last key held, and the keyboard's loss ending them.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <linux/input-event-codes.h>

#include <cstring>

#include "linux/wayland/wayland_keyboard.h"
#include "platform/key_codes.h"

namespace {

using std::chrono::milliseconds;

class KeyboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A US keymap in the compositor's form: its text in shared memory.
        xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
        ASSERT_NE(context, nullptr);
        const xkb_rule_names names{"evdev", "pc105", "us", "", ""};
        xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
        ASSERT_NE(keymap, nullptr) << "no keymap: is xkb-data installed?";
        char* text = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
        const std::size_t size = std::strlen(text) + 1;
        const int fd = memfd_create("keymap", MFD_CLOEXEC);
        ASSERT_EQ(write(fd, text, size), static_cast<ssize_t>(size));
        std::free(text);
        xkb_keymap_unref(keymap);
        xkb_context_unref(context);
        keyboard.keymap(fd, static_cast<uint32_t>(size));
        close(fd);
    }

    WaylandGlobals globals;  // no seat: the keys come from the test
    WaylandKeyboard keyboard{globals};
};

TEST_F(KeyboardTest, KeysInTheGamesCodesWithShift) {
    keyboard.key(KEY_DOWN, true);
    keyboard.modifiers(1, 0, 0, 0);  // Shift held
    keyboard.key(KEY_A, true);
    keyboard.modifiers(0, 0, 0, 0);
    keyboard.key(KEY_DOWN, false);
    const auto changes = keyboard.take();
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[0].kind, KeyChange::Press);
    EXPECT_EQ(changes[0].code, kKeyDown);
    EXPECT_EQ(changes[1].code, 'A');
    EXPECT_EQ(changes[1].shift, 1);
    EXPECT_EQ(changes[2].kind, KeyChange::Release);
    EXPECT_EQ(changes[2].code, kKeyDown);
    EXPECT_EQ(changes[2].shift, 0);
    EXPECT_TRUE(keyboard.take().empty());
}

TEST_F(KeyboardTest, HeldKeyRepeatsAtTheCompositorsRateAfterItsDelay) {
    keyboard.repeatInfo(30, 200);
    const auto before = TickClock::now();
    keyboard.key(KEY_DOWN, true);
    const auto after = TickClock::now();
    keyboard.take();
    ASSERT_TRUE(keyboard.repeatDue());
    const auto first = *keyboard.repeatDue();
    EXPECT_GE(first, before + milliseconds(200));
    EXPECT_LE(first, after + milliseconds(200));
    const KeyChange repeated = keyboard.repeat(first);
    EXPECT_EQ(repeated.kind, KeyChange::Press);
    EXPECT_EQ(repeated.code, kKeyDown);
    EXPECT_TRUE(repeated.repeat);
    // A thirtieth of a second to the next.
    EXPECT_EQ(std::chrono::round<milliseconds>(*keyboard.repeatDue() - first), milliseconds(33));
    keyboard.key(KEY_DOWN, false);
    EXPECT_FALSE(keyboard.repeatDue());
}

TEST_F(KeyboardTest, OnlyTheLastKeyRepeatsAndModifiersNever) {
    keyboard.key(KEY_UP, true);
    keyboard.key(KEY_DOWN, true);
    keyboard.key(KEY_UP, false);  // not the repeating key: Down goes on
    ASSERT_TRUE(keyboard.repeatDue());
    EXPECT_EQ(keyboard.repeat(*keyboard.repeatDue()).code, kKeyDown);
    keyboard.key(KEY_DOWN, false);
    keyboard.key(KEY_LEFTSHIFT, true);
    EXPECT_FALSE(keyboard.repeatDue());
}

TEST_F(KeyboardTest, LosingTheKeyboardEndsTheRepeatAndSaysSo) {
    keyboard.key(KEY_DOWN, true);
    keyboard.leave();
    EXPECT_FALSE(keyboard.repeatDue());
    const auto changes = keyboard.take();
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[1].kind, KeyChange::FocusLost);
}

TEST_F(KeyboardTest, NoRepeatAtRateZeroAndNoKeysWithoutAKeymap) {
    keyboard.repeatInfo(0, 200);
    keyboard.key(KEY_DOWN, true);
    EXPECT_FALSE(keyboard.repeatDue());
    keyboard.take();
    keyboard.keymap(-1, 0);  // a keymap that cannot be read: none
    keyboard.key(KEY_UP, true);
    EXPECT_TRUE(keyboard.take().empty());
}

}  // namespace
