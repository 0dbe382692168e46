// XInputPads: the Windows window's pads, read through the one seam a test
// fills with XInput states: slots found when devices change, read only
// while connected, their buttons and stick as the game's keys, and a pad
// gone releasing what it held.
#include "win/xinput_pads.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <vector>

namespace {

struct FakeSlots {
    std::array<std::optional<XINPUT_GAMEPAD>, XUSER_MAX_COUNT> pads{};
    std::array<int, XUSER_MAX_COUNT> reads{};

    // The lambda holds this, so the FakeSlots must outlive the XInputPads built from it. Whatever
    // plug, buttons or stick change later is what the next read sees.
    ReadPadSlot reader() {
        return [this](int slot) {
            ++reads[static_cast<std::size_t>(slot)];
            return pads[static_cast<std::size_t>(slot)];
        };
    }
    // A plugged pad starts all zero: no buttons and the stick centred.
    void plug(int slot) { pads[static_cast<std::size_t>(slot)] = XINPUT_GAMEPAD{}; }
    void unplug(int slot) { pads[static_cast<std::size_t>(slot)].reset(); }
    // buttons and stick write into the slot's pad, so the slot must be plugged first.
    void buttons(int slot, WORD b) { pads[static_cast<std::size_t>(slot)]->wButtons = b; }
    void stick(int slot, SHORT y) { pads[static_cast<std::size_t>(slot)]->sThumbLY = y; }
};

// The four changes the tests expect: Up and Down, each pressed and released.
const PadKeyChange UpDown{kKeyUp, true}, UpUp{kKeyUp, false}, DownDown{kKeyDown, true}, DownUp{kKeyDown, false};

using Changes = std::vector<PadKeyChange>;

TEST(XInputPads, WithoutPadsNothingIsReadBeyondTheDeviceChange) {
    FakeSlots slots;
    XInputPads pads(slots.reader());
    EXPECT_TRUE(pads.devicesChanged().empty());
    // devicesChanged reads each of the four slots once. With no pad found, read() reads none of
    // them.
    EXPECT_EQ(slots.reads, (std::array<int, 4>{1, 1, 1, 1}));
    EXPECT_FALSE(pads.attached());
    EXPECT_TRUE(pads.read().empty());
    EXPECT_EQ(slots.reads, (std::array<int, 4>{1, 1, 1, 1})) << "empty slots were read between device changes";
}

TEST(XInputPads, APadFoundIsReadAloneAndPlays) {
    FakeSlots slots;
    XInputPads pads(slots.reader());
    slots.plug(2);
    EXPECT_TRUE(pads.devicesChanged().empty());
    EXPECT_TRUE(pads.attached());
    // A and DPad Down both play Down, while Start and DPad Up both play Up. A key is pressed while
    // any of its inputs is held and released only when none is.
    slots.buttons(2, XINPUT_GAMEPAD_A);
    EXPECT_EQ(pads.read(), (Changes{DownDown}));
    EXPECT_EQ(pads.read(), Changes{});  // held: nothing new
    slots.buttons(2, XINPUT_GAMEPAD_A | XINPUT_GAMEPAD_DPAD_DOWN);
    EXPECT_EQ(pads.read(), Changes{});  // a second input for the same key
    slots.buttons(2, 0);
    EXPECT_EQ(pads.read(), (Changes{DownUp}));
    slots.buttons(2, XINPUT_GAMEPAD_START);
    EXPECT_EQ(pads.read(), (Changes{UpDown}));
    slots.buttons(2, XINPUT_GAMEPAD_DPAD_UP);
    EXPECT_EQ(pads.read(), Changes{});
    slots.buttons(2, XINPUT_GAMEPAD_B | XINPUT_GAMEPAD_X | XINPUT_GAMEPAD_Y | XINPUT_GAMEPAD_BACK);
    EXPECT_EQ(pads.read(), (Changes{UpUp})) << "buttons outside the mapping play no key";
    // Only slot 2 is read after the device change. Seven reads add to its one read from
    // devicesChanged, making 8, while the empty slots stay at 1.
    EXPECT_EQ(slots.reads, (std::array<int, 4>{1, 1, 8, 1}));
}

TEST(XInputPads, TheStickIsUpPositive) {
    FakeSlots slots;
    XInputPads pads(slots.reader());
    slots.plug(0);
    pads.devicesChanged();
    slots.stick(0, 30000);
    EXPECT_EQ(pads.read(), (Changes{UpDown}));
    slots.stick(0, -32768);
    // A swing from 30000 to -32768 releases Up before it presses Down.
    EXPECT_EQ(pads.read(), (Changes{UpUp, DownDown}));
    // At -9000 Down stays held, but a centred stick at 0 releases it.
    slots.stick(0, -9000);  // within the hold's hysteresis
    EXPECT_EQ(pads.read(), Changes{});
    slots.stick(0, 0);
    EXPECT_EQ(pads.read(), (Changes{DownUp}));
}

TEST(XInputPads, APadGoneReleasesWhatItHeld) {
    // The same releases must come whether the next read or the next device change notices that the
    // pad is gone.
    for (const bool noticedByDeviceChange : {false, true}) {
        FakeSlots slots;
        XInputPads pads(slots.reader());
        slots.plug(1);
        slots.plug(3);
        pads.devicesChanged();
        slots.buttons(1, XINPUT_GAMEPAD_DPAD_DOWN | XINPUT_GAMEPAD_START);
        EXPECT_EQ(pads.read(), (Changes{DownDown, UpDown}));
        slots.unplug(1);
        const Changes gone = noticedByDeviceChange ? pads.devicesChanged() : pads.read();
        // The releases follow the order of the presses: Down, then Up.
        EXPECT_EQ(gone, (Changes{DownUp, UpUp})) << noticedByDeviceChange;
        // Attached stays true while any slot still holds a pad.
        EXPECT_TRUE(pads.attached());  // slot 3 still
        slots.unplug(3);
        pads.read();
        EXPECT_FALSE(pads.attached());
    }
}

// After focusLost the held key counts as released without any change being reported. Letting A go
// then gives nothing, and pressing it again gives a fresh press of Down.
TEST(XInputPads, AfterAFocusLossNoReleaseFollows) {
    FakeSlots slots;
    XInputPads pads(slots.reader());
    slots.plug(0);
    pads.devicesChanged();
    slots.buttons(0, XINPUT_GAMEPAD_A);
    EXPECT_EQ(pads.read(), (Changes{DownDown}));
    pads.focusLost();
    slots.buttons(0, 0);
    EXPECT_EQ(pads.read(), Changes{});
    slots.buttons(0, XINPUT_GAMEPAD_A);
    EXPECT_EQ(pads.read(), (Changes{DownDown}));
}

}  // namespace
