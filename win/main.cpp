// miravolt.exe: the game in its window on Windows. Answers the command line
// first (it needs no window), then runs the window host; every failure is
// one message and a non-zero exit status.
#include <cstdlib>
#include <exception>
#include <string>

#include "platform/command_line.h"
#include "win/show_text.h"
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

int main(int argc, char** argv) {
    const CommandLine line = readCommandLine(argc, argv);
    switch (line.request) {
    // Windows reads no variable of ours: no environment section.
    case Request::Help: return answered(helpText({}));
    case Request::Version: return answered(versionText());
    case Request::Misuse: showText(misuseLine(line.offending), TextKind::Error); return kMisuseStatus;
    case Request::Play: break;
    }
    try {
        return runMiravolt({}, line.fullscreen);
    } catch (const std::exception& e) {
        showText(std::string("miravolt: ") + e.what() + "\n", TextKind::Error);
        return 1;
    }
}
