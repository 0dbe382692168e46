// PadKeys: pad inputs as the game's Up and Down. Each case plays a sequence
// of pad events and expects the exact presses and releases the game gets.
#include "platform/pad_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/case_name.h"

namespace {

// The kinds of step a case can take. Each one maps to exactly one PadKeys call in play's switch,
// and Forget is the only one whose call gives back no change to collect.
enum class Act { Press, Release, Stick, Follow, Unplug, Forget };

// One pad event in a case. Each act reads only the fields it needs, and the others keep their
// defaults: pad 0, DpadUp, y 0 and no buttons.
struct Step {
    Act act;
    int pad = 0;
    PadInput input = PadInput::DpadUp;
    int y = 0;                 // Stick and Follow
    // The bits go straight into a std::bitset<kPadInputs> in play, bit 0 first, with no remapping.
    // So kStart | kUp, which is 9, sets bits 0 and 3.
    unsigned buttons = 0;      // Follow: bits of DpadUp, DpadDown, South, Start
};

// Builders that keep the case table short. Stick and follow pass DpadUp only because the fields
// are set by position and input comes before y; it is never read for those acts.
Step press(int pad, PadInput i) { return {Act::Press, pad, i}; }
Step release(int pad, PadInput i) { return {Act::Release, pad, i}; }
Step stick(int pad, int y) { return {Act::Stick, pad, PadInput::DpadUp, y}; }
Step follow(int pad, unsigned buttons, int y = 0) { return {Act::Follow, pad, PadInput::DpadUp, y, buttons}; }
Step unplug(int pad) { return {Act::Unplug, pad}; }
Step forget() { return {Act::Forget}; }

// The Follow bits named in the order that Step's comment gives them, so kDown | kSouth is 6.
constexpr unsigned kUp = 1u << 0, kDown = 1u << 1, kSouth = 1u << 2, kStart = 1u << 3;

// The four changes a case can expect. The first word is the game key and the second says what
// happens to it: UpDown is Up pressed, DownUp is Down released.
const PadKeyChange UpDown{kKeyUp, true}, UpUp{kKeyUp, false}, DownDown{kKeyDown, true}, DownUp{kKeyDown, false};

struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<PadKeyChange> expected;
};

// Replays the steps on a fresh PadKeys, so no case sees another's held keys. All changes are
// collected in call order. Press and release give back at most one change, as an optional. Stick,
// follow and unplug can give back several, appended as they come: a flick from up to down yields
// Up's release, then Down's press.
std::vector<PadKeyChange> play(const std::vector<Step>& steps) {
    PadKeys keys;
    std::vector<PadKeyChange> got;
    const auto one = [&got](const std::optional<PadKeyChange>& c) { if (c) got.push_back(*c); };
    const auto all = [&got](const std::vector<PadKeyChange>& cs) { got.insert(got.end(), cs.begin(), cs.end()); };
    for (const Step& s : steps) {
        switch (s.act) {
        case Act::Press: one(keys.press(s.pad, s.input)); break;
        case Act::Release: one(keys.release(s.pad, s.input)); break;
        case Act::Stick: all(keys.stick(s.pad, s.y)); break;
        case Act::Follow: all(keys.follow(s.pad, PadState{std::bitset<kPadInputs>(s.buttons), s.y})); break;
        case Act::Unplug: all(keys.unplug(s.pad)); break;
        case Act::Forget: keys.forget(); break;
        }
    }
    return got;
}

class PadKeysPlay : public ::testing::TestWithParam<Case> {};

// The size is checked with ASSERT before the loop, so the loop never indexes past either vector.
// The changes are then compared position by position, so the order in which PadKeys reports them
// is part of what is tested, not just the set of changes.
TEST_P(PadKeysPlay, GivesTheGameTheseKeys) {
    const std::vector<PadKeyChange> got = play(GetParam().steps);
    ASSERT_EQ(got.size(), GetParam().expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].code, GetParam().expected[i].code) << "change " << i;
        EXPECT_EQ(got[i].down, GetParam().expected[i].down) << "change " << i;
    }
}

using P = PadInput;

// Every case is one full sequence on a fresh PadKeys, and its name goes through caseName to become
// the test's name. The stick cases pin the thresholds: a press at 16384 away from the middle, a
// hold that lasts until the stick comes back within 8192, and nothing at all for 16383.
INSTANTIATE_TEST_SUITE_P(
    Cases, PadKeysPlay,
    ::testing::Values(
        Case{"dpad down held and released fires once", {press(0, P::DpadDown), release(0, P::DpadDown)}, {DownDown, DownUp}},
        Case{"dpad up is Up", {press(0, P::DpadUp), release(0, P::DpadUp)}, {UpDown, UpUp}},
        Case{"south button is Down", {press(0, P::South), release(0, P::South)}, {DownDown, DownUp}},
        Case{"start is Up", {press(0, P::Start), release(0, P::Start)}, {UpDown, UpUp}},
        Case{"a repeated press is one press", {press(0, P::South), press(0, P::South), release(0, P::South)},
             {DownDown, DownUp}},
        Case{"a release of what is not held is nothing", {release(0, P::South), release(3, P::DpadUp)}, {}},
        Case{"two inputs for Down: press on the first, release on the last",
             {press(0, P::DpadDown), press(0, P::South), release(0, P::DpadDown), release(0, P::South)},
             {DownDown, DownUp}},
        Case{"two pads holding Down: release on the last",
             {press(1, P::South), press(2, P::DpadDown), release(1, P::South), release(2, P::DpadDown)},
             {DownDown, DownUp}},
        Case{"Up and Down held together are two keys",
             {press(0, P::DpadDown), press(0, P::Start), release(0, P::DpadDown), release(0, P::Start)},
             {DownDown, UpDown, DownUp, UpUp}},
        Case{"unplugged while holding Down releases it", {press(4, P::DpadDown), unplug(4)}, {DownDown, DownUp}},
        Case{"unplugged while holding both keys releases both",
             {press(4, P::South), press(4, P::Start), press(4, P::DpadDown), unplug(4)}, {DownDown, UpDown, DownUp, UpUp}},
        Case{"unplugging one pad keeps the other's Down held",
             {press(1, P::South), press(2, P::South), unplug(1), release(2, P::South)}, {DownDown, DownUp}},
        Case{"unplugging a pad never seen is nothing", {unplug(9)}, {}},
        Case{"a replugged pad starts with nothing held",
             {press(1, P::South), unplug(1), release(1, P::South), press(1, P::South)}, {DownDown, DownUp, DownDown}},
        Case{"stick within the dead zone holds nothing", {stick(0, 16383), stick(0, -16383), stick(0, 0)}, {}},
        Case{"stick down half way holds Down, back in the middle releases it", {stick(0, 16384), stick(0, 0)},
             {DownDown, DownUp}},
        Case{"stick up holds Up", {stick(0, -32768), stick(0, -100)}, {UpDown, UpUp}},
        Case{"stick keeps Down between a quarter and half way",
             {stick(0, 20000), stick(0, 9000), stick(0, 8193), stick(0, 8192)}, {DownDown, DownUp}},
        Case{"stick keeps Up between a quarter and half way",
             {stick(0, -20000), stick(0, -12000), stick(0, -8193), stick(0, -8192)}, {UpDown, UpUp}},
        Case{"stick chattering at the threshold presses once",
             {stick(0, 16384), stick(0, 16000), stick(0, 16400), stick(0, 15000), stick(0, 0)}, {DownDown, DownUp}},
        Case{"stick flicked from up to down releases Up before Down", {stick(0, -30000), stick(0, 30000)},
             {UpDown, UpUp, DownDown}},
        Case{"stick and dpad together hold Down once", {stick(0, 30000), press(0, P::DpadDown), stick(0, 0),
                                                       release(0, P::DpadDown)},
             {DownDown, DownUp}},
        Case{"unplugged with the stick down releases Down", {stick(2, 30000), unplug(2)}, {DownDown, DownUp}},
        Case{"state: south pressed then released", {follow(0, kSouth), follow(0, kSouth), follow(0, 0)},
             {DownDown, DownUp}},
        Case{"state: D-pad down and south swapped in one reading keeps Down held",
             {follow(0, kDown), follow(0, kSouth), follow(0, 0)}, {DownDown, DownUp}},
        Case{"state: start and D-pad up", {follow(0, kStart | kUp), follow(0, kUp), follow(0, 0)}, {UpDown, UpUp}},
        Case{"state: stick read with the buttons", {follow(0, 0, -30000), follow(0, kStart, -4000), follow(0, 0, 0)},
             {UpDown, UpUp}},
        Case{"state: Down pressed while Up released in one reading", {follow(0, kUp), follow(0, kDown)},
             {UpDown, DownDown, UpUp}},
        Case{"after a focus loss nothing is held and no release follows",
             {press(0, P::South), forget(), release(0, P::South), press(0, P::South)}, {DownDown, DownDown}}),
    [](const auto& info) { return caseName(info.param.name); });

// The mapping itself, input by input: only Up and Down, never another key.
TEST(PadKeys, EachInputHoldsUpOrDown) {
    // One row for each pad input, with the game key that input must hold.
    const struct {
        PadInput input;
        int code;
    } table[] = {{P::DpadUp, kKeyUp},  {P::DpadDown, kKeyDown}, {P::South, kKeyDown},
                 {P::Start, kKeyUp},   {P::StickUp, kKeyUp},    {P::StickDown, kKeyDown}};
    // Ties the table to kPadInputs, so a pad input added without a row here stops the build
    // instead of going untested.
    static_assert(std::size(table) == kPadInputs);
    // The input is cast to int so that a failure names it by its number.
    for (const auto& row : table) EXPECT_EQ(gameKeyOf(row.input), row.code) << static_cast<int>(row.input);
}

}  // namespace
