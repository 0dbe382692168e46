// HostHooks: what a bench watches and does while a window host's real loop
// runs (bench/tick_timing.cpp, bench/win/tick_timing.cpp). One shape for
// every window host; `Window` is the host's own window class.
#pragma once

#include <functional>

#include "core/game_core.h"

template <class Window>
struct HostHooks {
    std::function<void(Window&)> shown;                                // once the first picture shows
    std::function<void(const GameCore&, const TickTiming&)> afterTick;  // after each tick is presented
    long tickLimit = 0;  // the loop ends after this many ticks; 0: only when the window closes
};
