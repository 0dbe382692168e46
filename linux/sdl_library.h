// SdlLibrary: SDL2's game controller calls, loaded only when a pad needs them.
//
// Implements: libSDL2 opened with dlopen at the first call of sdlLibrary()
//   and its few calls looked up by name, so a game played from the keyboard
//   maps nothing of SDL or of the libraries it brings; SDL's headers give the
//   calls' types, never a link. A missing or unsuitable library is said in
//   one line on stderr, once, and the game plays on without pads.
// Does not: start SDL's subsystems (GamePads does) or close the library
//   (SDL is not made to be unloaded).
#pragma once

#include <SDL2/SDL.h>

struct SdlLibrary {
    decltype(&SDL_SetHint) SetHint;
    decltype(&SDL_InitSubSystem) InitSubSystem;
    decltype(&SDL_QuitSubSystem) QuitSubSystem;
    decltype(&SDL_GetError) GetError;
    decltype(&SDL_PollEvent) PollEvent;
    decltype(&SDL_GameControllerUpdate) GameControllerUpdate;
    decltype(&SDL_GameControllerOpen) GameControllerOpen;
    decltype(&SDL_GameControllerClose) GameControllerClose;
    decltype(&SDL_GameControllerGetJoystick) GameControllerGetJoystick;
    decltype(&SDL_JoystickInstanceID) JoystickInstanceID;
    decltype(&SDL_NumJoysticks) NumJoysticks;
    decltype(&SDL_JoystickGetDeviceInstanceID) JoystickGetDeviceInstanceID;
    decltype(&SDL_JoystickOpen) JoystickOpen;
    decltype(&SDL_JoystickClose) JoystickClose;
    decltype(&SDL_JoystickAttachVirtualEx) JoystickAttachVirtualEx;
    decltype(&SDL_JoystickDetachVirtual) JoystickDetachVirtual;
    decltype(&SDL_JoystickSetVirtualButton) JoystickSetVirtualButton;
    decltype(&SDL_JoystickSetVirtualAxis) JoystickSetVirtualAxis;
};

// Called by GamePads when a pad first needs SDL: the calls, or nullptr when
// the library cannot be loaded (said once on stderr).
const SdlLibrary* sdlLibrary();
