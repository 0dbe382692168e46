// The Windows host: Form1 in a real Win32 window.
//
// Implements: the one loop of the program: the core's start-up before the
//   window shows, then every waiting message dispatched to the window's
//   procedure and a wait (win/message_wait.h) until the next message or the
//   core's next tick; key presses (auto-repeats too) and releases passed to
//   the core as Windows gives their virtual key codes (38 Up and 40 Down,
//   the game's own codes), the loss of the focus, and ticks
//   (core/game_core.h); the rectangles it answers sent to the window; the
//   held keys released when the menu opens or the window is moved or sized
//   by its frame, and the ticks run on a timer while Windows' loop for that
//   lasts (win/modal_timer.h);
//   repainting, letterboxing a forced size, following a change of display
//   scale, and ending when the window is closed (close box, Alt+F4); F11,
//   Alt+Enter and Escape for fullscreen (platform/window_keys.h), and game
//   pads through XInput (win/xinput_pads.h).
// Does not: run the game's rules (the core does), draw (GameWindow does), or
//   show errors (main does). Windows only.
#pragma once

#include "core/host_hooks.h"
#include "platform/command_line.h"

class GameWindow;

// Called once by main (and by benches with their hooks), with the command
// line (fullscreen, the replay to play, the file to record replays in).
// Returns the exit status, 0 when the window is closed. Throws NoWindow
// when the window cannot be made, std::exception on other faults (the
// record file that cannot be opened).
int runMiravolt(const HostHooks<GameWindow>& hooks = {}, const CommandLine& line = {});
