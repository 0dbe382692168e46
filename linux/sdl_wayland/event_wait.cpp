// The Linux window's wait (see event_wait.h).
#include "linux/sdl_wayland/event_wait.h"

#include <SDL2/SDL_error.h>
#include <SDL2/SDL_syswm.h>
#include <poll.h>

#include <ctime>

#include <stdexcept>
#include <string>

namespace {

using std::chrono::milliseconds;

// Through SDL alone: it waits in whole milliseconds, so rounding to the
// nearest one keeps a tick within a millisecond or so of its deadline.
bool waitThroughSdl(SDL_Event& event, TickClock::time_point deadline) {
    for (;;) {
        const auto left = std::chrono::round<milliseconds>(deadline - TickClock::now());
        if (left < milliseconds(1)) return false;
        // SDL may return a little before the time is up; then wait again.
        if (SDL_WaitEventTimeout(&event, static_cast<int>(left.count())) == 1) return true;
    }
}

// On the display's socket: SDL's queue is drained first (events that arrived
// while a frame was presented wait there, not on the socket), then one
// precise sleep until data arrives, a signal comes or the tick is due. So a
// tick costs a single wake-up and starts within microseconds of its deadline.
bool waitOnSocket(SDL_Event& event, TickClock::time_point deadline, int socket) {
    for (;;) {
        if (SDL_PollEvent(&event) == 1) return true;
        const auto left = deadline - TickClock::now();
        if (left <= TickClock::duration::zero()) return false;
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
        const timespec timeout{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
        pollfd fd{socket, POLLIN, 0};
        // Timed out: nothing came from the X server and no signal, so SDL's
        // queue holds nothing new and the tick runs at once. Readable or a
        // signal: look again.
        if (ppoll(&fd, 1, &timeout, nullptr) == 0) return false;
    }
}

}  // namespace

bool waitEventUntil(SDL_Event& event, const std::optional<TickClock::time_point>& deadline, int socket) {
    if (!deadline) {
        if (SDL_WaitEvent(&event) != 1) throw std::runtime_error(std::string("cannot wait for events: ") + SDL_GetError());
        return true;
    }
    return socket >= 0 ? waitOnSocket(event, *deadline, socket) : waitThroughSdl(event, *deadline);
}

int displaySocketOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return -1;
    return ConnectionNumber(info.info.x11.display);
}
