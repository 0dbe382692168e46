// Showing the program's few words (help, version, errors) where a Windows
// user sees them.
//
// Implements: writing to standard output or standard error when the program
//   has them (a pipe, a file, or a console it was given), else to the console
//   of the program that started it (cmd, PowerShell), else in a message box
//   captioned "Miravolt" (started from Explorer or a shortcut); UTF-8 bytes
//   to a pipe or a file, UTF-16 to a console and a message box.
// Does not: decide what to say or the exit status (main does). Windows only.
#pragma once

#include <string_view>

enum class TextKind { Answer, Error };

// Called by main. An Answer goes to standard output and an Error to standard
// error, or to the message box with an information or error icon. Returns
// false when the text could be shown nowhere.
bool showText(std::string_view utf8, TextKind kind);
