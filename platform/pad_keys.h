// PadKeys: game pads as the game's two keys, Up and Down.
//
// Implements: which pad inputs hold each game key (the D-pad's up and down
//   and the left stick's, the south face button as Down, Start as Up); a
//   game key pressed when its first input goes down and released when its
//   last one comes up, across every pad, so two inputs held together make
//   one press and one release; every input of a pad released when it is
//   unplugged; the stick's vertical axis read with a dead zone and with
//   hysteresis, so a stick resting near the threshold does not chatter.
//   Hosts that get each change as it happens call press and release in that
//   order; hosts that read whole states (the page, XInput) call follow.
// Does not: read any pad or call the game; every host maps its own pad
//   library's buttons to PadInput and hands the changes to the core. Plain C++.
#pragma once

#include <bitset>
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/key_codes.h"

// Hosts that read their pads when they choose (the Linux window, XInput,
// the page's Gamepad API) read them at every tick and, while a pad is
// plugged in, this often on the waiting screens: ten times a second at
// most, and never without a pad. The page has it from web/web_host.cpp.
inline constexpr std::chrono::milliseconds kPadReadPeriod{100};

enum class PadInput : std::uint8_t { DpadUp, DpadDown, South, Start, StickUp, StickDown };
inline constexpr int kPadInputs = 6;

// The game key each input holds.
constexpr int gameKeyOf(PadInput input) {
    switch (input) {
    case PadInput::DpadUp:
    case PadInput::Start:
    case PadInput::StickUp: return kKeyUp;
    case PadInput::DpadDown:
    case PadInput::South:
    case PadInput::StickDown: return kKeyDown;
    }
    return kKeyOther;
}

// The stick's vertical axis runs from -32768 (pushed fully up) to 32767
// (fully down). It holds a direction from half way out, and lets go of it
// only once back within a quarter.
inline constexpr int kStickHolds = 16384;
inline constexpr int kStickLetsGo = 8192;

enum class StickHold : std::uint8_t { None, Up, Down };

// The direction a stick at `y` holds, given the one it held before.
constexpr StickHold stickHoldFor(int y, StickHold before) {
    if (before == StickHold::Up && y < -kStickLetsGo) return StickHold::Up;
    if (before == StickHold::Down && y > kStickLetsGo) return StickHold::Down;
    if (y <= -kStickHolds) return StickHold::Up;
    if (y >= kStickHolds) return StickHold::Down;
    return StickHold::None;
}

// A press or release for the core's keyDown and keyUp.
struct PadKeyChange {
    int code = kKeyOther;
    bool down = false;
    friend bool operator==(const PadKeyChange&, const PadKeyChange&) = default;
};

// A pad's whole state, as the page and XInput read it: the buttons among
// DpadUp, DpadDown, South and Start that are down, and the stick's axis.
struct PadState {
    std::bitset<kPadInputs> buttons;
    int stickY = 0;
};

class PadKeys {
public:
    // Called by hosts as each input of pad `pad` (any number the host gives
    // each pad, such as its device id) goes down or comes up. Answers the
    // game key's press or release when it changed; repeats answer nothing.
    std::optional<PadKeyChange> press(int pad, PadInput input);
    std::optional<PadKeyChange> release(int pad, PadInput input);
    // Called with the stick's vertical axis whenever it moves.
    std::vector<PadKeyChange> stick(int pad, int y);
    // Called by hosts that read whole states, each time they read one: the
    // changes since the last state, presses before releases (their order
    // within one reading is unknown, and a key held throughout stays held).
    std::vector<PadKeyChange> follow(int pad, const PadState& state);
    // Called when pad `pad` is unplugged: the releases of what it held.
    std::vector<PadKeyChange> unplug(int pad);
    // Called when the window loses the focus, after the core released every
    // key: nothing is held from now on, and no release follows.
    void forget() { pads_.clear(); }

    // Whether any input of any pad holds `code` now.
    bool holds(int code) const;

private:
    struct Pad {
        int id = 0;
        std::bitset<kPadInputs> down;
        StickHold stick = StickHold::None;
    };
    Pad& padFor(int id);
    std::vector<Pad> pads_;
};
