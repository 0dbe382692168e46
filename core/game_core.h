// GameCore: Form1 running, with no clock and no operating system inside.
// Every host drives one: the Linux window (linux/), the Windows window (win/),
// the page (web/), the headless driver (tools/) and the benches.
//
// Implements: the canvas engine and the game state; Form_Load, the key
//   handlers and Timer1_Timer, each followed by the picture composed anew and
//   the rectangles where it changed; Timer1's grid of deadlines; the keys
//   held down, released when the window loses the focus; the replay of every
//   game (its seed, draws and keys by tick), handed to the host at its TIME
//   OVER as a token, and a token's game played back through the same grid.
// Does not: read the clock, wait, draw on a screen or read events. Each call
//   takes the time from its host and answers what changed and when the next
//   tick is due; the host waits until then or until its next event.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "game/game_state.h"
#include "platform/canvas_form.h"
#include "platform/changed_rects.h"
#include "platform/held_keys.h"
#include "platform/replay_token.h"
#include "platform/pad_keys.h"
#include "platform/tick_grid.h"

// Timer1's period in the hosts' time.
inline constexpr std::chrono::milliseconds kTickPeriod{kTickMilliseconds};

// What a call changed, and when the host must call tick() next.
struct CoreAnswer {
    ChangedRects changed;                     // empty when the picture stayed as it was
    std::optional<TickClock::time_point> due;  // empty while Timer1 is stopped
};

// How the core finds what changed on the picture after every call
// (platform/canvas.h): the windows send the changed rectangles; the page,
// which finds its changed pixels itself, takes a plain comparison (its
// module then carries no rectangle code); the headless driver, which
// composes a picture only when a script asks for one, passes nullptr and
// saves the composing and comparing.
using PictureCompare = bool (*)(const Canvas&, Frame& scratch, Frame& shown, ChangedRects& changed);
inline constexpr PictureCompare kWholePictureCompare = composeIfChangedWhole;

class GameCore {
public:
    explicit GameCore(PictureCompare compare = composeIfChanged);
    GameCore(const GameCore&) = delete;
    GameCore& operator=(const GameCore&) = delete;

    // Called once, before the window is first shown: the title screen. Its
    // answer holds the whole picture (none without a comparison).
    CoreAnswer load(TickClock::time_point now);
    // Called for every key press (auto-repeats too) and release, with the
    // game's key code (platform/key_codes.h) and the shift mask.
    CoreAnswer keyDown(int code, int shift, TickClock::time_point now);
    CoreAnswer keyUp(int code, int shift, TickClock::time_point now);
    // Called with the presses and releases a host's pads made
    // (platform/pad_keys.h), in order, without shift: one answer for all.
    CoreAnswer keyChanges(const std::vector<PadKeyChange>& changes, TickClock::time_point now);
    // Called when the window or page loses the keyboard: every key still
    // held is released, as if the player had let go.
    CoreAnswer focusLost(TickClock::time_point now);
    // Called once the answer's due time has come (a host that wakes a little
    // early or late still calls it once): one tick, or nothing while Timer1
    // is stopped.
    CoreAnswer tick(TickClock::time_point now);

    // The picture as the last answer left it, for the host to show whole
    // (first showing, uncovered, resized); black without a comparison.
    const Frame& picture() const { return shown_; }
    std::optional<TickClock::time_point> due() const { return grid_.due; }

    // Replays. Each game of the player's own, from the Up release that
    // starts it, is recorded; at its TIME OVER tick `finished` gets its
    // token (empty when it holds more keys than a token carries).
    std::function<void(std::string_view token)> finished;
    // Plays a replay from start-up to its TIME OVER, at the game's own pace:
    // the host's loop calls tick() at the due times as ever. Meanwhile and
    // afterwards the host's keys do not reach the game: a key press goes
    // back to the title (and its release may start a game of one's own).
    CoreAnswer play(const Replay& replay, TickClock::time_point now);
    // The title screen again, as at start-up (the page after a replay).
    CoreAnswer showTitle(TickClock::time_point now);
    bool replaying() const { return playing_; }
    bool replayEnded() const { return playing_ && !grid_.due; }

    // For the headless driver and tests: the game as it stands.
    const GameState& state() const { return state_; }
    const CanvasForm& form() const { return form_; }
    CanvasForm& form() { return form_; }
    // The handlers talk to `engine` from now on, which must pass every call
    // on to form(), such as a wrapper that logs them (tools/tracing_form.h).
    void talkThrough(FormEngine& engine) { engine_ = &engine; }

private:
    CoreAnswer answer(TickClock::time_point now);
    void release(int code, int shift);
    void note(int code, bool down);
    void restart();

    PictureCompare compare_;
    CanvasForm form_;
    FormEngine* engine_ = &form_;
    GameState state_;
    TickGrid grid_{kTickPeriod, {}};
    HeldKeys held_;
    Frame shown_{};
    Frame scratch_{};

    std::uint32_t gameTicks_ = 0;  // ticks since the game's Up release
    bool recording_ = false;       // from an Up release to TIME OVER
    bool overflow_ = false;        // more keys than a token carries
    Replay record_;
    bool playing_ = false;  // from play() to the next key press or showTitle()
    Replay playback_;
    std::size_t nextKey_ = 0;
};
