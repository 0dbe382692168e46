// SdlPads: game pads in the Linux window, through SDL's game controllers.
//
// Implements: SDL's game controller subsystem with its automatic updates
//   turned off (SDL_HINT_AUTO_UPDATE_JOYSTICKS), so that SDL's wait keeps
//   blocking with a pad plugged in instead of polling every millisecond; the
//   face buttons by position, so the south one is Down on every pad; every
//   pad SDL's mapping database knows opened as it arrives; its D-pad, south
//   button, Start and left stick turned into the game's keys
//   (platform/pad_keys.h), in the order they happened; what an unplugged pad
//   held released. SDL reads the pads only when the host calls read(): at
//   every tick and every event it wakes for anyway, and, while a pad is
//   plugged in, every kPadReadPeriod on the waiting screens.
// Does not: call the game (the host hands it the changes) or wait. Without
//   SDL's joystick support (it failed to start) there are no pads and the
//   game plays on from the keyboard.
#pragma once

#include <SDL2/SDL.h>

#include <chrono>
#include <vector>

#include "platform/pad_keys.h"

// How often the waiting screens read a plugged-in pad: ten times a second
// at most, and never without a pad.
inline constexpr std::chrono::milliseconds kPadReadPeriod{100};

class SdlPads {
public:
    // Called once by the host, after the window opened.
    SdlPads();
    ~SdlPads();
    SdlPads(const SdlPads&) = delete;
    SdlPads& operator=(const SdlPads&) = delete;

    // Whether a pad is open: only then do the waiting screens wake to read it.
    bool attached() const { return !open_.empty(); }
    // Called by the host: SDL reads every pad now, notices pads plugged in
    // or out, and queues their events.
    void read();
    // Called by the host for every event from SDL's queue: the game's key
    // changes it makes, in order (none for events that are not the pads').
    std::vector<PadKeyChange> handle(const SDL_Event& event);
    // Called when the window loses the focus, after the core released
    // every key.
    void focusLost() { keys_.forget(); }

private:
    bool started_ = false;
    std::vector<SDL_GameController*> open_;
    PadKeys keys_;
};
