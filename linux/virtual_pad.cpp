// VirtualPad: the test pad (see virtual_pad.h).
#include "linux/virtual_pad.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "linux/game_pads.h"
#include "linux/sdl_library.h"
#include "platform/utf8.h"

namespace {

// Maps the FIFO's button words to SDL game controller buttons; any other word gives -1, which
// apply refuses with its "cannot do" message.
int buttonNamed(std::string_view name) {
    if (name == "up") return SDL_CONTROLLER_BUTTON_DPAD_UP;
    if (name == "down") return SDL_CONTROLLER_BUTTON_DPAD_DOWN;
    if (name == "south") return SDL_CONTROLLER_BUTTON_A;
    if (name == "east") return SDL_CONTROLLER_BUTTON_B;
    if (name == "start") return SDL_CONTROLLER_BUTTON_START;
    return -1;
}

// The device index SDL gives `joystick` now: indices shift as pads come and go.
int deviceIndexOf(const SdlLibrary& sdl, _SDL_Joystick* joystick) {
    // The instance ID stays fixed while the joystick is open, so it is matched against each
    // current device index; -1 when no index carries it.
    const SDL_JoystickID id = sdl.JoystickInstanceID(joystick);
    for (int i = 0; i < sdl.NumJoysticks(); ++i)
        if (sdl.JoystickGetDeviceInstanceID(i) == id) return i;
    return -1;
}

void say(const std::string& what) {
    std::fprintf(stderr, "%s: virtual pad: %s\n", program_invocation_short_name, what.c_str());
}

}  // namespace

VirtualPad::VirtualPad(GamePads& pads) : pads_(pads) {
    const char* path = std::getenv("MIRAVOLT_VIRTUAL_PAD");
    // Without the variable, or with it empty, fifo_ stays -1 and GamePads is not started.
    if (!path || !*path) return;
    // Read and write: the FIFO then never ends when a writer closes it, and
    // opening it never waits for one.
    fifo_ = open(path, O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fifo_ < 0)
        throw std::runtime_error("cannot open MIRAVOLT_VIRTUAL_PAD " + printable(path) + ": " + std::strerror(errno));
    pads_.start();
}

VirtualPad::~VirtualPad() {
    if (fifo_ >= 0) close(fifo_);
    if (!joystick_) return;
    const SdlLibrary& sdl = *pads_.sdl();
    // The index is looked up before JoystickClose, since the instance ID is read from the still
    // open joystick.
    const int index = deviceIndexOf(sdl, joystick_);
    sdl.JoystickClose(joystick_);
    if (index >= 0) sdl.JoystickDetachVirtual(index);
}

void VirtualPad::readable() {
    // One buffer a wake: a writer that never stops (a FIFO fed from
    // /dev/zero) still leaves the loop its ticks and events between reads.
    char buffer[4096];
    // One read per wake; 0 or -1 (nothing waiting on the non-blocking FIFO) leaves line_ and
    // tooLong_ as they were.
    const ssize_t got = read(fifo_, buffer, sizeof buffer);
    if (got > 0) {
        for (const char c : std::string_view(buffer, static_cast<std::size_t>(got))) {
            // A newline ends the line: a skipped one is dropped unapplied, and both the buffer and
            // the skip flag reset for the next.
            if (c == '\n') {
                if (!tooLong_) apply(line_);
                line_.clear();
                tooLong_ = false;
            } else if (tooLong_) {
                continue;
            } else if (line_.size() == kMostPadLine) {
                say("a line longer than " + std::to_string(kMostPadLine) + " bytes, refused: \"" + printable(line_) + "\"");
                line_.clear();
                tooLong_ = true;
            } else {
                line_ += c;
            }
        }
    }
}

void VirtualPad::apply(const std::string& line) {
    const SdlLibrary* sdl = pads_.sdl();
    const std::string_view text(line);
    // Only the first space splits: "press south" gives word "press" and rest "south"; "plug" gives
    // an empty rest; a second space stays in rest, so "press  south" is refused.
    const auto space = text.find(' ');
    const std::string_view word = text.substr(0, space);
    const std::string_view rest = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
    if (!sdl) {
        say("no game pads to drive: \"" + printable(line) + "\"");
        return;
    }
    // "plug" while plugged, or "unplug" with nothing plugged, falls through to the refusal below.
    if (word == "plug" && !joystick_) {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Miravolt virtual pad";
        // A failed attach leaves index negative, so joystick_ stays null and SDL's error is
        // reported.
        const int index = sdl->JoystickAttachVirtualEx(&desc);
        if (index >= 0) joystick_ = sdl->JoystickOpen(index);
        if (!joystick_) say(std::string("cannot plug: ") + sdl->GetError());
    } else if (word == "unplug" && joystick_) {
        const int index = deviceIndexOf(*sdl, joystick_);
        sdl->JoystickClose(joystick_);
        joystick_ = nullptr;
        if (index >= 0) sdl->JoystickDetachVirtual(index);
    } else if ((word == "press" || word == "release") && joystick_ && buttonNamed(rest) >= 0) {
        sdl->JoystickSetVirtualButton(joystick_, buttonNamed(rest), word == "press" ? 1 : 0);
    } else if (word == "stick" && joystick_ && !rest.empty()) {
        // Text that is not a number gives 0, the centre; the clamp keeps Sint16 range, so "stick
        // 40000" sends 32767.
        const long y = std::strtol(std::string(rest).c_str(), nullptr, 10);
        sdl->JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTY, static_cast<Sint16>(std::clamp(y, -32768L, 32767L)));
    } else {
        say("cannot do \"" + printable(line) + "\" now");
        return;
    }
    // A real pad's events wait in its device until SDL reads them.
    pads_.read();
}
