// The SDL window host: Form1 in a window on Wayland, until the native
// Wayland host lands (the test pad drives only the X11 host).
//
// Implements: the one loop of the program: the core's start-up before the
//   window shows, then waiting (event_wait.h) until an event comes or
//   the core's next tick is due; key presses (auto-repeats too) and releases
//   in the game's key codes, the loss of the keyboard focus, and ticks handed
//   to the core (core/game_core.h); the rectangles it answers sent to the
//   window, and the whole picture again when the window needs repainting
//   (uncovered, shown, resized, its textures lost); ending on SDL_QUIT
//   (window closed, SIGINT, SIGTERM), and when the display watch tells that
//   the display or the window is gone. F11 and Alt+Enter toggle fullscreen,
//   Escape leaves it (platform/window_keys.h); game pads (sdl_pads.h)
//   give the game their keys in the order they happened, read at every tick
//   and event, and ten times a second on the waiting screens while one is
//   plugged in.
// Does not: run the game's rules (the core does), draw (GameWindow does), or
//   print errors (main does).
#pragma once

#include "core/host_hooks.h"
#include "platform/command_line.h"

class GameWindow;

// Called once by main, with the command line (fullscreen, the replay to
// play, the file to record each game's replay in). Returns
// the exit status, 0 when the window is closed. Throws NoWindow when there
// is no display, LostDisplay when it went away, std::exception on other
// faults (the record file that cannot be opened).
int runMiravolt(const CommandLine& line = {});

// The same in a window of the caller's (a bench's, which may run other
// loops in it afterwards).
int runMiravoltIn(GameWindow& window, const HostHooks<GameWindow>& hooks, const CommandLine& line = {});
