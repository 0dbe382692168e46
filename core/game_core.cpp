// GameCore: Form1 running (see game_core.h).
#include "core/game_core.h"

#include "game/design.h"
#include "game/form1.h"
#include "platform/key_codes.h"

namespace {
// Keys one game may record: a press and a release in every tick, twice
// over. Kept from the start, so recording never allocates during a game
// (the page's memory is fixed).
constexpr std::size_t kMaxRecordedKeys = 4096;
}  // namespace

GameCore::GameCore(PictureCompare compare) : compare_(compare), form_(form1Sprites()) {
    record_.keys.reserve(kMaxRecordedKeys);
}

// After every handler: the grid follows Timer1, and the picture is composed
// again. Most key presses and many ticks change nothing on it.
CoreAnswer GameCore::answer(TickClock::time_point now) {
    followTimer(grid_, form_.interval != 0, now);
    CoreAnswer a;
    if (compare_) compare_(form_.canvas, scratch_, shown_, a.changed);
    a.due = grid_.due;
    return a;
}

CoreAnswer GameCore::load(TickClock::time_point now) {
    Form_Load(state_, *engine_);
    CoreAnswer a = answer(now);
    // The first picture is shown whole, black or not.
    if (compare_) a.changed = ChangedRects::wholePicture();
    return a;
}

// A key as the game gets it, kept in the game's replay. A press repeated
// with nothing between (the key's auto-repeat) changes nothing and is kept
// once, so a held key costs a token one key per tick at most.
void GameCore::note(int code, bool down) {
    if (!recording_) return;
    const ReplayKey key{gameTicks_, code, down};
    if (down && !record_.keys.empty() && record_.keys.back() == key) return;
    if (record_.keys.size() < kMaxRecordedKeys) record_.keys.push_back(key);
    else overflow_ = true;
}

void GameCore::release(int code, int shift) {
    note(code, false);
    const std::uint64_t drawsBefore = form_.random.draws();
    Form_KeyUp(state_, *engine_, code, shift);
    // The Up release starts a game, and its replay.
    if (code == kKeyUp) {
        record_.seed = form_.random.seedValue();
        record_.drawsBefore = drawsBefore;
        record_.keys.clear();
        recording_ = true;
        overflow_ = false;
        gameTicks_ = 0;
    }
}

CoreAnswer GameCore::keyDown(int code, int shift, TickClock::time_point now) {
    if (playing_) return showTitle(now);
    held_.press(code);
    note(code, true);
    Form_KeyDown(state_, *engine_, code, shift);
    return answer(now);
}

CoreAnswer GameCore::keyUp(int code, int shift, TickClock::time_point now) {
    if (playing_) return answer(now);
    held_.release(code);
    release(code, shift);
    return answer(now);
}

CoreAnswer GameCore::keyChanges(const std::vector<PadKeyChange>& changes, TickClock::time_point now) {
    CoreAnswer all{{}, grid_.due};
    for (const PadKeyChange& c : changes) {
        const CoreAnswer a = c.down ? keyDown(c.code, 0, now) : keyUp(c.code, 0, now);
        all.due = a.due;
        // The rectangles of every change, so the host sends the last picture
        // everywhere it changed; the whole picture when they are too many.
        if (all.changed.count + a.changed.count > kMaxChangedRects) {
            all.changed = ChangedRects::wholePicture();
            continue;
        }
        for (const PictureRect& r : a.changed) all.changed.rects[all.changed.count++] = r;
    }
    return all;
}

CoreAnswer GameCore::focusLost(TickClock::time_point now) {
    // Released elsewhere, these keys would never come back up here, and a
    // ball would charge on with nobody holding Down.
    for (const int code : held_.releaseAll()) release(code, 0);
    return answer(now);
}

CoreAnswer GameCore::tick(TickClock::time_point now) {
    // A host's wait that outlived Timer1 (stopped meanwhile) has nothing to run.
    if (!grid_.due) return answer(now);
    tickFired(grid_, now);
    // A replay's keys reach the game just before the tick they came before.
    for (; playing_ && nextKey_ < playback_.keys.size() && playback_.keys[nextKey_].tick <= gameTicks_; ++nextKey_) {
        const ReplayKey& key = playback_.keys[nextKey_];
        if (key.down) Form_KeyDown(state_, *engine_, key.code, 0);
        else Form_KeyUp(state_, *engine_, key.code, 0);
    }
    Timer1_Timer(state_, *engine_);
    ++gameTicks_;
    if (recording_ && form_.interval == 0) {
        recording_ = false;
        if (finished) finished(overflow_ ? std::string() : encodeReplay(record_));
    }
    return answer(now);
}

// The window as it was created: sprites below the playfield, Timer1
// stopped, no key held, nothing recorded.
void GameCore::restart() {
    form_.canvas = Canvas(form1Sprites());
    form_.interval = 0;
    form_.persistent = true;
    state_ = GameState{};
    held_ = HeldKeys{};
    grid_.due.reset();
    recording_ = false;
    playing_ = false;
}

CoreAnswer GameCore::showTitle(TickClock::time_point now) {
    restart();
    return load(now);
}

CoreAnswer GameCore::play(const Replay& replay, TickClock::time_point now) {
    restart();
    Form_Load(state_, *engine_);
    // The generator as it stood at the game's Up release.
    form_.random.seed(replay.seed);
    form_.random.skip(replay.drawsBefore);
    Form_KeyUp(state_, *engine_, kKeyUp, 0);
    playback_ = replay;
    nextKey_ = 0;
    gameTicks_ = 0;
    playing_ = true;
    CoreAnswer a = answer(now);
    if (compare_) a.changed = ChangedRects{{kWholePicture}, 1};
    return a;
}
