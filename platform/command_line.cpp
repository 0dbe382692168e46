// The program's command line (see command_line.h).
#include "platform/command_line.h"

#include "generated/key_help.h"
#include "platform/utf8.h"

namespace {

constexpr std::string_view kUsage = "usage: miravolt [--fullscreen | --help | --version]";

// Windows programs answer /? with their help, and Windows users type it. On
// Linux a word starting with a slash is a path, and the shell may even
// expand /? into one, so there it stays a wrong argument.
#ifdef _WIN32
constexpr bool kSlashQuestionIsHelp = true;
constexpr std::string_view kHelpOption = "  /?, -h, --help  print this help and exit\n";
#else
constexpr bool kSlashQuestionIsHelp = false;
constexpr std::string_view kHelpOption = "  -h, --help      print this help and exit\n";
#endif

}  // namespace

CommandLine readCommandLine(int argc, const char* const* argv) {
    CommandLine line;
    bool answered = false;  // --help or --version taken
    // --fullscreen goes with either question, in either order; each option
    // comes once, and --help and --version never together.
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        const bool help = word == "--help" || word == "-h" || (kSlashQuestionIsHelp && word == "/?");
        if (word == "--fullscreen" && !line.fullscreen) {
            line.fullscreen = true;
        } else if ((help || word == "--version") && !answered) {
            line.request = help ? Request::Help : Request::Version;
            answered = true;
        } else {
            return {Request::Misuse, std::string(word)};
        }
    }
    return line;
}

std::string helpText(std::string_view environment) {
    return std::string(kUsage) +
           "\n"
           "\n"
           "A tiny arcade game: fire three coloured balls into three sliding pockets.\n"
           "Without options it opens the game's window.\n"
           "\n"
           "Keys:\n" +
           std::string(kKeyHelp) +
           "\n"
           "Options:\n"
           "  --fullscreen    start fullscreen\n" +
           std::string(kHelpOption) +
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
