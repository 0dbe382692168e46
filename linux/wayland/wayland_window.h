// WaylandWindow: the game's xdg-shell toplevel.
//
// Implements: the window's surface as an xdg toplevel with the caption,
//   app_id "miravolt" (the desktop file's name, for its icon), a smallest
//   size of one zoom, frames drawn by the compositor where it offers them
//   (xdg-decoration), else by libdecor; every size the compositor gives it
//   taken (its own
//   size, the largest whole zoom that fits half the output, when the
//   compositor leaves the choice to it); fullscreen asked for and followed;
//   the close request; the scale to draw at: the compositor's preferred
//   fractional scale where it offers wp_fractional_scale_v1, else the largest
//   whole scale of the outputs the window is on.
// Does not: draw (SurfacePicture does) or wait (the host does). Where the
//   compositor draws no frames (GNOME's), libdecor draws them and plays the
//   toplevel's part.
#pragma once

#include <wayland-client.h>

#include <vector>

#include "linux/wayland/wayland_globals.h"

struct xdg_surface;
struct xdg_toplevel;
struct zxdg_toplevel_decoration_v1;
struct wp_fractional_scale_v1;
struct libdecor;
struct libdecor_frame;
struct libdecor_configuration;

class WaylandWindow {
public:
    // Called once by the host: makes the window and waits for its first
    // configure, so its size is known before the first picture. Not shown
    // until a picture is committed.
    WaylandWindow(WaylandGlobals& globals, bool fullscreen);
    ~WaylandWindow();
    WaylandWindow(const WaylandWindow&) = delete;
    WaylandWindow& operator=(const WaylandWindow&) = delete;

    wl_surface* surface() const { return surface_; }
    // The window's size in window (logical) pixels, and its scale in 120ths.
    int width() const { return width_; }
    int height() const { return height_; }
    int scale() const { return scale_; }
    // Whether the scale is fractional (then buffers are drawn at it and the
    // viewport sets the size), or whole (then wl_surface.set_buffer_scale).
    bool fractional() const { return fractionalScale_ != nullptr; }
    int zoom() const { return zoom_; }

    bool fullscreen() const { return fullscreen_; }
    // Called by the host for F11, Alt+Enter and Escape.
    void setFullscreen(bool on);
    bool closeRequested() const { return closeRequested_; }
    // True once when the size, the scale or the state changed since the last
    // call: the host then repaints the whole picture.
    bool takeChanged();

    // For the listeners.
    void configureToplevel(int width, int height, bool fullscreen);
    void configured();
    void close() { closeRequested_ = true; }
    void entered(wl_output* output, bool in);
    void preferredScale(int scale);

    void decoratedConfigure(libdecor_frame* frame, libdecor_configuration* configuration);

private:
    void openToplevel(bool fullscreen);
    void openDecorated(bool fullscreen);
    void followOutputs();

    WaylandGlobals& g_;
    wl_surface* surface_ = nullptr;
    xdg_surface* xdg_ = nullptr;
    xdg_toplevel* toplevel_ = nullptr;
    zxdg_toplevel_decoration_v1* frame_ = nullptr;
    // Where the compositor draws no frames: libdecor's toplevel in place of the above.
    libdecor* decor_ = nullptr;
    libdecor_frame* decorFrame_ = nullptr;
    wp_fractional_scale_v1* fractionalScale_ = nullptr;
    std::vector<wl_output*> on_;  // the outputs the window is on
    int zoom_ = 1;
    int width_ = 0;
    int height_ = 0;
    int scale_ = 120;
    bool fullscreen_ = false;
    int pendingWidth_ = 0;
    int pendingHeight_ = 0;
    bool pendingFullscreen_ = false;
    bool configured_ = false;
    bool changed_ = true;
    bool closeRequested_ = false;
};
