// The headless driver's script language (docs/headless.md): reads commands
// from `in`, plays them on the game over the software canvas, and writes
// state and trace lines to `out`.
//
// Returns 0 at the end of the script, or 2 after writing one line
// "miravolt-headless: line N: <what is wrong>" to `err` for the first bad line.
#pragma once

#include <iosfwd>

int runScript(std::istream& in, std::ostream& out, std::ostream& err);
