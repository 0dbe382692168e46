// miravolt.exe: the game in its window on Windows. Answers the command line
// first (it needs no window), then runs the window host; every failure is
// one message and a non-zero exit status.
#include <windows.h>

#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "platform/command_line.h"
#include "win/show_text.h"
#include "win/utf16.h"
#include "win/window_host.h"

namespace {

// A help or version text that cannot be written (a closed or full output)
// is a failure, not a silent success.
int answered(const std::string& text) {
    if (showText(text, TextKind::Answer)) return 0;
    showText("miravolt: cannot write to standard output\n", TextKind::Error);
    return 1;
}

}  // namespace

// What GCC's C++ library calls when an exception escapes: its own version
// names the exception's type through a C++ name demangler of some 45 KB,
// a fifth of the program. Every exception of the game is caught in main,
// so this ends a program that is broken past telling.
namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx

int main() {
    try {
        // Not main's argv: Windows fills it in the ANSI code page, in which
        // a character outside that page arrives as "?" and one inside it
        // as a byte that is not UTF-8.
        const std::vector<std::string> words = utf8Arguments(GetCommandLineW());
        std::vector<const char*> argv;
        for (const std::string& word : words) argv.push_back(word.c_str());
        const CommandLine line = readCommandLine(static_cast<int>(argv.size()), argv.data());
        switch (line.request) {
        // Windows reads no variable of ours: no environment section.
        case Request::Help: return answered(helpText({}));
        case Request::Version: return answered(versionText());
        case Request::Misuse: showText(misuseLine(line), TextKind::Error); return kMisuseStatus;
        case Request::Play: break;
        }
        return runMiravolt({}, line);
    } catch (const std::exception& e) {
        showText(std::string("miravolt: ") + e.what() + "\n", TextKind::Error);
        return 1;
    }
}
