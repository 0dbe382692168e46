// SdlPads: game pads in the Linux window (see sdl_pads.h).
#include "linux/sdl_pads.h"

#include <algorithm>
#include <optional>

namespace {

std::optional<PadInput> inputOf(Uint8 button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadInput::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadInput::DpadDown;
    case SDL_CONTROLLER_BUTTON_A: return PadInput::South;
    case SDL_CONTROLLER_BUTTON_START: return PadInput::Start;
    default: return std::nullopt;
    }
}

SDL_JoystickID idOf(SDL_GameController* pad) { return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)); }

}  // namespace

SdlPads::SdlPads() {
    // The host reads the pads itself: with SDL's own updates, its wait
    // would poll every millisecond while a pad is plugged in.
    SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
    // South is Down on every pad, whatever letter is printed on it.
    SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
    started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

SdlPads::~SdlPads() {
    for (SDL_GameController* pad : open_) SDL_GameControllerClose(pad);
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlPads::read() {
    if (started_) SDL_GameControllerUpdate();
}

std::vector<PadKeyChange> SdlPads::handle(const SDL_Event& e) {
    std::vector<PadKeyChange> changes;
    const auto one = [&changes](const std::optional<PadKeyChange>& c) {
        if (c) changes.push_back(*c);
    };
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
        // A pad SDL cannot open (gone again already) is simply not played with.
        if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
            if (std::find(open_.begin(), open_.end(), pad) == open_.end()) open_.push_back(pad);
            else SDL_GameControllerClose(pad);  // opened twice: SDL counts it
        }
        break;
    case SDL_CONTROLLERDEVICEREMOVED: {
        changes = keys_.unplug(e.cdevice.which);
        const auto it = std::find_if(open_.begin(), open_.end(),
                                     [&e](SDL_GameController* pad) { return idOf(pad) == e.cdevice.which; });
        if (it != open_.end()) {
            SDL_GameControllerClose(*it);
            open_.erase(it);
        }
        break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
        if (const auto input = inputOf(e.cbutton.button)) one(keys_.press(e.cbutton.which, *input));
        break;
    case SDL_CONTROLLERBUTTONUP:
        if (const auto input = inputOf(e.cbutton.button)) one(keys_.release(e.cbutton.which, *input));
        break;
    case SDL_CONTROLLERAXISMOTION:
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) changes = keys_.stick(e.caxis.which, e.caxis.value);
        break;
    default: break;
    }
    return changes;
}
