// Display watch: the game ends with one plain line when its display or its
// window goes away under it.
//
// Implements, on X11: Xlib's two error handlers in place of its default ones,
//   which print a dump of several lines. A broken connection to the X server
//   (the server ended, or another program killed the game's connection, as
//   `xdotool windowkill` does) prints `PROGRAM: lost the display: ...` and
//   ends the program with status 1 at once, since Xlib cannot go on after
//   it. A request the server refused (the window was destroyed by another
//   program while the game drew in it) and the window's own DestroyNotify
//   become LostDisplay, thrown from the host's loop, so the program ends the
//   way it ends on any failure (main prints the line, status 1).
// Implements, on Wayland: SDL turns a broken connection to the compositor
//   into SDL_QUIT, as it does a close request or SIGTERM; the watch looks at
//   the connection when SDL_QUIT comes (or a drawing call fails) and throws
//   LostDisplay when it broke, so the game ends with status 1 and the line,
//   as on X11.
// Does not: open or close anything, or print LostDisplay (main does).
#pragma once

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_video.h>

#include <stdexcept>
#include <string>

struct LostDisplay : std::runtime_error {
    explicit LostDisplay(const std::string& reason) : std::runtime_error("lost the display: " + reason) {}
};

// Called by GameWindow before SDL starts its video: Xlib's handlers are
// set for the whole process, and SDL keeps these as the ones it passes
// errors on to and puts back when it quits.
void startDisplayWatch();

// Called by GameWindow once its window is final. Nothing happens off X11
// and Wayland. Throws LostDisplay when the X server refused a request while
// it was made.
void watchWindow(SDL_Window* window);

// Called by GameWindow as it closes: refusals from now on (SDL's last
// requests may meet a window already gone) end nothing.
void endDisplayWatch();

// Called by the window host for every event from SDL's queue, before it acts
// on it. Throws LostDisplay when the event tells that the window was
// destroyed or that the X server refused a request, or it is SDL_QUIT and
// the connection to the Wayland compositor broke.
void throwIfDisplayLost(const SDL_Event& event);

// Called by GameWindow when a drawing call failed: throws LostDisplay when
// the connection to the Wayland compositor broke.
void throwIfCompositorLost();

// Called by the Wayland picture when writing to the compositor met a closed
// connection, which libwayland does not record as the display's error:
// throws LostDisplay.
[[noreturn]] void throwCompositorLost(int cause);

