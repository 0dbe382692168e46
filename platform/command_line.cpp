// The program's command line (see command_line.h).
#include "platform/command_line.h"

#include "generated/key_help.h"
#include "platform/utf8.h"

namespace {

constexpr std::string_view kUsage = "usage: miravolt [--fullscreen] [--replay TOKEN] [--record FILE] | --help | --version";
// The same in the help, on two lines that fit a terminal.
constexpr std::string_view kHelpUsage =
    "usage: miravolt [--fullscreen] [--replay TOKEN] [--record FILE]\n"
    "       miravolt --help | --version";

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

CommandLine asking(Request request, std::string offending = {}, std::string problem = {}) {
    CommandLine line;
    line.request = request;
    line.offending = std::move(offending);
    line.problem = std::move(problem);
    return line;
}

}  // namespace

CommandLine readCommandLine(int argc, const char* const* argv) {
    CommandLine line;
    bool answered = false;  // --help or --version taken
    bool replay = false;    // --replay taken
    // Each option comes once, in any order; --help and --version never
    // together; --fullscreen goes with either question.
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        const bool help = word == "--help" || word == "-h" || (kSlashQuestionIsHelp && word == "/?");
        if (word == "--fullscreen" && !line.fullscreen) {
            line.fullscreen = true;
            continue;
        }
        if ((help || word == "--version") && !answered) {
            line.request = help ? Request::Help : Request::Version;
            answered = true;
            continue;
        }
        if (!(word == "--replay" && !replay) && !(word == "--record" && line.record.empty()))
            return asking(Request::Misuse, std::string(word));
        // An empty token is a token, found malformed; an empty name names no file.
        if (i + 1 == argc || (word == "--record" && std::string_view(argv[i + 1]).empty()))
            return asking(Request::Misuse, std::string(word),
                          std::string(word) + (word == "--replay" ? " needs a token" : " needs a file name"));
        const std::string_view value = argv[++i];
        if (word == "--record") {
            line.record = value;
            continue;
        }
        replay = true;
        DecodedToken token = decodeReplay(value);
        if (!token.replay) return asking(Request::Misuse, std::string(value), tokenFaultLine(token));
        line.replay = std::move(token.replay);
    }
    return line;
}

std::string helpText(std::string_view environment) {
    return std::string(kHelpUsage) +
           "\n"
           "\n"
           "A tiny arcade game: fire three coloured balls into three sliding pockets.\n"
           "Without options it opens the game's window.\n"
           "\n"
           "Keys:\n" +
           std::string(kKeyHelp) +
           "\n"
           "Options:\n"
           "  --fullscreen    start fullscreen\n"
           "  --replay TOKEN  play back the game of a replay token\n"
           "  --record FILE   add the replay token of each finished game to FILE,\n"
           "                  one a line\n" +
           std::string(kHelpOption) +
           "  --version       print the version and exit\n"
           "\n" +
           std::string(environment) + (environment.empty() ? "" : "\n") +
           "Exit status: 0 when the window is closed or after --help or --version,\n"
           "1 when the window cannot open or FILE cannot be opened, 2 for a wrong\n"
           "argument or a bad replay token.\n";
}

std::string versionText() { return "miravolt " MIRAVOLT_VERSION "\n"; }

std::string misuseLine(std::string_view offending) {
    // Quoted as printable text: an argument can hold a newline or bytes
    // that are not UTF-8.
    return "miravolt: unknown argument '" + printable(offending) + "'; " + std::string(kUsage) + "\n";
}

std::string misuseLine(const CommandLine& line) {
    if (line.problem.empty()) return misuseLine(line.offending);
    // A bad token's line says which fault it has; the usage would not help.
    if (line.problem.find("replay token") != std::string::npos) return "miravolt: " + line.problem + "\n";
    return "miravolt: " + line.problem + "; " + std::string(kUsage) + "\n";
}
