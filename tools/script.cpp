/*
 * Plays a headless script line by line against a GameCore. runScript reads each line and hands it
 * to a Session, which splits it into words and runs the command. Commands drive the core on the
 * session's own clock, queue random numbers in the TracingForm, print state lines or save a frame
 * as a PNG. The first bad line is thrown as BadLine, reported with its line number on the error
 * stream, and ends the run with 2. After each line, lost output ends the run, and after the loop a
 * failed read does too; only a clean end of input with all output written returns 0.
 */
#include "tools/script.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/game_core.h"
#include "platform/utf8.h"
#include "tools/png_file.h"
#include "tools/state_line.h"
#include "tools/tracing_form.h"

namespace {

// The first bad line ends the script; its message travels up as this.
struct BadLine {
    // Words of the script pass through printable before they reach this message.
    std::string what;
};

// '\r' counts as a blank, so a script with CRLF line ends parses the same as one with LF.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Runs of blanks separate words and none are kept: "tick  5\r" gives {"tick", "5"}, and a blank
// line gives an empty vector.
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlank(line[i])) ++i;
        const std::size_t start = i;
        while (i < line.size() && !isBlank(line[i])) ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

// The whole word must parse: "12x" is not a number, and "+5" is rejected because from_chars takes
// no plus sign; a value too large for Number, such as 99999999999 as an int, is out of range.
template <typename Number>
Number number(std::string_view word, const char* what) {
    Number value{};
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec == std::errc::result_out_of_range) throw BadLine{std::string(what) + " out of range: " + printable(word)};
    if (ec != std::errc() || end != word.data() + word.size())
        throw BadLine{std::string(what) + " is not a number: " + printable(word)};
    return value;
}

// n counts the command itself, so expectCount(w, 2) means one argument; w is never empty here,
// because run returns early on blank lines.
void expectCount(const std::vector<std::string_view>& w, std::size_t n) {
    if (w.size() < n) throw BadLine{std::string(w[0]) + ": missing argument"};
    if (w.size() > n) throw BadLine{std::string(w[0]) + ": unexpected argument: " + printable(w[n])};
}

// core is declared before form, so it is built first and form can take core.form(); talkThrough
// runs only once form exists.
struct Session {
    explicit Session(std::ostream& out) : core(nullptr), form(core.form(), out), out(out) {
        core.talkThrough(form);
    }

    GameCore core;
    TracingForm form;
    std::ostream& out;
    // The script's own clock: it stands still between ticks and jumps to
    // each tick's deadline, so a script plays the same at any speed.
    TickClock::time_point clock{};

    // Lines that are blank or start with '#' after leading blanks do nothing, so w[0] below always
    // exists.
    void run(std::string_view line) {
        std::size_t first = 0;
        while (first < line.size() && isBlank(line[first])) ++first;
        if (first == line.size() || line[first] == '#') return;

        const auto w = words(line);
        const std::string_view cmd = w[0];
        if (cmd == "random") {
            if (w.size() < 2) throw BadLine{"random: missing argument"};
            std::vector<double> values;
            for (std::size_t i = 1; i < w.size(); ++i) {
                const double r = number<double>(w[i], "random value");
                // The negated test also rejects NaN: 0.5 passes, while 1 and nan fail.
                if (!(r >= 0 && r < 1)) throw BadLine{"random value outside [0, 1): " + printable(w[i])};
                values.push_back(r);
            }
            form.queued.insert(form.queued.end(), values.begin(), values.end());
        } else if (cmd == "load") {
            expectCount(w, 1);
            core.load(clock);
        } else if (cmd == "down" || cmd == "up") {
            expectCount(w, 2);
            const int code = number<int>(w[1], "key code");
            // Scripted key presses always carry a modifier mask of 0.
            if (cmd == "down") core.keyDown(code, 0, clock);
            else core.keyUp(code, 0, clock);
        } else if (cmd == "replay") {
            expectCount(w, 2);
            const DecodedToken token = decodeReplay(w[1]);
            if (!token.replay) throw BadLine{"replay: " + tokenFaultLine(token)};
            // The game's numbers come from the token, not from the queue.
            form.queued.clear();
            core.play(*token.replay, clock);
            // The replay runs to its end: each deadline becomes the clock until the core has
            // nothing due.
            while (core.due()) {
                clock = *core.due();
                core.tick(clock);
            }
        } else if (cmd == "tick") {
            if (w.size() > 2) throw BadLine{"tick: unexpected argument: " + printable(w[2])};
            // With no count one tick runs, and "tick 0" runs none.
            const long long n = w.size() == 2 ? number<long long>(w[1], "tick count") : 1;
            if (n < 0) throw BadLine{"tick count is negative: " + printable(w[1])};
            // Ticks arrive only while the timer runs; a stopped game ends the burst.
            for (long long i = 0; i < n && core.due(); ++i) {
                clock = *core.due();
                core.tick(clock);
            }
        } else if (cmd == "state") {
            expectCount(w, 1);
            out << stateLine(core.state(), core.form().interval) << '\n';
        } else if (cmd == "trace") {
            expectCount(w, 2);
            if (w[1] == "on") form.tracing = true;
            else if (w[1] == "off") form.tracing = false;
            else throw BadLine{"trace: expected on or off, not " + printable(w[1])};
        } else if (cmd == "frame") {
            // The path is cut from the raw line, not from the words, so blanks inside it stay. The
            // first "frame" found is the command, since only blanks can come before it. For
            // example, "frame  out dir/a.png " gives "out dir/a.png".
            std::string_view path = line.substr(line.find("frame") + 5);
            while (!path.empty() && isBlank(path.front())) path.remove_prefix(1);
            while (!path.empty() && isBlank(path.back())) path.remove_suffix(1);
            if (path.empty()) throw BadLine{"frame: missing argument"};
            // A NUL would cut the path short once it is passed on as a C string.
            if (path.find('\0') != std::string_view::npos) throw BadLine{"frame: path holds a NUL byte"};
            Frame frame;
            core.form().canvas.compose(frame);
            // Everything printed so far goes out before the file is written.
            out.flush();
            if (auto why = savePng(frame, kSurfaceWidth, kSurfaceHeight, std::string(path)); !why.empty())
                throw BadLine{"frame: cannot write " + printable(path) + ": " + printable(why)};
        } else {
            throw BadLine{"unknown command: " + printable(cmd)};
        }
    }
};

}  // namespace

// outError and inError may be null; they give the errno of a failed write or read.
int runScript(std::istream& in, std::ostream& out, std::ostream& err, int (*outError)(), int (*inError)()) {
    Session session(out);
    std::string line;
    // Lines that cannot be written are lost: that ends the run as a failure.
    const auto lostOutput = [&] {
        // When no reason is known, the message falls back to EIO.
        const int error = outError ? outError() : 0;
        err << "miravolt-headless: cannot write standard output: " << std::strerror(error != 0 ? error : EIO) << '\n';
        return 2;
    };
    // The system's reason for a failed read; a stream gone bad without one
    // could not hold the line: getline takes a failed allocation for the end.
    const auto readError = [&] {
        const int error = inError ? inError() : 0;
        // A bad stream with no recorded errno is reported as ENOMEM. A stream that simply ended
        // gives 0.
        return error != 0 ? error : in.bad() ? ENOMEM : 0;
    };
    // A line cut short by a failed read is not run: the script ends there.
    for (long long n = 1; std::getline(in, line) && readError() == 0; ++n) {
        try {
            session.run(line);
        } catch (const BadLine& bad) {
            // The output of earlier lines is flushed before the message goes to err.
            out.flush();
            err << "miravolt-headless: line " << n << ": " << bad.what << '\n';
            return 2;
        }
        // A write that failed during this line stops the script before the next line runs.
        if (!out) return lostOutput();
    }
    out.flush();
    // Here the loop has left either at end of input or on a failed read, and only the latter is
    // reported.
    if (const int error = readError(); error != 0) {
        err << "miravolt-headless: cannot read standard input: " << std::strerror(error) << '\n';
        return 2;
    }
    return out ? 0 : lostOutput();
}
