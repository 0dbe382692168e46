// Windows' UTF-16 beside the game's UTF-8: the command line Windows keeps,
// and the text it shows in consoles and message boxes, are UTF-16.
//
// Implements: conversion both ways (a lone surrogate or a malformed byte
//   becomes U+FFFD, as Windows converts them), and the program's arguments
//   read from its UTF-16 command line by Windows' own rules of quotes and
//   backslashes (CommandLineToArgvW), in UTF-8 for the shared reader
//   (platform/command_line.h).
// Does not: read the ANSI code page's command line (main's argv), which
//   turns every character outside that code page into "?". Windows only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

std::wstring wide(std::string_view utf8);
std::string utf8(std::wstring_view wide);

// Called by main with GetCommandLineW(): the arguments, the program's name
// first, as argv would hold them. Throws std::runtime_error when Windows
// cannot split the line.
std::vector<std::string> utf8Arguments(const wchar_t* commandLine);
