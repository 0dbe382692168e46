// HeldKeys: which keys the game has been told are down.
//
// Implements: remembering each key press until its release, and giving back
//   every key still down when the window loses the focus, so that the game
//   gets their releases: a key released in another window never reaches the
//   game's window, and a ball would otherwise charge on with nobody holding
//   Down.
// Does not: call the game or read events (the core does). Plain C++.
#pragma once

#include <bitset>
#include <vector>

struct HeldKeys {
    std::bitset<256> down;

    // Called by the core for every key press (auto-repeats too) and release
    // it passes to the game; codes outside 0..255 are not kept.
    void press(int code) {
        if (code >= 0 && code < 256) down.set(static_cast<std::size_t>(code));
    }
    void release(int code) {
        if (code >= 0 && code < 256) down.reset(static_cast<std::size_t>(code));
    }

    // Called by the core when the window loses the focus: the keys still
    // down, lowest code first, and none afterwards.
    std::vector<int> releaseAll() {
        std::vector<int> codes;
        for (int code = 0; code < 256; ++code)
            if (down.test(static_cast<std::size_t>(code))) codes.push_back(code);
        down.reset();
        return codes;
    }
};
