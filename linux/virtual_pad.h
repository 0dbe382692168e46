// VirtualPad: the test pad, for tests and benches on machines with no pad
// to plug.
//
// Implements: with MIRAVOLT_VIRTUAL_PAD naming a FIFO, lines read from it
//   whenever the host's wait finds it readable, each applied at once to one
//   of SDL's virtual game controllers, which then goes a real pad's way
//   (SDL's game controller events, GamePads, the core): nothing is queued,
//   so nothing is dropped however fast lines come. The lines: "plug",
//   "unplug", "press B", "release B" for B in up, down, south, start, east,
//   and "stick Y" for the left stick's axis (-32768 up to 32767 down). Each
//   byte is looked at once; a line longer than kMostPadLine bytes is refused
//   with one message and skipped to its end; a line that cannot be done is
//   quoted in its message with control and non-UTF-8 bytes as "?". Without
//   the variable nothing is opened and SDL is not loaded for it.
// Does not: read real pads (GamePads does).
#pragma once

#include <cstddef>
#include <string>

struct _SDL_Joystick;
class GamePads;

inline constexpr std::size_t kMostPadLine = 80;

class VirtualPad {
public:
    // Called by the host after its GamePads. Throws std::runtime_error when
    // the variable names no FIFO that can be opened.
    explicit VirtualPad(GamePads& pads);
    ~VirtualPad();
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    // The FIFO for the host's wait; -1 without the variable.
    int fd() const { return fifo_; }
    // Called when fd() is readable: every whole line in what one read
    // brings is applied (the rest waits for the next wake, which comes at
    // once), and GamePads has read the pad after each.
    void readable();

private:
    void apply(const std::string& line);

    GamePads& pads_;
    int fifo_ = -1;
    std::string line_;     // the line read so far
    bool tooLong_ = false;  // the line is being skipped to its end
    _SDL_Joystick* joystick_ = nullptr;
};
