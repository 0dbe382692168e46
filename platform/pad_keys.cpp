// PadKeys: game pads as the game's keys (see pad_keys.h).
#include "platform/pad_keys.h"

#include <algorithm>

namespace {

// The input's position in a Pad's down bits; PadInput's six values run 0 to 5, matching
// kPadInputs.
constexpr std::size_t bit(PadInput input) { return static_cast<std::size_t>(input); }

// The inputs follow reads from PadState.buttons; the stick inputs come from the axis, through
// stick.
constexpr PadInput kButtons[] = {PadInput::DpadUp, PadInput::DpadDown, PadInput::South, PadInput::Start};

// press and release answer nothing for a repeat or for a key another input still holds, so only
// real changes are added.
void add(std::vector<PadKeyChange>& changes, const std::optional<PadKeyChange>& change) {
    if (change) changes.push_back(*change);
}

}  // namespace

// Adds a pad with nothing down the first time its id is seen; a push_back can move the vector, so
// the returned reference lasts only until pads_ grows.
PadKeys::Pad& PadKeys::padFor(int id) {
    const auto it = std::find_if(pads_.begin(), pads_.end(), [id](const Pad& p) { return p.id == id; });
    if (it != pads_.end()) return *it;
    pads_.push_back(Pad{id, {}, StickHold::None});
    return pads_.back();
}

bool PadKeys::holds(int code) const {
    for (const Pad& pad : pads_)
        for (int i = 0; i < kPadInputs; ++i)
            if (pad.down.test(static_cast<std::size_t>(i)) && gameKeyOf(static_cast<PadInput>(i)) == code) return true;
    return false;
}

std::optional<PadKeyChange> PadKeys::press(int pad, PadInput input) {
    Pad& p = padFor(pad);
    if (p.down.test(bit(input))) return std::nullopt;
    const int code = gameKeyOf(input);
    // Read before this input's bit is set, so it tells whether another input already held the key:
    // South pressed while D-pad down is held answers nothing.
    const bool held = holds(code);
    p.down.set(bit(input));
    if (held) return std::nullopt;
    return PadKeyChange{code, true};
}

std::optional<PadKeyChange> PadKeys::release(int pad, PadInput input) {
    Pad& p = padFor(pad);
    if (!p.down.test(bit(input))) return std::nullopt;
    p.down.reset(bit(input));
    const int code = gameKeyOf(input);
    // The bit is already cleared, so holds sees only the other inputs, and the key is released
    // only when none of them holds it.
    if (holds(code)) return std::nullopt;
    return PadKeyChange{code, false};
}

std::vector<PadKeyChange> PadKeys::stick(int pad, int y) {
    Pad& p = padFor(pad);
    const StickHold before = p.stick;
    const StickHold now = stickHoldFor(y, before);
    std::vector<PadKeyChange> changes;
    // No change: y moving from 20000 to 10000 while Down is held stays Down, since 10000 is still
    // above kStickLetsGo (8192).
    if (now == before) return changes;
    p.stick = now;
    // The old direction lets go before the new one holds: a stick flicked
    // from up to down crosses the middle on its way.
    if (before == StickHold::Up) add(changes, release(pad, PadInput::StickUp));
    if (before == StickHold::Down) add(changes, release(pad, PadInput::StickDown));
    if (now == StickHold::Up) add(changes, press(pad, PadInput::StickUp));
    if (now == StickHold::Down) add(changes, press(pad, PadInput::StickDown));
    return changes;
}

std::vector<PadKeyChange> PadKeys::follow(int pad, const PadState& state) {
    std::vector<PadKeyChange> changes;
    // A copy: the presses below change the pad's bits, so each button is compared against the
    // state before this reading.
    const std::bitset<kPadInputs> before = padFor(pad).down;
    for (const PadInput input : kButtons)
        if (state.buttons.test(bit(input)) && !before.test(bit(input))) add(changes, press(pad, input));
    // The stick after the button presses and before their releases: its own
    // order is kept inside.
    for (const PadKeyChange& c : stick(pad, state.stickY)) changes.push_back(c);
    for (const PadInput input : kButtons)
        if (!state.buttons.test(bit(input)) && before.test(bit(input))) add(changes, release(pad, input));
    return changes;
}

std::vector<PadKeyChange> PadKeys::unplug(int pad) {
    std::vector<PadKeyChange> changes;
    const auto it = std::find_if(pads_.begin(), pads_.end(), [pad](const Pad& p) { return p.id == pad; });
    if (it == pads_.end()) return changes;
    // Each input still down goes through release, so a key another pad still holds gives no
    // change.
    for (int i = 0; i < kPadInputs; ++i)
        if (it->down.test(static_cast<std::size_t>(i))) add(changes, release(pad, static_cast<PadInput>(i)));
    pads_.erase(std::find_if(pads_.begin(), pads_.end(), [pad](const Pad& p) { return p.id == pad; }));
    return changes;
}
