// The ticks' timer while Windows runs one of its modal loops: the window's
// menu (Alt+Space, a click on the icon), and moving or sizing the window by
// its frame. Such a loop is Windows' own message loop, run inside a handler
// until the menu closes or the mouse button is let go, so the host's loop
// and its wait (win/message_wait.h) never come round meanwhile; the loop
// does dispatch WM_TIMER, so a timer of the window's own runs the ticks.
//
// Implements: counting the modal loops entered and not yet left; a USER
//   timer (SetTimer) armed for Timer1's next deadline while one runs and
//   Timer1 runs, killed otherwise: with the game stopped (title screen,
//   TIME OVER) nothing wakes the program, menu open or not.
// Does not: run the ticks (the window host does on WM_TIMER with
//   kModalTimerId) or release held keys. Windows only.
#pragma once

#include <windows.h>

#include <optional>

#include "platform/tick_grid.h"

// The id of the window's one timer, as WM_TIMER's wParam gives it.
inline constexpr UINT_PTR kModalTimerId = 1;

struct ModalLoops {
    HWND window = nullptr;
    int depth = 0;  // loops entered and not yet left
};

// Called on WM_ENTERMENULOOP and WM_ENTERSIZEMOVE, with Timer1's next deadline.
void modalLoopEntered(ModalLoops& loops, const std::optional<TickClock::time_point>& due);
// Called on WM_EXITMENULOOP and WM_EXITSIZEMOVE.
void modalLoopLeft(ModalLoops& loops);
// Called once the ticks due on the timer have run: the timer armed for the
// next deadline, or killed when Timer1 has stopped or no loop runs.
void followDeadline(const ModalLoops& loops, const std::optional<TickClock::time_point>& due);
