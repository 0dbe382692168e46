// TracingForm: the headless driver's FormEngine. It forwards every call to a
// CanvasForm, prints a trace line for each drawing, sprite and timer call
// while tracing is on, and answers nextRandom from the script's queue first.
//
// Implements: the trace lines of docs/headless.md; a fixed-seed generator
//   (seedFromClock does nothing, so a script always gives the same output).
// Does not: trace setPersistent, the seeding or nextRandom.
#pragma once

#include <deque>
#include <ostream>

#include "platform/canvas_form.h"

class TracingForm final : public FormEngine {
public:
    TracingForm(CanvasForm& inner, std::ostream& out) : inner_(inner), out_(out) {}

    bool tracing = false;
    std::deque<double> queued;  // values for nextRandom, first in first out

    void clear() override;
    void setPersistent(bool on) override { inner_.setPersistent(on); }
    void setCurrentX(int x) override { inner_.setCurrentX(x); }
    void setCurrentY(int y) override { inner_.setCurrentY(y); }
    void setForeColor(Rgb colour) override { inner_.setForeColor(colour); }
    void setFontSize(int points) override { inner_.setFontSize(points); }
    void setFontBold(bool bold) override { inner_.setFontBold(bold); }
    void print(std::string_view utf8) override;
    void line(int x1, int y1, int x2, int y2, Rgb colour) override;
    void move(SpriteKind kind, int k, int left, int top) override;
    void setInterval(int ms) override;
    void seedFromClock() override {}
    double nextRandom() override;

private:
    CanvasForm& inner_;
    std::ostream& out_;
};
