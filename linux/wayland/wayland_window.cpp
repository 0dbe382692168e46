// WaylandWindow (see wayland_window.h).
#include "linux/wayland/wayland_window.h"

#include <libdecor.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "linux/wayland/shown_zoom.h"
#include "fractional-scale-v1-client-protocol.h"
#include "game/design.h"
#include "linux/wayland/scaled_place.h"
#include "platform/zoom.h"
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace {

WaylandWindow& of(void* data) { return *static_cast<WaylandWindow*>(data); }

// Only records the size and state; they take effect at the xdg_surface configure that follows, in
// configured(). A width or height of 0 leaves the size to the window.
void onToplevelConfigure(void* data, xdg_toplevel*, int32_t width, int32_t height, wl_array* states) {
    bool fullscreen = false;
    const auto* state = static_cast<const uint32_t*>(states->data);
    // The states arrive as an array of uint32_t values, so their count is the byte size over four:
    // 8 bytes hold 2 states.
    for (std::size_t i = 0; i < states->size / sizeof(uint32_t); ++i)
        if (state[i] == XDG_TOPLEVEL_STATE_FULLSCREEN) fullscreen = true;
    of(data).configureToplevel(width, height, fullscreen);
}
void onClose(void* data, xdg_toplevel*) { of(data).close(); }
// Bounds and capabilities are ignored, but libwayland aborts on an event whose listener slot is
// null, so each slot gets a function.
void onBounds(void*, xdg_toplevel*, int32_t, int32_t) {}
void onCapabilities(void*, xdg_toplevel*, wl_array*) {}
const xdg_toplevel_listener kToplevel = {onToplevelConfigure, onClose, onBounds, onCapabilities};

// The ack comes first, so the commit that configured() asks for answers this serial.
void onConfigure(void* data, xdg_surface* surface, uint32_t serial) {
    xdg_surface_ack_configure(surface, serial);
    of(data).configured();
}
const xdg_surface_listener kSurface = {onConfigure};

void onEnter(void* data, wl_surface*, wl_output* output) { of(data).entered(output, true); }
void onLeave(void* data, wl_surface*, wl_output* output) { of(data).entered(output, false); }
const wl_surface_listener kOutputs = {onEnter, onLeave};

// The compositor's scale is in 120ths, the unit scale_ keeps: a scale of 1.5 arrives as 180.
void onPreferredScale(void* data, wp_fractional_scale_v1*, uint32_t scale) {
    of(data).preferredScale(static_cast<int>(scale));
}
const wp_fractional_scale_v1_listener kScale = {onPreferredScale};

// libdecor's frame.
void onDecoratedConfigure(libdecor_frame* frame, libdecor_configuration* configuration, void* data) {
    of(data).decoratedConfigure(frame, configuration);
}
void onDecoratedClose(libdecor_frame*, void* data) { of(data).close(); }
// The frame's parts are synchronized children of the window's surface.
void onDecoratedCommit(libdecor_frame*, void* data) { wl_surface_commit(of(data).surface()); }
void onDismissPopup(libdecor_frame*, const char*, void*) {}
libdecor_frame_interface kDecorated = {onDecoratedConfigure, onDecoratedClose, onDecoratedCommit, onDismissPopup,
                                       nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                       nullptr, nullptr};

// The error callback has no window to reach, so it leaves the message here; the constructor's wait
// loop checks it and throws instead of waiting forever for a configure that will not come.
std::string decorError;
void onDecorError(libdecor*, libdecor_error, const char* message) { decorError = message ? message : "?"; }
libdecor_interface kDecor = {onDecorError, nullptr, nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr, nullptr, nullptr, nullptr};

// The size of the output the window will most likely open on, in window
// pixels: the first one.
void outputSize(const WaylandGlobals& g, int& width, int& height, int& scale) {
    // With no output known the size stays 0 and the scale 1, so the constructor keeps zoom 1.
    width = height = 0;
    scale = 1;
    if (g.outputs.empty()) return;
    const WaylandOutput& o = *g.outputs.front();
    scale = std::max(o.scale, 1);
    // The logical size is taken when known, otherwise the mode divided by the scale: a 2560-pixel
    // mode at scale 2 gives 1280.
    width = o.logicalWidth > 0 ? o.logicalWidth : o.modeWidth / scale;
    height = o.logicalHeight > 0 ? o.logicalHeight : o.modeHeight / scale;
}

}  // namespace

WaylandWindow::WaylandWindow(WaylandGlobals& g, bool fullscreen) : g_(g) {
    int outputWidth = 0;
    int outputHeight = 0;
    int outputScale = 1;
    outputSize(g, outputWidth, outputHeight, outputScale);
    // Without a known output size, zoom_ stays 1.
    if (outputWidth > 0 && outputHeight > 0) zoom_ = std::min(zoomFor(outputWidth, outputHeight), kMostShownZoom);
    width_ = kSurfaceWidth * zoom_;
    height_ = kSurfaceHeight * zoom_;
    // This puts the whole output scale in the same units as preferredScale, so followOutputs and
    // preferredScale can compare against it.
    scale_ = outputScale * kWholeScale;

    surface_ = wl_compositor_create_surface(g.compositor);
    wl_surface_add_listener(surface_, &kOutputs, this);
    // When the compositor offers fractional scaling, its preferred scale replaces following the
    // outputs in entered().
    if (g.fractional) {
        fractionalScale_ = wp_fractional_scale_manager_v1_get_fractional_scale(g.fractional, surface_);
        wp_fractional_scale_v1_add_listener(fractionalScale_, &kScale, this);
    }
    // Server-side frames where the decoration manager was bound; otherwise libdecor makes and
    // draws the toplevel.
    if (g.decorations) openToplevel(fullscreen);
    else openDecorated(fullscreen);
    // Waits for the first configure so the size is known before the first picture; a failed
    // dispatch means the connection is gone.
    while (!configured_) {
        if (!decorError.empty()) throw std::runtime_error("cannot open a window: " + decorError);
        if (wl_display_dispatch(g.display) < 0) throwLost(g.display);
    }
}

void WaylandWindow::openToplevel(bool fullscreen) {
    xdg_ = xdg_wm_base_get_xdg_surface(g_.shell, surface_);
    xdg_surface_add_listener(xdg_, &kSurface, this);
    toplevel_ = xdg_surface_get_toplevel(xdg_);
    xdg_toplevel_add_listener(toplevel_, &kToplevel, this);
    const std::string caption(kCaption);
    xdg_toplevel_set_title(toplevel_, caption.c_str());
    xdg_toplevel_set_app_id(toplevel_, "miravolt");
    xdg_toplevel_set_min_size(toplevel_, kSurfaceWidth, kSurfaceHeight);
    // This only asks for server-side frames; no listener follows the compositor's answer.
    frame_ = zxdg_decoration_manager_v1_get_toplevel_decoration(g_.decorations, toplevel_);
    zxdg_toplevel_decoration_v1_set_mode(frame_, ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
    if (fullscreen) xdg_toplevel_set_fullscreen(toplevel_, nullptr);
    // xdg-shell requires this first commit to carry no buffer; the compositor answers it with the
    // first configure.
    wl_surface_commit(surface_);
}

void WaylandWindow::openDecorated(bool fullscreen) {
    decor_ = libdecor_new(g_.display, &kDecor);
    if (!decor_) throw std::runtime_error("cannot open a window: libdecor did not start");
    decorFrame_ = libdecor_decorate(decor_, surface_, &kDecorated, this);
    if (!decorFrame_) throw std::runtime_error("cannot open a window: libdecor made no frame");
    const std::string caption(kCaption);
    libdecor_frame_set_title(decorFrame_, caption.c_str());
    libdecor_frame_set_app_id(decorFrame_, "miravolt");
    libdecor_frame_set_min_content_size(decorFrame_, kSurfaceWidth, kSurfaceHeight);
    if (fullscreen) libdecor_frame_set_fullscreen(decorFrame_, nullptr);
    // Mapping makes libdecor commit the surface, which brings the first configure.
    libdecor_frame_map(decorFrame_);
}

void WaylandWindow::decoratedConfigure(libdecor_frame* frame, libdecor_configuration* c) {
    int width = 0;
    int height = 0;
    // A configuration may carry no size; 0 then means the window's own size, as in configured().
    if (!libdecor_configuration_get_content_size(c, frame, &width, &height)) width = height = 0;
    libdecor_window_state state = LIBDECOR_WINDOW_STATE_NONE;
    libdecor_configuration_get_window_state(c, &state);
    configureToplevel(width, height, (state & LIBDECOR_WINDOW_STATE_FULLSCREEN) != 0);
    // The frame is drawn around the size the window takes.
    libdecor_state* taken = libdecor_state_new(pendingWidth_ > 0 ? pendingWidth_ : kSurfaceWidth * zoom_,
                                                pendingHeight_ > 0 ? pendingHeight_ : kSurfaceHeight * zoom_);
    // Committing with the configuration acknowledges it.
    libdecor_frame_commit(frame, taken, c);
    libdecor_state_free(taken);
    // libdecor sends no separate surface configure, so the pending values are taken here.
    configured();
}

// Children go before their parents: the frame before libdecor, the decoration and toplevel before
// the xdg surface, all before the surface itself.
WaylandWindow::~WaylandWindow() {
    if (decorFrame_) libdecor_frame_unref(decorFrame_);
    if (decor_) libdecor_unref(decor_);
    if (frame_) zxdg_toplevel_decoration_v1_destroy(frame_);
    if (toplevel_) xdg_toplevel_destroy(toplevel_);
    if (xdg_) xdg_surface_destroy(xdg_);
    if (fractionalScale_) wp_fractional_scale_v1_destroy(fractionalScale_);
    if (surface_) wl_surface_destroy(surface_);
}

// Nothing changes yet: a later configure before the surface's one overwrites these, and
// configured() takes the last.
void WaylandWindow::configureToplevel(int width, int height, bool fullscreen) {
    pendingWidth_ = width;
    pendingHeight_ = height;
    pendingFullscreen_ = fullscreen;
}

void WaylandWindow::configured() {
    // No size: the window's own.
    const int width = pendingWidth_ > 0 ? pendingWidth_ : kSurfaceWidth * zoom_;
    const int height = pendingHeight_ > 0 ? pendingHeight_ : kSurfaceHeight * zoom_;
    width_ = width;
    height_ = height;
    fullscreen_ = pendingFullscreen_;
    configured_ = true;
    // Every configure is answered with a commit, which the compositor may
    // be waiting for, even when nothing changed.
    changed_ = true;
}

// The request goes to whichever toplevel was made; fullscreen_ itself changes only when the
// compositor's configure comes back.
void WaylandWindow::setFullscreen(bool on) {
    if (decorFrame_) {
        if (on) libdecor_frame_set_fullscreen(decorFrame_, nullptr);
        else libdecor_frame_unset_fullscreen(decorFrame_);
        return;
    }
    if (on) xdg_toplevel_set_fullscreen(toplevel_, nullptr);
    else xdg_toplevel_unset_fullscreen(toplevel_);
}

bool WaylandWindow::takeChanged() {
    // Reading the flag clears it, so each change triggers one repaint.
    const bool was = changed_;
    changed_ = false;
    return was;
}

void WaylandWindow::entered(wl_output* output, bool in) {
    // Erasing first keeps a repeated enter from listing an output twice, and a leave then removes
    // it.
    std::erase(on_, output);
    if (in) on_.push_back(output);
    // Under fractional scaling the compositor's preferred scale decides, so output changes are
    // only recorded.
    if (!fractional()) followOutputs();
}

void WaylandWindow::followOutputs() {
    int most = 0;
    for (wl_output* o : on_)
        if (const WaylandOutput* known = g_.find(o)) most = std::max(most, known->scale);
    if (most == 0) return;  // on no output: as it was
    if (most * kWholeScale == scale_) return;
    scale_ = most * kWholeScale;
    changed_ = true;
}

void WaylandWindow::preferredScale(int scale) {
    // A zero scale is ignored, and an unchanged one sets no repaint.
    if (scale <= 0 || scale == scale_) return;
    scale_ = scale;
    changed_ = true;
}
