// The Wayland host: Form1 in a native Wayland window.
//
// Implements: the one loop of the program on a Wayland compositor: the
//   core's start-up before the window shows; one wait on the compositor's
//   socket until it has something, a signal comes, or the core's next tick
//   or the keyboard's next auto-repeat is due; the compositor's events
//   (keys, sizes, scales, close) turned into core calls, and the rectangles
//   the core answers presented (linux/wayland/surface_picture.h), the whole
//   picture when the window's size, scale or state changed. F11 and
//   Alt+Enter toggle fullscreen, Escape leaves it (platform/window_keys.h).
//   Game pads and the test pad as on X11 (linux/game_pads.h: read at each
//   tick and, while one is plugged in, ten times a second). The window
//   closed and the closing signals (linux/stop_signals.h) end it with
//   status 0; a lost compositor throws. --record and --replay as on X11
//   (docs/replays.md).
// Does not: draw (SurfacePicture does) or print errors (main does).
#pragma once

#include <stdexcept>

#include "platform/command_line.h"

// Called by main when the window is to be on Wayland. Returns the exit
// status, 0 when the window is closed. Throws NoCompositor
// (wayland_globals.h) when no compositor answers, std::runtime_error
// "lost the display: ..." when it went away, and std::exception on other
// faults.
int runWaylandWindow(const CommandLine& line);
