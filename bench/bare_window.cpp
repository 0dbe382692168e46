// The floor under the window host's costs: a bare SDL window of Form1's size
// and zoom, with SDL's renderer (OpenGL where SDL has it, or the one that
// SDL_RENDER_DRIVER names) and a streaming texture, made the way GameWindow
// makes them when it presents through a renderer, and no game at all.
//
//   miravolt-bench-bare          uploads a 94 x 72 picture and presents it
//                                every 60 ms, waiting in the host's own wait
//   miravolt-bench-bare --idle   presents once, then only waits for events
//   miravolt-bench-bare --wait-only  wakes every 60 ms in the host's wait but
//                                draws nothing: what the waiting alone costs
//
// Like the game it shows its window only after the first present, prints
// nothing, and ends when the window is closed (or on SIGINT / SIGTERM), so
// bench/cpu_wakeups.py and bench/memory_startup.py can measure both alike.
#include <SDL2/SDL.h>

#include <cstdio>
#include <string_view>

#include "linux/sdl_wayland/event_wait.h"
#include "core/game_core.h"
#include "platform/canvas.h"
#include "platform/zoom.h"

namespace {

struct BareWindow {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    Frame pixels{};
    int frame = 0;

    bool open() {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
        SDL_DisplayMode mode{};
        int zoom = 1;
        if (SDL_GetDesktopDisplayMode(0, &mode) == 0) zoom = zoomFor(mode.w, mode.h);
        window = SDL_CreateWindow("miravolt-bench-bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  kSurfaceWidth * zoom, kSurfaceHeight * zoom, SDL_WINDOW_HIDDEN);
        if (!window) return false;
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer) return false;
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_STREAMING, kSurfaceWidth,
                                    kSurfaceHeight);
        return texture != nullptr;
    }

    ~BareWindow() {
        if (texture) SDL_DestroyTexture(texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }

    void present() {
        SDL_UpdateTexture(texture, nullptr, pixels.data(), kSurfaceWidth * static_cast<int>(sizeof(Pixel)));
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
    }

    // A new picture each tick: one lit pixel walks across the surface.
    void step() {
        pixels[frame % pixels.size()] = 0;
        ++frame;
        pixels[frame % pixels.size()] = 0x00FFFFFF;
        present();
    }

    // True until the window is closed; repaints like the host does.
    bool event(const SDL_Event& e) {
        if (e.type == SDL_QUIT) return false;
        if (e.type == SDL_WINDOWEVENT &&
            (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN))
            present();
        return true;
    }
};

}  // namespace

int main(int argc, char** argv) {
    const std::string_view mode = argc == 2 ? argv[1] : "";
    const bool idle = mode == "--idle";
    const bool draws = mode != "--wait-only";
    if (argc > 2 || !(mode.empty() || idle || !draws)) {
        std::fprintf(stderr, "miravolt-bench-bare: usage: miravolt-bench-bare [--idle | --wait-only]\n");
        return 2;
    }
    BareWindow bare;
    if (!bare.open()) {
        std::fprintf(stderr, "miravolt-bench-bare: cannot open a window: %s\n", SDL_GetError());
        return 1;
    }
    bare.present();
    SDL_ShowWindow(bare.window);
    if (idle) {
        SDL_Event e;
        while (SDL_WaitEvent(&e) == 1 && bare.event(e)) {
        }
        return 0;
    }
    // The window host's own wait, on a grid of the game's period that never
    // stops: what a window costs that wakes for every tick.
    const int socket = displaySocketOf(bare.window);
    TickGrid grid{kTickPeriod, {}};
    followTimer(grid, true, TickClock::now());
    for (;;) {
        SDL_Event e;
        if (waitEventUntil(e, grid.due, socket)) {
            if (!bare.event(e)) return 0;
            continue;
        }
        tickFired(grid, TickClock::now());
        if (draws) bare.step();
    }
}
