// The headless driver's script language (docs/headless.md): reads commands
// from `in`, plays them on the game's core over the software canvas, and writes
// state and trace lines to `out`.
//
// Returns 0 at the end of the script, or 2 after writing one line
// "miravolt-headless: line N: <what is wrong>" to `err` for the first bad line,
// 2 with one line "miravolt-headless: cannot write standard output: ..."
// as soon as writing to `out` fails: lost state lines are no success; and 2
// with one line "miravolt-headless: cannot read standard input: ..." when
// reading `in` fails, or a line is too long for the memory there is: a
// script that could not be read did not run.
#pragma once

#include <iosfwd>

// `outError` tells, when writing to `out` has failed, the system's reason
// (an errno value), so the one error line can say it; `inError` tells the
// same for reading `in`, whose failure the stream itself takes for the end.
int runScript(std::istream& in, std::ostream& out, std::ostream& err, int (*outError)() = nullptr,
              int (*inError)() = nullptr);
