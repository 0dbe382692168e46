// VirtualPad: a pad for tests and benches (see virtual_pad.h).
#include "linux/virtual_pad.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "linux/sdl_pads.h"

namespace {

int buttonNamed(std::string_view name) {
    if (name == "up") return SDL_CONTROLLER_BUTTON_DPAD_UP;
    if (name == "down") return SDL_CONTROLLER_BUTTON_DPAD_DOWN;
    if (name == "south") return SDL_CONTROLLER_BUTTON_A;
    if (name == "east") return SDL_CONTROLLER_BUTTON_B;
    if (name == "start") return SDL_CONTROLLER_BUTTON_START;
    return -1;
}

// The device index SDL gives `joystick` now: indices shift as pads come and go.
int deviceIndexOf(SDL_Joystick* joystick) {
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == id) return i;
    return -1;
}

}  // namespace

VirtualPad::VirtualPad(SdlPads& pads) : pads_(pads) {
    const char* path = std::getenv("MIRAVOLT_VIRTUAL_PAD");
    if (!path || !*path) return;
    // Read and write: the FIFO then never ends when a writer closes it, and
    // opening it never waits for one.
    fifo_ = open(path, O_RDWR | O_CLOEXEC);
    if (fifo_ < 0) throw std::runtime_error(std::string("cannot open MIRAVOLT_VIRTUAL_PAD ") + path + ": " + std::strerror(errno));
    if (pipe2(stop_, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe for the virtual pad");
    type_ = SDL_RegisterEvents(1);
    if (type_ == static_cast<Uint32>(-1)) throw std::runtime_error("SDL has no event type left for the virtual pad");
    reader_ = std::thread([this] { readLines(); });
}

VirtualPad::~VirtualPad() {
    if (reader_.joinable()) {
        const char end = 0;
        if (write(stop_[1], &end, 1) == 1) reader_.join();
        else reader_.detach();
    }
    for (int fd : {fifo_, stop_[0], stop_[1]})
        if (fd >= 0) close(fd);
    if (joystick_) {
        const int index = deviceIndexOf(joystick_);
        SDL_JoystickClose(joystick_);
        if (index >= 0) SDL_JoystickDetachVirtual(index);
    }
}

void VirtualPad::readLines() {
    std::string pending;
    for (;;) {
        pollfd fds[2] = {{fifo_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[1].revents) return;
        char buffer[256];
        const ssize_t got = read(fifo_, buffer, sizeof buffer);
        if (got <= 0) return;
        pending.append(buffer, static_cast<std::size_t>(got));
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
            SDL_Event event{};
            event.type = type_;
            event.user.data1 = new std::string(pending, 0, end);
            if (SDL_PushEvent(&event) != 1) delete static_cast<std::string*>(event.user.data1);
        }
    }
}

bool VirtualPad::handle(const SDL_Event& event) {
    if (type_ == 0 || event.type != type_) return false;
    const std::string* line = static_cast<const std::string*>(event.user.data1);
    apply(*line);
    delete line;
    return true;
}

void VirtualPad::apply(const std::string& line) {
    const std::string_view text(line);
    const auto space = text.find(' ');
    const std::string_view word = text.substr(0, space);
    const std::string_view rest = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
    if (word == "plug" && !joystick_) {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Miravolt virtual pad";
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        if (index >= 0) joystick_ = SDL_JoystickOpen(index);
        if (!joystick_) std::fprintf(stderr, "miravolt: virtual pad: cannot plug: %s\n", SDL_GetError());
    } else if (word == "unplug" && joystick_) {
        const int index = deviceIndexOf(joystick_);
        SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
        if (index >= 0) SDL_JoystickDetachVirtual(index);
    } else if ((word == "press" || word == "release") && joystick_ && buttonNamed(rest) >= 0) {
        SDL_JoystickSetVirtualButton(joystick_, buttonNamed(rest), word == "press" ? 1 : 0);
    } else if (word == "stick" && joystick_ && !rest.empty()) {
        const long y = std::strtol(std::string(rest).c_str(), nullptr, 10);
        SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTY, static_cast<Sint16>(std::clamp(y, -32768L, 32767L)));
    } else {
        std::fprintf(stderr, "miravolt: virtual pad: cannot do \"%s\" now\n", line.c_str());
        return;
    }
    pads_.read();
}
