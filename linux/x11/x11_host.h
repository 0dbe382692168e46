// The X11 host: the game in a window on an X server, through Xlib alone.
//
// Implements: the one loop of the program, shaped as the Windows host's:
//   the core's start-up before the window shows, then one wait
//   (linux/deadline_wait.h) on the X connection, the closing signals, the
//   pads' watch and the test pad until one is readable or the core's next
//   tick is due; the connection's events into core calls (key presses,
//   auto-repeats too, and releases by keysym; the loss of the keyboard
//   focus), then the rectangles the core answers presented, and the whole
//   picture on expose. F11 and Alt+Enter toggle fullscreen and Escape leaves
//   it (platform/window_keys.h); pads (linux/game_pads.h) are read at each
//   tick, and ten times a second on the waiting screens only while one is
//   plugged in, so a running game wakes once a tick and the waiting screens
//   not at all. The close button, SIGINT, SIGTERM and SIGHUP end it with
//   status 0. The replay of --replay played, and each finished game's token
//   added to the file of --record (a failed write: one line on stderr).
// Does not: run the game's rules (the core does), make the window or draw
//   (x11_window.h, x11_picture.h), or print errors (main does).
#pragma once

#include "core/host_hooks.h"
#include "platform/command_line.h"

class X11Window;

// Called by main for a play request on X11. Returns the exit status, 0 when
// the window is closed. Throws std::runtime_error with the line to print
// when there is no display, the display was lost, or the window cannot be
// made.
int runX11Window(const CommandLine& line);
// For benches: what they watch while the real loop runs (shown: once the window is mapped).
int runX11Window(const CommandLine& line, const HostHooks<X11Window>& hooks);
