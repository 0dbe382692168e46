// GameWindow: Form1's window on the screen, through SDL2.
//
// Implements: SDL's video subsystem (no timer subsystem, which would turn
//   waiting into polling; the pads' subsystem is SdlPads', with SDL's
//   automatic joystick updates off so that it does not) on a driver that shows
//   a window on a screen, never SDL's dummy or offscreen ones; the centred
//   window with caption and icon, made at the largest whole zoom that fits
//   half the display (at most 15, shown_zoom.h), and presenting 94 x 72
//   canvas pixels in it at the largest whole zoom that fits the window's
//   size now, at most 15, centred on black (letterbox.h). Pictures go to the
//   screen through the display server's shared memory, where a tick zooms
//   and sends only the rectangles that changed: on X11 (x11_picture.h,
//   plain puts on a server without MIT-SHM) and on Wayland
//   (wayland_picture.h), never through OpenGL. SDL's window surface only on
//   an X11 screen whose pixels are not 32-bit 0x00RRGGBB, and SDL's
//   renderer, never waiting for vsync, when SDL_RENDER_DRIVER names one or
//   nothing else can present. On Wayland the window takes every size the
//   compositor gives it. The display watch (display_watch.h) starts with
//   the window.
// Does not: run the game, read events or decide when to present (the host
//   loop in window_host.cpp does).
#pragma once

#include <SDL2/SDL.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/letterbox.h"
#include "platform/canvas.h"
#include "platform/changed_rects.h"

// Thrown when there is no display to open a window on, or no window on it.
struct NoWindow : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class X11Picture;
class WaylandPicture;

class GameWindow {
public:
    // Called once by the host before the core's start-up (and by benches):
    // opens the window hidden. Throws NoWindow.
    GameWindow();
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // Called by the host once the start-up's picture has been presented.
    void show();
    // Called by the host when the composed picture changed: puts the
    // `changed` rectangles of `frame` on the screen (a renderer sends the
    // whole picture, as SDL's renderers present whole windows).
    void present(const Frame& frame, const ChangedRects& changed);
    // Called by the host when the window lost its pixels or changed its size
    // (shown, uncovered, resized): `frame` and the black around it.
    void repaint(const Frame& frame);
    // Called by the host on SDL_RENDER_DEVICE_RESET, when textures are lost.
    void remakeTexture();
    // Called by the host for F11, Alt+Enter and Escape, and for
    // --fullscreen before show(): the window covers the screen it is on
    // (no change of display mode), the picture letterboxed on black; back
    // in a window, it has its own size and place again.
    void setFullscreen(bool on);
    bool fullscreen() const;

    // The zoom the window was made at; a window manager may resize it since.
    int zoom() const { return zoom_; }
    // Called by benches for their figures: "X11 shared memory", "X11 plain
    // puts", "Wayland shared memory", "window surface", or the renderer's name.
    std::string presenter() const;

    // Called by the host before its loop starts: the socket of the X server
    // connection, so the loop can wait on it to the microsecond; -1 when the
    // window is not on X11 (the loop then waits through SDL).
    int displaySocket() const;

private:
    void open();
    // False when the window has no surface in the canvas's pixel format.
    bool openSurface();
    void openRenderer();
    void close();
    void send(const Frame& frame, const ChangedRects& changed, bool whole);
    void drawOnSurface(const Frame& frame, const ChangedRects& changed, bool whole);
    void render(const Frame& frame);

    SDL_Window* window_ = nullptr;
    // The display server's shared memory; SDL's surface or renderer when neither.
    std::unique_ptr<X11Picture> x11_;
    std::unique_ptr<WaylandPicture> wayland_;
    SDL_Renderer* renderer_ = nullptr;  // none while presenting on the window's surface
    SDL_Texture* texture_ = nullptr;
    // Where the picture went on the window's surface last time: when either
    // changes, the whole surface is cleared to black.
    const SDL_Surface* surface_ = nullptr;
    Letterbox placed_{};
    int zoom_ = 1;
};
