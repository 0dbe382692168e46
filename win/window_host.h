// The Windows host: Form1 in a real Win32 window.
//
// Implements: start-up (window hidden, Form_Load, first picture, then
//   shown), key presses (auto-repeats too) and releases passed to the game
//   as Windows gives their virtual key codes (38 Up and 40 Down, the game's
//   own codes), the releases of keys still held when the window loses the
//   focus, Timer1's ticks, presenting the picture only when it changed,
//   repainting, letterboxing a forced size, following a change of display
//   scale, and ending when the window is closed (close box, Alt+F4).
// Does not: draw (CanvasForm does), time the ticks (tick_loop.h does), or
//   show errors (main does). Windows only.
#pragma once

// Called once by main. Returns the exit status, 0 when the window is closed.
// Throws NoWindow when the window cannot be made, std::exception on other
// faults.
int runMiravolt();
