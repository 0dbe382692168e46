// GameWindow: Form1's window on the screen (see game_window.h).
#include "app/game_window.h"

#include <string>
#include <string_view>

#include "app/tick_loop.h"
#include "game/design.h"
#include "platform/zoom.h"

namespace {

[[noreturn]] void noWindow() { throw NoWindow(SDL_GetError()); }

// SDL's drivers that draw on no screen at all: picked on their own they would
// run the game where nobody sees it, waiting by polling.
bool showsNothing(std::string_view driver) {
    return driver == "offscreen" || driver == "dummy" || driver == "evdev";
}

// Starts SDL's video on the first driver that reaches a real display. A
// driver named in SDL_VIDEODRIVER is SDL's business and taken as it is.
void initVideo() {
    if (SDL_getenv("SDL_VIDEODRIVER")) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) noWindow();
        return;
    }
    std::string reasons;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const std::string_view driver = SDL_GetVideoDriver(i);
        if (showsNothing(driver)) continue;
        // Without a compositor's name the Wayland library complains on
        // stderr before failing.
        if (driver == "wayland" && !SDL_getenv("WAYLAND_DISPLAY")) continue;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, std::string(driver).c_str());
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return;
        reasons += (reasons.empty() ? "" : "; ") + std::string(SDL_GetError());
    }
    throw NoWindow(reasons.empty() ? "no display driver" : reasons);
}

void setIcon(SDL_Window* window) {
    const IconPicture icon = windowIcon();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kIconSize, kIconSize, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return;  // a window without its icon still plays
    for (int y = 0; y < kIconSize; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < kIconSize; ++x) row[x] = 0xFF000000u | toPixel(icon[y * kIconSize + x]);
    }
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

}  // namespace

GameWindow::GameWindow() {
    initVideo();
    try {
        open();
    } catch (...) {
        close();
        throw;
    }
}

GameWindow::~GameWindow() { close(); }

void GameWindow::open() {
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) zoom_ = zoomFor(mode.w, mode.h);
    const std::string caption(kCaption);
    window_ = SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               kSurfaceWidth * zoom_, kSurfaceHeight * zoom_, SDL_WINDOW_HIDDEN);
    if (!window_) noWindow();
    setIcon(window_);

    // Whole canvas pixels, never smoothed.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) noWindow();
    remakeTexture();
}

void GameWindow::close() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void GameWindow::remakeTexture() {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 kSurfaceWidth, kSurfaceHeight);
    if (!texture_) throw std::runtime_error(std::string("cannot draw in the window: ") + SDL_GetError());
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
}

void GameWindow::show() { SDL_ShowWindow(window_); }

int GameWindow::displaySocket() const { return displaySocketOf(window_); }

void GameWindow::present(const Frame& frame) {
    SDL_UpdateTexture(texture_, nullptr, frame.data(), kSurfaceWidth * static_cast<int>(sizeof(Pixel)));
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
}
