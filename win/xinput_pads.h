// XInputPads: game pads in the Windows window, through XInput.
//
// Implements: the four XInput slots looked at when Windows says that
//   devices changed (WM_DEVICECHANGE) and once at the start, so a pad
//   plugged in is noticed without polling; the connected pads read when the
//   host asks (at each tick, and ten times a second on the waiting screens,
//   only while one is connected); each reading's buttons and left stick
//   turned into the game's keys (platform/pad_keys.h), a pad gone releasing
//   what it held. XInput itself (xinput1_4.dll, else xinput9_1_0.dll) is
//   loaded only once Windows lists a game pad among its HID devices, so the
//   program imports no DLL beyond Windows' own four, and a machine without
//   a pad runs none of XInput's code; without XInput, there are no pads.
// Does not: call the game (the host hands it the changes) or wait.
//   Behind one seam: the function that reads a slot, which the tests fill
//   with states. Windows only.
#pragma once

#include <windows.h>
#include <xinput.h>

#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

#include "platform/pad_keys.h"

// Reads XInput slot 0 to 3: its pad's state, or nothing when no pad is there.
using ReadPadSlot = std::function<std::optional<XINPUT_GAMEPAD>(int slot)>;

// XInput's state as the game's mapping reads it: XInput's stick is up
// positive, the mapping's up negative.
PadState padStateOf(const XINPUT_GAMEPAD& pad);

class XInputPads {
public:
    // `read` is XInput's (systemPadReader()) or a test's.
    explicit XInputPads(ReadPadSlot read);

    // Called once at the start and for every WM_DEVICECHANGE: every slot
    // looked at; the changes of the pads found, and the releases of those
    // gone.
    std::vector<PadKeyChange> devicesChanged();
    // Called by the host while attached(): the connected pads read.
    std::vector<PadKeyChange> read();
    bool attached() const;
    // Called when the window loses the focus, after the core released
    // every key.
    void focusLost() { keys_.forget(); }

private:
    std::vector<PadKeyChange> readSlot(int slot);

    ReadPadSlot read_;
    std::array<bool, XUSER_MAX_COUNT> connected_{};
    PadKeys keys_;
};

// XInputGetState from the system's XInput, or a reader that finds no pad
// while Windows lists none, or has no XInput.
ReadPadSlot systemPadReader();
