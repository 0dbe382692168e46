// BusyGame: a game in progress on the software canvas, played the way a busy
// player would, for the benches to time.
#pragma once

#include "game/design.h"
#include "game/form1.h"
#include "platform/canvas_form.h"

struct BusyGame {
    CanvasForm form;
    GameState state;

    BusyGame() : form(form1Sprites()) {
        Form_Load(state, form);
        Form_KeyUp(state, form, KeyCode::Up, 0);
    }
    void restartIfOver() {
        if (form.interval == 0) Form_KeyUp(state, form, KeyCode::Up, 0);
    }
    // Keeps balls flying: Down held for three ticks out of every eight.
    void play(long tick) {
        if (tick % 8 == 0) Form_KeyDown(state, form, KeyCode::Down, 0);
        if (tick % 8 == 3) Form_KeyUp(state, form, KeyCode::Down, 0);
    }
};
