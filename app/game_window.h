// GameWindow: Form1's window on the screen, through SDL2.
//
// Implements: SDL's video subsystem (only it: no timer or joystick
//   subsystem, which would turn waiting into polling), the fixed-size centred
//   window with caption and icon, zoomed to the largest whole size that fits
//   half the display, and a renderer that copies 94 x 72 canvas pixels to the
//   whole window without blur.
// Does not: run the game, read events or decide when to present (the host
//   loop in window_host.cpp does).
#pragma once

#include <SDL2/SDL.h>

#include <stdexcept>

#include "platform/canvas.h"

// Thrown when there is no display to open a window on.
struct NoWindow : std::runtime_error {
    explicit NoWindow(const std::string& reason) : std::runtime_error("cannot open a window: " + reason) {}
};

class GameWindow {
public:
    // Called once by the host before Form_Load (and by benches before
    // runTicks): opens the window hidden. Throws NoWindow.
    GameWindow();
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // Called by the host once Form_Load's picture has been presented.
    void show();
    // Called by the host when the composed picture changed, or the window
    // needs repainting: puts `frame` on the screen.
    void present(const Frame& frame);
    // Called by the host on SDL_RENDER_DEVICE_RESET, when textures are lost.
    void remakeTexture();

    int zoom() const { return zoom_; }

    // Called by the host before its loop starts: the socket of the X server
    // connection, so the loop can wait on it to the microsecond; -1 when the
    // window is not on X11 (the loop then waits through SDL).
    int displaySocket() const;

private:
    void open();
    void close();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int zoom_ = 1;
};
