// The Linux program's line when no display answers: what each display
// variable holds, so the player sees what was tried.
//
// Implements: "no display found: DISPLAY ..., and WAYLAND_DISPLAY ...", each
//   variable unset, or set but answered by no display.
// Does not: look for a display (each host does) or print.
#pragma once

#include <string>

// Called by a Linux host when it found no display to open its window on.
std::string noDisplayFound();
