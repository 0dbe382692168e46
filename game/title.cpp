/*
 * Shows the title screen with Timer1 stopped, after seeding the random numbers from the clock and
 * resetting the state.
 */
#include "game/form1.h"

void Form_Load(GameState& s, FormEngine& form) {
    // Seeding before shoki makes the pocket and reel draws differ at each start.
    form.seedFromClock();
    shoki(s, form);
    form.setPersistent(true);
    form.setInterval(0);

    form.setCurrentX(7);
    form.setCurrentY(5);
    form.setForeColor(kGreen);
    form.setFontSize(14);
    form.setFontBold(true);
    form.print("Miravolt");

    // Each print leaves the cursor at the start of the next line.
    form.setCurrentX(5);
    form.setForeColor(kWhite);
    form.setFontSize(8);
    form.setFontBold(false);
    form.print("↑KEY･･･START");
    form.setCurrentX(5);
    form.print("↓KEY･･･SHOT");

    // The cursor moves down the screen by itself, so only the first line needs a y.
    form.setCurrentY(50);
    form.print("Miravolt ver 1.0");
    form.print(" 61 seconds, 3 balls");
}
