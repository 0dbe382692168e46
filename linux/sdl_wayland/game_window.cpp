// GameWindow: Form1's window on the screen (see game_window.h).
#include "linux/sdl_wayland/game_window.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "linux/sdl_wayland/display_watch.h"
#include "linux/sdl_wayland/event_wait.h"
#include "linux/held_stderr.h"
#include "linux/sdl_wayland/shown_zoom.h"
#include "linux/sdl_wayland/wayland_picture.h"
#include "linux/sdl_wayland/x11_picture.h"
#include "game/design.h"
#include "platform/zoom.h"

namespace {

[[noreturn]] void noWindow() { throw NoWindow(std::string("cannot open a window: ") + SDL_GetError()); }

// A drawing call that failed because the compositor went away says so.
[[noreturn]] void cannotDraw() {
    throwIfCompositorLost();
    throw std::runtime_error(std::string("cannot draw in the window: ") + SDL_GetError());
}

// SDL's drivers that draw on no screen at all: picked on their own they would
// run the game where nobody sees it, waiting by polling.
bool showsNothing(std::string_view driver) {
    return driver == "offscreen" || driver == "dummy" || driver == "evdev";
}

// The two variables that name a display, and what became of each.
std::string noDisplayFound() {
    const auto named = [](const char* name) {
        const char* value = SDL_getenv(name);
        if (!value || !*value) return std::string(name) + " is not set";
        return std::string(name) + " is \"" + value + "\" but no display answers there";
    };
    return "no display found: " + named("DISPLAY") + ", and " + named("WAYLAND_DISPLAY");
}

// Starts SDL's video on the first driver that reaches a real display, and
// on none that shows nothing: a game nobody sees would run forever. A driver
// named in SDL_VIDEODRIVER is SDL's business otherwise. What the display
// libraries print meanwhile is held: dropped when no display was found,
// where the game's own line says it all.
void initVideo() {
    HeldStderr held;
    if (SDL_getenv("SDL_VIDEODRIVER")) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            held.drop();
            noWindow();
        }
        const std::string driver = SDL_GetCurrentVideoDriver();
        if (!showsNothing(driver)) return;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        held.drop();
        const std::string named = SDL_getenv("SDL_VIDEODRIVER");
        throw NoWindow("no display to show the window on: SDL_VIDEODRIVER is \"" + named + "\"" +
                       (named == driver ? "" : ", which picks \"" + driver + "\"") +
                       ", a video driver that draws on no screen");
    }
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const std::string_view driver = SDL_GetVideoDriver(i);
        if (showsNothing(driver)) continue;
        // Without a compositor's name the Wayland library complains on
        // stderr before failing.
        if (driver == "wayland" && !SDL_getenv("WAYLAND_DISPLAY")) continue;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, std::string(driver).c_str());
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return;
    }
    // SDL's own reasons say no more than that (its console driver's is
    // "KMSDRM not available" on any desktop machine).
    held.drop();
    throw NoWindow(noDisplayFound());
}

// A Wayland compositor gives every window its size (a tile, then the
// window's own size again once it floats). SDL 2.26 takes those sizes only
// for a resizable window: a fixed one made floating after it was tiled keeps
// the tile's size and spills past its frame. Elsewhere the window is fixed,
// and a window manager that resizes it anyway gets the letterbox too.
Uint32 sizeFlags() {
    return std::string_view(SDL_GetCurrentVideoDriver()) == "wayland" ? SDL_WINDOW_RESIZABLE : 0;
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
    startDisplayWatch();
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
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) zoom_ = std::min(zoomFor(mode.w, mode.h), kMostShownZoom);
    const std::string caption(kCaption);
    window_ = SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               kSurfaceWidth * zoom_, kSurfaceHeight * zoom_, SDL_WINDOW_HIDDEN | sizeFlags());
    if (!window_) noWindow();
    setIcon(window_);
    // A renderer named in SDL_RENDER_DRIVER is SDL's business: OpenGL, say,
    // on a machine that has a GPU for it. Otherwise the display server's
    // shared memory, on X11 or Wayland; SDL's own ways only where that
    // cannot be had.
    const bool named = SDL_getenv("SDL_RENDER_DRIVER") != nullptr;
    if (!named) x11_ = X11Picture::open(window_);
    if (!named && !x11_) wayland_ = WaylandPicture::open(window_);
    // SDL 2.26 readies OpenGL for every Wayland window, loading the OpenGL
    // driver (on a machine without a GPU, the CPU rasterizer and its compiler,
    // tens of MB); the window never draws through it, so it goes again.
    if (wayland_) SDL_GL_UnloadLibrary();
    if (!x11_ && !wayland_ && (named || !openSurface())) openRenderer();
    // Only now: SDL makes the window anew when a renderer needs OpenGL in it.
    watchWindow(window_);
}

void GameWindow::openRenderer() {
    // Whole canvas pixels, never smoothed.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    // Never vsync, whatever SDL_RENDER_VSYNC says: the tick loop keeps the
    // beat, and a compositor sends no frame callbacks to a hidden window, so
    // SDL would wait up to 166 ms in each present and the game clock would
    // fall behind.
    SDL_SetHintWithPriority(SDL_HINT_RENDER_VSYNC, "0", SDL_HINT_OVERRIDE);
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) noWindow();
    remakeTexture();
}

bool GameWindow::openSurface() {
    // Unless SDL_FRAMEBUFFER_ACCELERATION says otherwise, the window's surface
    // goes to the screen without OpenGL: on a machine without a GPU, OpenGL
    // runs on the CPU and costs ten times the memory of the whole game.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    // Wayland has no surface of this kind: its windows get SDL's renderer.
    if (!surface) return false;
    const SDL_PixelFormat& f = *surface->format;
    // The canvas's own 0x00RRGGBB, as on any 24- or 32-bit X11 screen; other
    // screens get SDL's renderer, which converts.
    return f.BytesPerPixel == 4 && f.Rmask == 0xFF0000 && f.Gmask == 0xFF00 && f.Bmask == 0xFF;
}

void GameWindow::close() {
    // SDL may now meet a window that another program destroyed.
    endDisplayWatch();
    x11_.reset();
    wayland_.reset();
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void GameWindow::remakeTexture() {
    if (!renderer_) return;  // the window's surface has no textures to lose
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 kSurfaceWidth, kSurfaceHeight);
    if (!texture_) cannotDraw();
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
}

void GameWindow::show() {
    SDL_ShowWindow(window_);
    if (wayland_) wayland_->shown();
}

void GameWindow::setFullscreen(bool on) {
    // The window's size changes: SDL_WINDOWEVENT_SIZE_CHANGED has the host
    // repaint it. A window manager that refuses leaves the window as it was.
    SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

bool GameWindow::fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

int GameWindow::displaySocket() const { return displaySocketOf(window_); }

std::string GameWindow::presenter() const {
    if (x11_) return x11_->shared() ? "X11 shared memory" : "X11 plain puts";
    if (wayland_) return "Wayland shared memory";
    SDL_RendererInfo info{};
    if (!renderer_ || SDL_GetRendererInfo(renderer_, &info) != 0) return "window surface";
    return std::string(info.name) + " renderer" + (info.flags & SDL_RENDERER_PRESENTVSYNC ? " with vsync" : "");
}

void GameWindow::present(const Frame& frame, const ChangedRects& changed) { send(frame, changed, false); }

void GameWindow::repaint(const Frame& frame) {
    static constexpr ChangedRects kAll{{kWholePicture}, 1};
    send(frame, kAll, true);
}

void GameWindow::send(const Frame& frame, const ChangedRects& changed, bool whole) {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    if (x11_) x11_->put(frame, changed, whole, width, height);
    else if (wayland_) wayland_->put(frame, changed, whole, width, height);
    else if (renderer_) render(frame);
    else drawOnSurface(frame, changed, whole);
}

void GameWindow::drawOnSurface(const Frame& frame, const ChangedRects& changed, bool whole) {
    // The surface is made anew when the window's size changed.
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) cannotDraw();
    const Letterbox box = shownLetterbox(surface->w, surface->h);
    if (surface != surface_ || !(box == placed_)) {
        SDL_FillRect(surface, nullptr, 0);
        surface_ = surface;
        placed_ = box;
        whole = true;
    }
    const PixelTarget target{static_cast<Pixel*>(surface->pixels), surface->pitch / 4, surface->w, surface->h};
    if (whole) {
        // The black around the picture travels to the X server too.
        drawLetterboxed(frame, box, target);
        if (SDL_UpdateWindowSurface(window_) != 0) cannotDraw();
        return;
    }
    // Only the blocks of the pixels that changed are zoomed and sent: a tick
    // moves a few small things, whatever the window's size.
    std::array<SDL_Rect, kMaxChangedRects> sent{};
    int count = 0;
    for (const ScreenRect& r : drawChanged(frame, box, target, changed))
        sent[static_cast<std::size_t>(count++)] = {r.x, r.y, r.width, r.height};
    if (count > 0 && SDL_UpdateWindowSurfaceRects(window_, sent.data(), count) != 0) cannotDraw();
}

void GameWindow::render(const Frame& frame) {
    int width = 0;
    int height = 0;
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) cannotDraw();
    const Letterbox box = shownLetterbox(width, height);
    const SDL_Rect picture{box.left, box.top, box.width, box.height};
    SDL_UpdateTexture(texture_, nullptr, frame.data(), kSurfaceWidth * static_cast<int>(sizeof(Pixel)));
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &picture);
    SDL_RenderPresent(renderer_);
}
