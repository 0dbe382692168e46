// The browser host's side in WebAssembly: the core (core/game_core.h),
// called by the page's script (web/miravolt.js) one event at a time.
//
// Implements: start-up, key press and release, the page losing the focus,
//   and Timer1's ticks, each with the page's performance.now() as the time;
//   the picture as the core composed it, 0x00RRGGBB, and whether it changed.
// Does not: read the clock, wait, schedule or draw on the screen; the page
//   does, with the deadline and the pixels it reads from here.
#include <array>
#include <chrono>
#include <cstdint>

#include "core/game_core.h"
#include "game/design.h"
#include "platform/pad_keys.h"

#define MIRAVOLT_EXPORT extern "C" __attribute__((used, visibility("default")))

namespace {

// The page paints only the runs of pixels that differ from what it shows,
// so a plain comparison is all it needs from the core.
GameCore core(kWholePictureCompare);
PadKeys pads;
std::array<std::uint32_t, kIconSize * kIconSize> icon{};

// ImageData's byte order R, G, B, A is 0xAABBGGRR in little-endian wasm memory.
constexpr std::uint32_t rgbaOf(Pixel p) { return 0xFF000000u | ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu); }

TickClock::time_point clockAt(double ms) {
    return TickClock::time_point(
        std::chrono::duration_cast<TickClock::duration>(std::chrono::duration<double, std::milli>(ms)));
}

// The page repaints its picture only when this says so.
int changed(const CoreAnswer& answer) { return answer.changed.empty() ? 0 : 1; }

}  // namespace

// Each call below takes performance.now() in ms and returns 1 when the
// picture changed (the page then copies miravolt_pixels), else 0.

// Called once, as soon as the page's script has the module.
MIRAVOLT_EXPORT int miravolt_load(double now) { return changed(core.load(clockAt(now))); }

// Called for every keydown (auto-repeats too) and keyup with the game's key code.
MIRAVOLT_EXPORT int miravolt_key_down(int code, double now) { return changed(core.keyDown(code, 0, clockAt(now))); }
MIRAVOLT_EXPORT int miravolt_key_up(int code, double now) { return changed(core.keyUp(code, 0, clockAt(now))); }

// Called when the page loses the focus: the keys still held are released,
// the pads' too.
MIRAVOLT_EXPORT int miravolt_focus_lost(double now) {
    pads.forget();
    return changed(core.focusLost(clockAt(now)));
}

// Called each time the page reads game pad `pad` (the Gamepad API's index)
// while it is connected: `buttons` has bit 0 for the D-pad's up, 1 its down,
// 2 the south button, 3 Start; `stickY` is the left stick's axis, -32768
// up to 32767 down.
MIRAVOLT_EXPORT int miravolt_pad(int pad, int buttons, int stickY, double now) {
    const PadState state{std::bitset<kPadInputs>(static_cast<unsigned>(buttons) & 15u), stickY};
    return changed(core.keyChanges(pads.follow(pad, state), clockAt(now)));
}

// Called when game pad `pad` is disconnected: what it held is released.
MIRAVOLT_EXPORT int miravolt_pad_gone(int pad, double now) { return changed(core.keyChanges(pads.unplug(pad), clockAt(now))); }

// Called by the page's timer once miravolt_due() has passed.
MIRAVOLT_EXPORT int miravolt_tick(double now) { return changed(core.tick(clockAt(now))); }

// Called after every call above: when the next tick is due, in
// performance.now() ms, or -1 while Timer1 is stopped (the page then
// schedules nothing).
MIRAVOLT_EXPORT double miravolt_due() {
    const auto due = core.due();
    if (!due) return -1;
    return std::chrono::duration<double, std::milli>(due->time_since_epoch()).count();
}

// The game's two key codes (platform/key_codes.h), for the page's key table.
MIRAVOLT_EXPORT int miravolt_key_up_code() { return kKeyUp; }
MIRAVOLT_EXPORT int miravolt_key_down_code() { return kKeyDown; }

// How often the waiting screens read a connected pad, in ms (platform/pad_keys.h).
MIRAVOLT_EXPORT int miravolt_pad_read_ms() { return static_cast<int>(kPadReadPeriod.count()); }

// The picture as 94 x 72 pixels of 0x00RRGGBB, valid for the page's whole life.
MIRAVOLT_EXPORT const std::uint32_t* miravolt_pixels() { return core.picture().data(); }

// The window icon as 32 x 32 RGBA pixels; called once for the page's icon.
MIRAVOLT_EXPORT const std::uint32_t* miravolt_icon() {
    const IconPicture picture = windowIcon();
    for (std::size_t i = 0; i < picture.size(); ++i) icon[i] = rgbaOf(toPixel(picture[i]));
    return icon.data();
}
