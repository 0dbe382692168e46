// SdlLibrary: SDL2's game controller calls, loaded when needed (see sdl_library.h).
#include "linux/sdl_library.h"

#include <dlfcn.h>

#include <cstdio>
#include <string>

namespace {

// Debian's libsdl2-2.0-0 (the package recommends it).
constexpr const char* kLibraryName = "libSDL2-2.0.so.0";

// Stores dlsym's answer, cast to the field's own function pointer type, in call and tells whether
// the name was found.
template <typename Call>
bool find(void* library, const char* name, Call& call) {
    call = reinterpret_cast<Call>(dlsym(library, name));
    return call != nullptr;
}

// The table is static so the pointer handed back outlives this call. RTLD_NOW resolves every
// symbol while loading, so an unusable library fails here rather than at a pad's first event.
const SdlLibrary* load() {
    static SdlLibrary calls{};
    void* library = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "%s: no game pads: %s\n", program_invocation_short_name, dlerror());
        return nullptr;
    }
    // The && chain stops at the first name not found. A single missing call then makes the whole
    // table refused, so a partly filled table is never returned.
    const bool found =
        find(library, "SDL_SetHint", calls.SetHint) && find(library, "SDL_InitSubSystem", calls.InitSubSystem) &&
        find(library, "SDL_QuitSubSystem", calls.QuitSubSystem) && find(library, "SDL_GetError", calls.GetError) &&
        find(library, "SDL_PollEvent", calls.PollEvent) &&
        find(library, "SDL_GameControllerUpdate", calls.GameControllerUpdate) &&
        find(library, "SDL_GameControllerOpen", calls.GameControllerOpen) &&
        find(library, "SDL_GameControllerClose", calls.GameControllerClose) &&
        find(library, "SDL_GameControllerGetJoystick", calls.GameControllerGetJoystick) &&
        find(library, "SDL_JoystickInstanceID", calls.JoystickInstanceID) &&
        find(library, "SDL_NumJoysticks", calls.NumJoysticks) &&
        find(library, "SDL_JoystickGetDeviceInstanceID", calls.JoystickGetDeviceInstanceID) &&
        find(library, "SDL_JoystickOpen", calls.JoystickOpen) && find(library, "SDL_JoystickClose", calls.JoystickClose) &&
        find(library, "SDL_JoystickAttachVirtualEx", calls.JoystickAttachVirtualEx) &&
        find(library, "SDL_JoystickDetachVirtual", calls.JoystickDetachVirtual) &&
        find(library, "SDL_JoystickSetVirtualButton", calls.JoystickSetVirtualButton) &&
        find(library, "SDL_JoystickSetVirtualAxis", calls.JoystickSetVirtualAxis);
    if (!found) {
        std::fprintf(stderr, "%s: no game pads: %s is older than SDL 2.24\n", program_invocation_short_name,
                     kLibraryName);
        return nullptr;
    }
    return &calls;
}

}  // namespace

// The function-local static runs load only on the first call, so the stderr line appears at most
// once. Later calls get the same table, or nullptr, without trying to load again.
const SdlLibrary* sdlLibrary() {
    static const SdlLibrary* const calls = load();
    return calls;
}
