// The browser host's side in WebAssembly: Form1's handlers over the software
// canvas, called by the page's script (web/miravolt.js) one event at a time.
//
// Implements: start-up, key press and release, Timer1's ticks on the 60 ms
//   grid (platform/tick_grid.h, fed with the page's performance.now()), and
//   the composed picture, 0x00RRGGBB as the canvas makes it, recomposed
//   after every handler and reported only when it changed.
// Does not: read the clock, wait, schedule or draw on the screen; the page
//   does, with the deadline and the pixels it reads from here.
#include <array>
#include <chrono>
#include <cstdint>

#include "game/design.h"
#include "game/form1.h"
#include "platform/canvas_form.h"
#include "platform/tick_grid.h"

#define MIRAVOLT_EXPORT extern "C" __attribute__((used, visibility("default")))

namespace {

struct WebHost {
    CanvasForm form{form1Sprites()};
    GameState state;
    TickGrid grid;
    Frame composed{};
    Frame shown{};
    std::array<std::uint32_t, kIconSize * kIconSize> icon{};
};

WebHost host;

// ImageData's byte order R, G, B, A is 0xAABBGGRR in little-endian wasm memory.
constexpr std::uint32_t rgbaOf(Pixel p) { return 0xFF000000u | ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu); }

TickClock::time_point clockAt(double ms) {
    return TickClock::time_point(
        std::chrono::duration_cast<TickClock::duration>(std::chrono::duration<double, std::milli>(ms)));
}

// After every handler, as the window host does: the grid follows Timer1,
// and the page hears whether the picture changed.
int afterHandler(double now) {
    followTimer(host.grid, host.form.interval != 0, clockAt(now));
    return composeIfChanged(host.form.canvas, host.composed, host.shown) ? 1 : 0;
}

}  // namespace

// Each handler below is called by the page with performance.now() in ms and
// returns 1 when the picture changed (the page then copies miravolt_pixels),
// else 0.

// Called once, as soon as the page's script has the module.
MIRAVOLT_EXPORT int miravolt_load(double now) {
    Form_Load(host.state, host.form);
    return afterHandler(now) | 1;  // the first picture is always drawn
}

// Called for every keydown (auto-repeats too) and keyup with the game's key code.
MIRAVOLT_EXPORT int miravolt_key_down(int code, double now) {
    Form_KeyDown(host.state, host.form, code, 0);
    return afterHandler(now);
}
MIRAVOLT_EXPORT int miravolt_key_up(int code, double now) {
    Form_KeyUp(host.state, host.form, code, 0);
    return afterHandler(now);
}

// Called by the page's timer once miravolt_due() has passed.
MIRAVOLT_EXPORT int miravolt_tick(double now) {
    if (!host.grid.due) return 0;  // a timer that outlived Timer1: nothing to do
    tickFired(host.grid, clockAt(now));
    Timer1_Timer(host.state, host.form);
    return afterHandler(now);
}

// Called after every handler: when the next tick is due, in performance.now()
// ms, or -1 while Timer1 is stopped (the page then schedules nothing).
MIRAVOLT_EXPORT double miravolt_due() {
    if (!host.grid.due) return -1;
    return std::chrono::duration<double, std::milli>(host.grid.due->time_since_epoch()).count();
}

// The picture as 94 x 72 pixels of 0x00RRGGBB, valid for the page's whole life.
MIRAVOLT_EXPORT const std::uint32_t* miravolt_pixels() { return host.shown.data(); }

// The window icon as 32 x 32 RGBA pixels; called once for the page's icon.
MIRAVOLT_EXPORT const std::uint32_t* miravolt_icon() {
    const IconPicture icon = windowIcon();
    for (std::size_t i = 0; i < icon.size(); ++i) host.icon[i] = rgbaOf(toPixel(icon[i]));
    return host.icon.data();
}
