// GamePads: game pads in the Linux hosts (see game_pads.h).
#include "linux/game_pads.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/input.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <utility>
#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "linux/sdl_library.h"

namespace {

constexpr const char* kInputFolder = "/dev/input";
// SDL may learn of a new device this long after the watch does.
constexpr std::chrono::seconds kArrivalReadings{1};

// Only these four buttons reach the game; the left stick is read separately in handle().
std::optional<PadInput> inputOf(Uint8 button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadInput::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadInput::DpadDown;
    case SDL_CONTROLLER_BUTTON_A: return PadInput::South;
    case SDL_CONTROLLER_BUTTON_START: return PadInput::Start;
    default: return std::nullopt;
    }
}

// A joystick node, or an event node with a pad's or a joystick's buttons.
bool looksLikePad(std::string_view name) {
    // A js node counts without being opened; an event node is opened and its key bits are read.
    if (name.starts_with("js")) return true;
    if (!name.starts_with("event")) return false;
    const std::string path = std::string(kInputFolder) + "/" + std::string(name);
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    // One bit per key code: has(code) reads byte code/8, bit code%8, so code 17 is byte 2, bit 1.
    std::array<unsigned char, KEY_MAX / 8 + 1> keys{};
    // A node that cannot be opened or read, such as one still waiting for its permissions, counts
    // as no pad; the IN_ATTRIB watch gives it another look.
    const bool read = ioctl(fd, EVIOCGBIT(EV_KEY, sizeof keys), keys.data()) >= 0;
    close(fd);
    const auto has = [&keys](int code) { return (keys[static_cast<std::size_t>(code / 8)] >> (code % 8)) & 1; };
    return read && (has(BTN_GAMEPAD) || has(BTN_JOYSTICK));
}

// False when the folder cannot be opened; otherwise every entry is checked.
bool padPluggedNow() {
    DIR* folder = opendir(kInputFolder);
    if (!folder) return false;
    bool found = false;
    while (const dirent* entry = readdir(folder))
        if (looksLikePad(entry->d_name)) found = true;
    closedir(folder);
    return found;
}

}  // namespace

// Without the watch, watch_ stays -1 and only a pad present now starts SDL.
GamePads::GamePads() {
    watch_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // Created, and given its permissions a moment later by udev.
    if (watch_ >= 0 && inotify_add_watch(watch_, kInputFolder, IN_CREATE | IN_ATTRIB) < 0) {
        close(watch_);
        watch_ = -1;
    }
    if (padPluggedNow()) start();
}

GamePads::~GamePads() {
    if (watch_ >= 0) close(watch_);
    // SDL's controllers never started, so there is nothing to close.
    if (!started_) return;
    for (_SDL_GameController* pad : open_) sdl_->GameControllerClose(pad);
    sdl_->QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Repeatable: a failed load leaves sdl_ null and is tried again at the next call, and so is a
// failed InitSubSystem.
bool GamePads::start() {
    if (started_) return true;
    if (!sdl_) sdl_ = sdlLibrary();
    if (!sdl_) return false;
    // The host reads the pads itself: SDL's own updates would wake it.
    sdl_->SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
    // South is Down on every pad, whatever letter is printed on it.
    sdl_->SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
    // The host reads the closing signals itself (linux/stop_signals.h).
    sdl_->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // InitSubSystem returns 0 on success.
    started_ = sdl_->InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    return started_;
}

void GamePads::noticed(TickClock::time_point now) {
    // Aligned so each event can be read in place from the buffer.
    alignas(inotify_event) char buffer[4096];
    bool pad = false;
    // Reads until the nonblocking descriptor is empty, so one wake takes every queued event.
    for (ssize_t got; (got = ::read(watch_, buffer, sizeof buffer)) > 0;) {
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->len > 0 && looksLikePad(event->name)) pad = true;
            // Each record is the fixed header plus len bytes of name.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    if (!pad) return;
    // arrived_ starts the one-second window in which wanted() keeps the host reading even with no
    // pad open yet.
    arrived_ = now;
    start();
}

bool GamePads::wanted(TickClock::time_point now) const {
    // Example: a device arriving at 10.0 s with no pad open keeps this true until 11.0 s.
    return started_ && (!open_.empty() || now - arrived_ < kArrivalReadings);
}

void GamePads::read() {
    if (!started_) return;
    // With SDL's automatic updates turned off in start(), this update is what brings in button and
    // device events.
    sdl_->GameControllerUpdate();
    SDL_Event event;
    while (sdl_->PollEvent(&event) == 1) handle(event);
}

// Hands over the list and leaves changes_ empty for the next batch.
std::vector<PadKeyChange> GamePads::take() { return std::exchange(changes_, {}); }

void GamePads::handle(const SDL_Event& e) {
    const auto one = [this](const std::optional<PadKeyChange>& c) {
        if (c) changes_.push_back(*c);
    };
    const auto many = [this](const std::vector<PadKeyChange>& cs) { changes_.insert(changes_.end(), cs.begin(), cs.end()); };
    // Maps an open controller to the instance id that removal events carry.
    const auto idOf = [this](_SDL_GameController* pad) {
        return sdl_->JoystickInstanceID(sdl_->GameControllerGetJoystick(pad));
    };
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
        // A pad SDL cannot open (gone again already) is simply not played with.
        if (_SDL_GameController* pad = sdl_->GameControllerOpen(e.cdevice.which)) {
            // A second open of a pad already listed is closed again, so SDL's count for it stays
            // at one.
            if (std::find(open_.begin(), open_.end(), pad) == open_.end()) open_.push_back(pad);
            else sdl_->GameControllerClose(pad);  // opened twice: SDL counts it
        }
        break;
    case SDL_CONTROLLERDEVICEREMOVED: {
        // What the pad held becomes releases first, before the pad is closed.
        many(keys_.unplug(e.cdevice.which));
        const auto it = std::find_if(open_.begin(), open_.end(),
                                     [&](_SDL_GameController* pad) { return idOf(pad) == e.cdevice.which; });
        if (it != open_.end()) {
            sdl_->GameControllerClose(*it);
            open_.erase(it);
        }
        break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
        // Buttons that inputOf does not know are dropped.
        if (const auto input = inputOf(e.cbutton.button)) one(keys_.press(e.cbutton.which, *input));
        break;
    case SDL_CONTROLLERBUTTONUP:
        if (const auto input = inputOf(e.cbutton.button)) one(keys_.release(e.cbutton.which, *input));
        break;
    case SDL_CONTROLLERAXISMOTION:
        // Only the left stick's vertical axis is read; PadKeys turns its value into key changes.
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) many(keys_.stick(e.caxis.which, e.caxis.value));
        break;
    default: break;
    }
}
