// The browser host's side in WebAssembly: the core (core/game_core.h),
// called by the page's script (web/miravolt.js) one event at a time.
//
// Implements: start-up, key press and release, the page losing the focus,
//   and Timer1's ticks, each with the page's performance.now() as the time;
//   the picture as the core composed it, 0x00RRGGBB, and whether it changed;
//   the token of each finished game, and a token's game played back.
// Does not: read the clock, wait, schedule or draw on the screen; the page
//   does, with the deadline and the pixels it reads from here.
#include <array>
#include <chrono>
#include <cstdint>
#include <string>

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

// Replays: the text the page writes a token into, and the token of the
// last finished game (NUL-terminated for the page), with whether the page
// has had it yet.
std::string tokenIn;
std::string finishedToken;
bool tokenNew = false;
std::string faultLine;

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
MIRAVOLT_EXPORT int miravolt_load(double now) {
    core.finished = [](std::string_view token) {
        finishedToken = token;
        tokenNew = true;
    };
    return changed(core.load(clockAt(now)));
}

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

// ---- replays

// Called after a tick: the length of the token of a game that has just
// reached TIME OVER, once (its text at miravolt_token()), else 0; -1 for a
// game whose keys did not fit in a token.
MIRAVOLT_EXPORT int miravolt_finished() {
    if (!tokenNew) return 0;
    tokenNew = false;
    return finishedToken.empty() ? -1 : static_cast<int>(finishedToken.size());
}
MIRAVOLT_EXPORT const char* miravolt_token() { return finishedToken.c_str(); }

// Called by the page before miravolt_replay: room for `length` bytes of a
// token (the page writes at most kMaxTokenChars + 1, so that a longer one
// is still found too long).
MIRAVOLT_EXPORT char* miravolt_token_room(int length) {
    tokenIn.assign(static_cast<std::size_t>(length < 0 ? 0 : length), '\0');
    return tokenIn.data();
}

// Plays the token in the room back from start-up, at the game's pace. The
// score it ends with, found by playing it once through first (about a
// millisecond); or -1 for a bad token, with the line that says why at
// miravolt_fault().
MIRAVOLT_EXPORT int miravolt_replay(double now) {
    DecodedToken token = decodeReplay(tokenIn);
    if (!token.replay) {
        faultLine = tokenFaultLine(token);
        return -1;
    }
    TickClock::time_point clock = clockAt(now);
    core.play(*token.replay, clock);
    while (core.due()) core.tick(clock = *core.due());
    const int score = core.state().score;
    core.play(*token.replay, clockAt(now));
    return score;
}
MIRAVOLT_EXPORT const char* miravolt_fault() { return faultLine.c_str(); }

// 0 with no replay, 1 while one plays, 2 once it has reached its end.
MIRAVOLT_EXPORT int miravolt_replaying() { return core.replayEnded() ? 2 : core.replaying() ? 1 : 0; }

// Back to the title screen, as at start-up: after a replay's end.
MIRAVOLT_EXPORT int miravolt_show_title(double now) { return changed(core.showTitle(clockAt(now))); }
