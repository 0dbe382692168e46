// GameCore: Form1 running (see game_core.h).
#include "core/game_core.h"

#include "game/design.h"
#include "game/form1.h"

GameCore::GameCore(PictureCompare compare) : compare_(compare), form_(form1Sprites()) {}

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

CoreAnswer GameCore::keyDown(int code, int shift, TickClock::time_point now) {
    held_.press(code);
    Form_KeyDown(state_, *engine_, code, shift);
    return answer(now);
}

CoreAnswer GameCore::keyUp(int code, int shift, TickClock::time_point now) {
    held_.release(code);
    Form_KeyUp(state_, *engine_, code, shift);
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
    for (const int code : held_.releaseAll()) Form_KeyUp(state_, *engine_, code, 0);
    return answer(now);
}

CoreAnswer GameCore::tick(TickClock::time_point now) {
    // A host's wait that outlived Timer1 (stopped meanwhile) has nothing to run.
    if (!grid_.due) return answer(now);
    tickFired(grid_, now);
    Timer1_Timer(state_, *engine_);
    return answer(now);
}
