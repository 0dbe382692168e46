// Display watch (see display_watch.h).
#include "linux/sdl_wayland/display_watch.h"

#include <SDL2/SDL_syswm.h>
#include <unistd.h>
#include <wayland-client-core.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// Xlib's handlers are the process's own, so what they report is too.
Window watched = 0;
bool lost = false;  // once told, by either handler or the window's DestroyNotify
bool ended = false;  // the program is closing its window
Uint32 lostEvent = static_cast<Uint32>(-1);
std::string refused;  // the first request the server refused, in its words

wl_display* compositor = nullptr;  // the Wayland connection, when the window is on one

constexpr const char* kDestroyed = "another program destroyed the window";

// Called by Xlib for a request the X server refused (SDL's own handler, in
// place while SDL runs, passes them on). Xlib goes on when this returns; the
// event wakes the host's loop, which then ends the game. Before the window
// is watched the refusal waits for watchWindow; once the watch has ended,
// the program is closing and it does not matter.
int onRefused(Display* display, XErrorEvent* error) {
    if (lost || ended) return 0;
    lost = true;
    // BadWindow or BadDrawable on the game's window: it was destroyed.
    if (error->resourceid == watched && (error->error_code == BadWindow || error->error_code == BadDrawable)) {
        refused = kDestroyed;
    } else {
        char text[128] = "";
        XGetErrorText(display, error->error_code, text, sizeof text);
        refused = std::string("the X server refused a request: ") + text;
    }
    if (watched != 0) {
        SDL_Event e{};
        e.type = lostEvent;
        SDL_PushEvent(&e);
    }
    return 0;
}

void writeAll(const std::string& line) {
    for (std::size_t done = 0; done < line.size();) {
        const ssize_t n = write(STDERR_FILENO, line.data() + done, line.size() - done);
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

// Called by Xlib when the connection broke. Xlib cannot be used any more
// (not even to close the window), so this is the end of the program.
[[noreturn]] int onBroken(Display* display) {
    const int cause = errno;
    std::string line = std::string(program_invocation_short_name) +
                       ": lost the display: the connection to the X server " + DisplayString(display) + " broke";
    // End of file from the server leaves errno as it was: nothing to add then.
    if (cause != 0 && cause != EPIPE && cause != EAGAIN) line += std::string(" (") + std::strerror(cause) + ")";
    writeAll(line + " (the server ended, or another program killed the window)\n");
    std::_Exit(1);
}

}  // namespace

void startDisplayWatch() {
    XSetErrorHandler(onRefused);
    XSetIOErrorHandler(onBroken);
}

void watchWindow(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info)) return;
    if (info.subsystem == SDL_SYSWM_WAYLAND) compositor = info.info.wl.display;
    if (info.subsystem != SDL_SYSWM_X11) return;
    if (lost) throw LostDisplay(refused);
    lostEvent = SDL_RegisterEvents(1);
    watched = info.info.x11.window;
    // Xlib's own events reach the host only when asked for: DestroyNotify is one.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void endDisplayWatch() { ended = true; }

void throwCompositorLost(int cause) {
    const char* name = SDL_getenv("WAYLAND_DISPLAY");
    throw LostDisplay(std::string("the connection to the Wayland compositor ") + (name ? name : "") + " broke (" +
                      std::strerror(cause) + ")");
}

void throwIfCompositorLost() {
    if (!compositor) return;
    const int cause = wl_display_get_error(compositor);
    if (cause != 0) throwCompositorLost(cause);
}

void throwIfDisplayLost(const SDL_Event& event) {
    if (event.type == SDL_QUIT) throwIfCompositorLost();
    if (event.type == lostEvent) throw LostDisplay(refused);
    if (event.type != SDL_SYSWMEVENT || event.syswm.msg->subsystem != SDL_SYSWM_X11) return;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    if (x.type == DestroyNotify && x.xdestroywindow.window == watched) {
        lost = true;
        throw LostDisplay(kDestroyed);
    }
}
