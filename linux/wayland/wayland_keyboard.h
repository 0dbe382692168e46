// WaylandKeyboard: the seat's keyboard, through libxkbcommon.
//
// Implements: the keyboard taken when the seat has one and let go when it
//   goes; each keymap the compositor sends (every new virtual keyboard sends
//   its own) compiled anew, keys that come before any keymap ignored; every
//   press and release as the game's key code and shift mask, in order; the
//   compositor's repeat rate and delay turned into the auto-repeated presses
//   of the last key held, as other systems send them; the keyboard's loss
//   (wl_keyboard.leave) as a focus loss, ending any repeat.
// Does not: call the game (the host reads what it queued) or wait (the
//   host wakes at repeatDue()).
#pragma once

#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <optional>
#include <vector>

#include "linux/wayland/wayland_globals.h"
#include "platform/tick_grid.h"

struct KeyChange {
    enum Kind { Press, Release, FocusLost } kind = Press;
    int code = 0;
    int shift = 0;
    bool repeat = false;
};

class WaylandKeyboard {
public:
    // Called once by the host: follows the globals' seat (none: no keyboard ever).
    explicit WaylandKeyboard(WaylandGlobals& globals);
    ~WaylandKeyboard();
    WaylandKeyboard(const WaylandKeyboard&) = delete;
    WaylandKeyboard& operator=(const WaylandKeyboard&) = delete;

    // Called by the host after each dispatch: what happened since, in order.
    std::vector<KeyChange> take();
    // When the next auto-repeat is due, if a key repeats.
    std::optional<TickClock::time_point> repeatDue() const;
    // Called by the host once repeatDue() has come: the repeated press.
    KeyChange repeat(TickClock::time_point now);

    // For the listeners.
    void keymap(int fd, uint32_t size);
    void key(uint32_t key, bool down);
    void modifiers(uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group);
    void repeatInfo(int32_t rate, int32_t delay);
    void leave();
    void capabilities(uint32_t caps);

private:
    void dropKeymap();
    int shift() const;

    WaylandGlobals& g_;
    wl_keyboard* keyboard_ = nullptr;
    xkb_context* context_ = nullptr;
    xkb_keymap* keymap_ = nullptr;
    xkb_state* state_ = nullptr;
    std::vector<KeyChange> changes_;
    // Auto-repeat: 25 a second after 600 ms until the compositor says.
    int rate_ = 25;
    std::chrono::milliseconds delay_{600};
    uint32_t repeating_ = 0;  // the key that repeats (evdev code + 8), or 0
    int repeatCode_ = 0;
    TickClock::time_point repeatAt_{};
};
