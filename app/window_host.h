// The window host: Form1 in a real window.
//
// Implements: start-up (window hidden, Form_Load, first picture, then shown),
//   key presses (auto-repeats too) and releases with the game's key codes,
//   Timer1's ticks, presenting a frame only when the picture changed or the
//   window needs repainting (also when it was resized), ending on SDL_QUIT
//   (window closed, SIGINT, SIGTERM), and ending when the display watch tells
//   the display or the window is gone.
// Does not: draw (CanvasForm does), time the ticks (tick_loop.h does), or
//   print errors (main does).
#pragma once

// Called once by main. Returns the exit status, 0 when the window is closed.
// Throws NoWindow when there is no display, LostDisplay when it went away,
// std::exception on other faults.
int runMiravolt();
