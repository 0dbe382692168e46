// The Linux window's wait: sleeps in SDL's event queue until an event
// arrives or a deadline comes.
//
// Implements: no timeout at all without a deadline, so an idle game costs no
//   CPU and no wake-ups; otherwise one wake-up per deadline, on the display's
//   socket to the microsecond where there is one, else through SDL's
//   millisecond wait. Presenting adds no wake-up of its own on X11 (the
//   picture goes out without a round trip: x11_picture.h).
// Does not: know the game, its grid or draw. Needs SDL's video subsystem and
//   an open window (GameWindow): without a window SDL's wait falls back to
//   polling every millisecond.
#pragma once

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_video.h>

#include <optional>

#include "platform/tick_grid.h"

// Called by hosts before their loop starts: the socket of the X server
// connection that `window` is on, or -1 when it is not on X11.
int displaySocketOf(SDL_Window* window);

// Called by the window host's loop (and the bare window bench): waits for
// the next event, or until `deadline` when there is one. Returns true with
// an event in `event`, false once the deadline has come. `socket` is
// displaySocketOf's answer, or -1 to wait through SDL alone. Throws
// std::runtime_error when SDL cannot wait.
bool waitEventUntil(SDL_Event& event, const std::optional<TickClock::time_point>& deadline, int socket);
