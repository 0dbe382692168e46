// The window host: Form1 in a real window on Linux (X11 or Wayland).
//
// Implements: the one loop of the program: the core's start-up before the
//   window shows, then waiting (app/event_wait.h) until an event comes or
//   the core's next tick is due; key presses (auto-repeats too) and releases
//   in the game's key codes, the loss of the keyboard focus, and ticks handed
//   to the core (core/game_core.h); the rectangles it answers sent to the
//   window, and the whole picture again when the window needs repainting
//   (uncovered, shown, resized, its textures lost); ending on SDL_QUIT
//   (window closed, SIGINT, SIGTERM), and when the display watch tells that
//   the display or the window is gone. F11 and Alt+Enter toggle fullscreen,
//   Escape leaves it (platform/window_keys.h); game pads (app/sdl_pads.h)
//   give the game their keys in the order they happened, read at every tick
//   and event, and ten times a second on the waiting screens while one is
//   plugged in.
// Does not: run the game's rules (the core does), draw (GameWindow does), or
//   print errors (main does).
#pragma once

#include <functional>

#include "core/game_core.h"

class GameWindow;

// For benches: what they watch and do while the real loop runs.
struct HostHooks {
    std::function<void(GameWindow&)> shown;                            // once the first picture shows
    std::function<void(const GameCore&, const TickTiming&)> afterTick;  // after each tick is presented
    long tickLimit = 0;  // the loop ends after this many ticks; 0: only when the window closes
};

// Called once by main, with whether the window starts fullscreen. Returns
// the exit status, 0 when the window is closed. Throws NoWindow when there
// is no display, LostDisplay when it went away, std::exception on other
// faults.
int runMiravolt(bool fullscreen = false);

// The same in a window of the caller's (a bench's, which may run other
// loops in it afterwards).
int runMiravoltIn(GameWindow& window, const HostHooks& hooks);
