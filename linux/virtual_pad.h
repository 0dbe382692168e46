// VirtualPad: a pad for tests and benches, on machines with no pad to plug.
//
// Implements: with MIRAVOLT_VIRTUAL_PAD naming a FIFO, a thread that reads
//   lines from it and hands each to the host's loop as an SDL event; the loop
//   applies it to one of SDL's virtual game controllers, which then goes the
//   real pad's way (SDL's game controller events, SdlPads, the core). The
//   lines: "plug", "unplug", "press B", "release B" for B in up, down, south,
//   start, east, and "stick Y" for the left stick's axis (-32768 up to 32767
//   down). After each line SDL reads the pad at once, as a real pad's
//   events wait in its device until read; the line itself waits for the
//   loop's next wake-up (an event, a tick, or a plugged pad's reading).
//   Without the variable nothing starts and nothing is read.
// Does not: read real pads (SdlPads does).
#pragma once

#include <SDL2/SDL.h>

#include <string>
#include <thread>

class SdlPads;

class VirtualPad {
public:
    // Called by the host after SdlPads started. Throws std::runtime_error
    // when the variable names no FIFO that can be opened.
    explicit VirtualPad(SdlPads& pads);
    ~VirtualPad();
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    // Called by the host for every event: true when it was one of this
    // pad's lines (then applied, and nothing else to do with it).
    bool handle(const SDL_Event& event);

private:
    void readLines();
    void apply(const std::string& line);

    SdlPads& pads_;
    Uint32 type_ = 0;  // the SDL event type of a line; 0 when there is no FIFO
    int fifo_ = -1;
    int stop_[2] = {-1, -1};  // written to end the reading thread
    std::thread reader_;
    SDL_Joystick* joystick_ = nullptr;
};
