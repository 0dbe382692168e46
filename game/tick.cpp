#include <cmath>

#include "game/form1.h"
#include "game/steps.h"
#include "platform/number_text.h"

void Timer1_Timer(GameState& s, FormEngine& form) {
    form.setCurrentX(14);
    form.setCurrentY(62);
    form.setForeColor(kWhite);
    form.setFontSize(8);
    // The clock shown is the one before this tick's decrement.
    const auto seconds = static_cast<long long>(std::floor(s.timeLeft));
    form.print("TIM" + numberText(seconds) + "  SCO" + numberText(s.score) + "  ");

    s.timeLeft -= kTickMilliseconds / 1000.0;  // the very double 0.06
    form.line(12, 15, 12, 80, kGrey);

    // Each index finishes all its steps before the next one moves.
    for (int i = 0; i < 3; ++i) {
        pocketStep(s, form, i);
        ballStep(s, form, i);
        hitTest(s, form, i);
        reelSpinStep(s, form, i);
        reelDisplay(s, form);
    }

    if (s.timeLeft < 0) {
        form.setInterval(0);
        form.setCurrentX(20);
        form.setCurrentY(30);
        form.setForeColor(kWhite);
        form.setFontSize(8);
        form.print("TIME OVER");
        form.setCurrentX(5);
        form.setCurrentY(42);
        form.print("↑KEY･･･RETRY");
    }
}
