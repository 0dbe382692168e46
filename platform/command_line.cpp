// The program's command line (see command_line.h).
#include "platform/command_line.h"

#include "platform/utf8.h"

namespace {

constexpr std::string_view kUsage = "usage: miravolt [--fullscreen | --help | --version]";

}  // namespace

CommandLine readCommandLine(int argc, const char* const* argv) {
    if (argc <= 1) return {};
    const std::string_view first = argv[1];
    // One option at a time: a second word is a mistake, whatever it is.
    if (argc > 2) return {Request::Misuse, argv[2]};
    if (first == "--help" || first == "-h") return {Request::Help, {}};
    if (first == "--version") return {Request::Version, {}};
    if (first == "--fullscreen") return {Request::Play, {}, true};
    return {Request::Misuse, std::string(first)};
}

std::string helpText(std::string_view environment) {
    return std::string(kUsage) +
           "\n"
           "\n"
           "A tiny arcade game: fire three coloured balls into three sliding pockets.\n"
           "Without options it opens the game's window.\n"
           "\n"
           "Keys:\n"
           "  Up (release)    start a game; during a game or after TIME OVER, start afresh\n"
           "  Down (hold)     charge the next ball: the longer, the further right it drops\n"
           "  Down (release)  fire the ball\n"
           "  F11, Alt+Enter  fullscreen on or off; Escape leaves it\n"
           "  a game pad: the D-pad or the left stick up and down; Start is also Up,\n"
           "  the south button (A) is also Down\n"
           "\n"
           "Options:\n"
           "  --fullscreen    start fullscreen\n"
           "  -h, --help      print this help and exit\n"
           "  --version       print the version and exit\n"
           "\n" +
           std::string(environment) + (environment.empty() ? "" : "\n") +
           "Exit status: 0 when the window is closed or after --help or --version,\n"
           "1 when the window cannot open, 2 for a wrong argument.\n";
}

std::string versionText() { return "miravolt " MIRAVOLT_VERSION "\n"; }

std::string misuseLine(std::string_view offending) {
    // Quoted as printable text: an argument can hold a newline or bytes
    // that are not UTF-8.
    return "miravolt: unknown argument '" + printable(offending) + "'; " + std::string(kUsage) + "\n";
}
