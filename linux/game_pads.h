// GamePads: game pads in the Linux hosts, through SDL's game controllers,
// with nothing of SDL loaded until a pad is there.
//
// Implements: a watch on /dev/input (inotify) that costs nothing while
//   waiting; a device that answers as a pad or joystick (its buttons, read
//   with one ioctl), now or when it arrives, loads SDL (sdl_library.h) and
//   starts its game controllers, whose mapping database knows the pads. From
//   then on SDL reads the pads only when the host calls read(): at each tick,
//   and ten times a second on the waiting screens while a pad is open (or for
//   a second after a device arrived, as SDL may learn of it a little after
//   the watch does). The face buttons by position, so the south one is Down
//   on every pad; the D-pad, south button, Start and left stick turned into
//   the game's keys (platform/pad_keys.h) in the order they happened; what
//   an unplugged pad held released.
// Does not: call the game (the host takes the changes) or wait.
#pragma once

#include <chrono>
#include <vector>

#include "platform/pad_keys.h"
#include "platform/tick_grid.h"

struct SdlLibrary;
struct _SDL_GameController;
union SDL_Event;

class GamePads {
public:
    // Called once by the host before its loop.
    GamePads();
    ~GamePads();
    GamePads(const GamePads&) = delete;
    GamePads& operator=(const GamePads&) = delete;

    // The watch's descriptor for the host's wait; -1 without /dev/input.
    int watchFd() const { return watch_; }
    // Called when watchFd() is readable: SDL starts if a pad arrived.
    void noticed(TickClock::time_point now);
    // Whether the waiting screens must wake to read the pads now.
    bool wanted(TickClock::time_point now) const;
    // Loads SDL and starts its game controllers, if not yet: false when SDL
    // cannot be had (the game plays on from the keyboard). The test pad
    // calls it too.
    bool start();
    const SdlLibrary* sdl() const { return sdl_; }

    // Called by the host: SDL reads every pad now and notices pads plugged
    // in or out; their changes wait for take().
    void read();
    // The game's key changes since the last call, in order.
    std::vector<PadKeyChange> take();
    // Called when the window loses the focus, after the core released
    // every key.
    void focusLost() { keys_.forget(); }

private:
    void handle(const SDL_Event& event);

    int watch_ = -1;
    const SdlLibrary* sdl_ = nullptr;
    bool started_ = false;
    TickClock::time_point arrived_{};  // when a device last arrived
    std::vector<_SDL_GameController*> open_;
    std::vector<PadKeyChange> changes_;
    PadKeys keys_;
};
