/*
 * Wraps a CanvasForm: each traced call writes its line to out_ before forwarding, so print's line
 * shows the cursor as it was before the inner print ran.
 */
#include "tools/tracing_form.h"

namespace {
// Each channel goes through int so it prints as a decimal number rather than as a character,
// giving "r,g,b".
std::ostream& operator<<(std::ostream& os, Rgb c) {
    return os << int{c.r} << ',' << int{c.g} << ',' << int{c.b};
}
}  // namespace

void TracingForm::clear() {
    if (tracing) out_ << "clear\n";
    inner_.clear();
}

void TracingForm::print(std::string_view utf8) {
    if (tracing) {
        const PrintCursor& c = inner_.canvas.cursor;
        out_ << "print " << c.x << ' ' << c.y << ' ' << c.points << ' ' << (c.bold ? 1 : 0) << ' ' << c.colour
             << " \"" << utf8 << "\"\n";
    }
    inner_.print(utf8);
}

void TracingForm::line(int x1, int y1, int x2, int y2, Rgb colour) {
    if (tracing) out_ << "line " << x1 << ' ' << y1 << ' ' << x2 << ' ' << y2 << ' ' << colour << '\n';
    inner_.line(x1, y1, x2, y2, colour);
}

void TracingForm::move(SpriteKind kind, int k, int left, int top) {
    if (tracing) out_ << "move " << (kind == SpriteKind::inp ? "inp " : "bac ") << k << ' ' << left << ' ' << top << '\n';
    inner_.move(kind, k, left, top);
}

void TracingForm::setInterval(int ms) {
    if (tracing) out_ << "interval " << ms << '\n';
    inner_.setInterval(ms);
}

// Script-queued values are handed out first, oldest first; only an empty queue falls through to
// the inner generator, and neither source writes a trace line.
double TracingForm::nextRandom() {
    if (queued.empty()) return inner_.nextRandom();
    const double r = queued.front();
    queued.pop_front();
    return r;
}
