// The floor under the Wayland window's costs: the least Wayland client that
// does the game's work. libwayland-client, an xdg-shell toplevel, wl_shm
// buffers and the seat's keyboard through libxkbcommon; the same
// core, so the same picture and the same changed rectangles, drawn at zoom
// ZOOM into a window of exactly the picture's size and damaged there only.
// No scale, no viewport, no frames, no fullscreen, no auto-repeat.
//
//   miravolt-bench-wayland-floor ZOOM
//
// Like the game it shows its window only with its first picture, prints
// nothing, and ends when the window is closed, the compositor goes, or on
// SIGINT / SIGTERM, so bench/wayland_figures.py measures both alike.
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "core/game_core.h"
#include "linux/keysym_keys.h"
#include "platform/letterbox.h"
#include "xdg-shell-client-protocol.h"

namespace {

// One of three shared-memory buffers handed to the compositor. held is set when it is committed
// and cleared by the compositor's release event, so present writes only into a buffer nobody is
// reading. shows lets present redraw just the pixels that differ from this buffer's own last
// picture.
struct Buffer {
    wl_buffer* buffer = nullptr;
    Pixel* pixels = nullptr;
    bool held = false;
    Frame shows{};  // the picture it holds; black at first, as its memory
};

// All state the callbacks share; each listener gets a pointer to it as its user data. onKey fills
// keys during dispatch and the main loop drains them after dispatch, so the game's core is only
// touched from main.
struct Floor {
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    xdg_wm_base* shell = nullptr;
    wl_seat* seat = nullptr;
    wl_surface* surface = nullptr;
    bool closed = false;
    int zoom = 1;
    std::array<Buffer, 3> buffers;
    GameCore core;
    xkb_context* xkb = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    xkb_keymap* keymap = nullptr;
    xkb_state* state = nullptr;
    // Keys since the last look: game code, pressed.
    std::array<std::pair<int, bool>, 64> keys{};
    // How many entries of keys are valid. Once it reaches 64, further keys are dropped until the
    // main loop resets it to zero.
    int keyCount = 0;
};


// The compositor pings to check that the client still answers, so each ping is ponged at once.
const xdg_wm_base_listener kPing = {[](void*, xdg_wm_base* s, uint32_t serial) { xdg_wm_base_pong(s, serial); }};
// Each configure is acked without resizing, because the window always stays the picture's size
// times zoom.
const xdg_surface_listener kConfigure = {[](void*, xdg_surface* s, uint32_t serial) { xdg_surface_ack_configure(s, serial); }};
void onToplevelConfigure(void*, xdg_toplevel*, int32_t, int32_t, wl_array*) {}
// The main loop sees closed at its next check and returns.
void onClose(void* data, xdg_toplevel*) { static_cast<Floor*>(data)->closed = true; }
void onBounds(void*, xdg_toplevel*, int32_t, int32_t) {}
void onCapabilities(void*, xdg_toplevel*, wl_array*) {}
const xdg_toplevel_listener kToplevel = {onToplevelConfigure, onClose, onBounds, onCapabilities};

// The state is cleared before the new keymap is built, so if mapping or compiling fails, onKey
// drops keys instead of using a stale keymap.
void onKeymap(void* data, wl_keyboard*, uint32_t, int32_t fd, uint32_t size) {
    auto& f = *static_cast<Floor*>(data);
    if (f.state) xkb_state_unref(f.state);
    if (f.keymap) xkb_keymap_unref(f.keymap);
    f.state = nullptr;
    void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    close(fd);
    if (text == MAP_FAILED) return;
    // The keymap text arrives NUL-terminated, so the terminator is left out of the length passed
    // to xkbcommon.
    f.keymap = xkb_keymap_new_from_buffer(f.xkb, static_cast<const char*>(text), size - 1, XKB_KEYMAP_FORMAT_TEXT_V1,
                                          XKB_KEYMAP_COMPILE_NO_FLAGS);
    munmap(text, size);
    if (f.keymap) f.state = xkb_state_new(f.keymap);
}
void onEnter(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {}
void onLeave(void*, wl_keyboard*, uint32_t, wl_surface*) {}
// Wayland sends evdev key numbers, and XKB keycodes are those plus 8. Modifiers are never fed into
// the state, so each key reads its unshifted keysym.
void onKey(void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t key, uint32_t state) {
    auto& f = *static_cast<Floor*>(data);
    if (f.state && f.keyCount < static_cast<int>(f.keys.size()))
        f.keys[static_cast<std::size_t>(f.keyCount++)] = {virtualKeyForKeysym(xkb_state_key_get_one_sym(f.state, key + 8)),
                                                          state == WL_KEYBOARD_KEY_STATE_PRESSED};
}
void onModifiers(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}
void onRepeat(void*, wl_keyboard*, int32_t, int32_t) {}
const wl_keyboard_listener kKeys = {onKeymap, onEnter, onLeave, onKey, onModifiers, onRepeat};

void onSeat(void* data, wl_seat* seat, uint32_t caps) {
    // One keyboard for the whole process: it is created when the seat gains the keyboard
    // capability and destroyed when the seat loses it.
    static wl_keyboard* keyboard = nullptr;
    if ((caps & WL_SEAT_CAPABILITY_KEYBOARD) && !keyboard) {
        keyboard = wl_seat_get_keyboard(seat);
        wl_keyboard_add_listener(keyboard, &kKeys, data);
    } else if (!(caps & WL_SEAT_CAPABILITY_KEYBOARD) && keyboard) {
        wl_keyboard_destroy(keyboard);
        keyboard = nullptr;
    }
}
void onSeatName(void*, wl_seat*, const char*) {}
const wl_seat_listener kSeat = {onSeat, onSeatName};

void onGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    auto& f = *static_cast<Floor*>(data);
    const std::string_view which(interface);
    if (which == wl_compositor_interface.name)
        f.compositor = static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
    else if (which == wl_shm_interface.name)
        f.shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    else if (which == xdg_wm_base_interface.name)
        f.shell = static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
    else if (which == wl_seat_interface.name && !f.seat) {
        // The seat's listener gets the Floor, so the keyboard listener it adds also receives it.
        // Only the first seat announced is bound.
        f.seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
        wl_seat_add_listener(f.seat, &kSeat, &f);
    }
}
void onGlobalGone(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kGlobals = {onGlobal, onGlobalGone};

const wl_buffer_listener kRelease = {[](void* data, wl_buffer*) { static_cast<Buffer*>(data)->held = false; }};

// Each buffer has its own memfd and pool, width * height * 4 bytes for XRGB8888 with a stride of
// width * 4. The fd and pool are dropped straight away, since the mapping and the buffer keep the
// memory alive. The program exits if the memory cannot be made.
void makeBuffers(Floor& f) {
    const int width = kSurfaceWidth * f.zoom;
    const int height = kSurfaceHeight * f.zoom;
    const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * sizeof(Pixel);
    for (Buffer& b : f.buffers) {
        const int fd = memfd_create("floor", MFD_CLOEXEC);
        if (fd < 0 || ftruncate(fd, static_cast<off_t>(bytes)) != 0) std::exit(1);
        b.pixels = static_cast<Pixel*>(mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
        wl_shm_pool* pool = wl_shm_create_pool(f.shm, fd, static_cast<int32_t>(bytes));
        b.buffer = wl_shm_pool_create_buffer(pool, 0, width, height, width * 4, WL_SHM_FORMAT_XRGB8888);
        wl_shm_pool_destroy(pool);
        close(fd);
        wl_buffer_add_listener(b.buffer, &kRelease, &b);
    }
}

// The picture into a free buffer: the pixels that differ from what it holds
// drawn, the rectangles that changed on the screen damaged.
void present(Floor& f, wl_display* display, const ChangedRects& changed) {
    // If all three buffers are still held, one blocking dispatch waits for a release event, then
    // the search starts again.
    for (;;) {
        for (Buffer& b : f.buffers) {
            if (b.held) continue;
            const Frame& now = f.core.picture();
            // The picture fills the buffer from its corner, with no border. The target's row
            // length in pixels is the buffer's width.
            const Letterbox box{f.zoom, 0, 0, kSurfaceWidth * f.zoom, kSurfaceHeight * f.zoom};
            const PixelTarget target{b.pixels, box.width, box.width, box.height};
            drawChanged(now, box, target, changedRects(b.shows, now));
            b.shows = now;
            wl_surface_attach(f.surface, b.buffer, 0, 0);
            // Damage uses the rectangles that changed since the last committed picture, turned
            // into buffer pixels, not the pixels redrawn into this buffer, which may be several
            // pictures behind.
            for (const PictureRect& p : changed) {
                const ScreenRect r = onScreen(box, p, box.width, box.height);
                wl_surface_damage_buffer(f.surface, r.x, r.y, r.width, r.height);
            }
            wl_surface_commit(f.surface);
            b.held = true;
            return;
        }
        if (wl_display_dispatch(display) < 0) std::exit(1);
    }
}

// Set by the SIGINT and SIGTERM handlers and read once per pass of the main loop.
volatile std::sig_atomic_t stop = 0;

}  // namespace

int main(int argc, char** argv) {
    Floor f;
    // A zoom that is missing, not a number or below 1 becomes 1.
    f.zoom = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
    std::signal(SIGINT, [](int) { stop = 1; });
    std::signal(SIGTERM, [](int) { stop = 1; });
    wl_display* display = wl_display_connect(nullptr);
    if (!display) return 1;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kGlobals, &f);
    // The round trip delivers every global, so the three required ones can be checked before use.
    wl_display_roundtrip(display);
    if (!f.compositor || !f.shm || !f.shell) return 1;
    xdg_wm_base_add_listener(f.shell, &kPing, nullptr);
    f.surface = wl_compositor_create_surface(f.compositor);
    xdg_surface* xdg = xdg_wm_base_get_xdg_surface(f.shell, f.surface);
    xdg_surface_add_listener(xdg, &kConfigure, &f);
    xdg_toplevel* toplevel = xdg_surface_get_toplevel(xdg);
    xdg_toplevel_add_listener(toplevel, &kToplevel, &f);
    xdg_toplevel_set_title(toplevel, "Miravolt floor");
    // The first commit carries no buffer. The round trip then receives the first configure and
    // acks it before any buffer is attached.
    wl_surface_commit(f.surface);
    wl_display_roundtrip(display);
    makeBuffers(f);
    // The core loads first, so the window's first picture is also its first commit with content,
    // sent whole.
    f.core.load(TickClock::now());
    present(f, display, ChangedRects::wholePicture());
    const int fd = wl_display_get_fd(display);
    while (!f.closed && !stop) {
        while (wl_display_prepare_read(display) != 0) wl_display_dispatch_pending(display);
        // EAGAIN means the socket is full; the rest is flushed on a later pass.
        if (wl_display_flush(display) < 0 && errno != EAGAIN) return 1;
        int timeout = -1;
        if (const auto due = f.core.due()) {
            // The wait is rounded up so poll never wakes before the tick. For example, 12.3 ms
            // left waits 13 ms, and a deadline already passed waits 0.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*due - TickClock::now()).count();
            timeout = static_cast<int>(std::max<long>(left, 0));
        }
        pollfd p{fd, POLLIN, 0};
        // Every prepare_read must end in either a read or a cancel, including on a timeout or an
        // error from poll.
        if (poll(&p, 1, timeout) > 0) {
            if (wl_display_read_events(display) < 0) return 1;
        } else {
            wl_display_cancel_read(display);
        }
        if (wl_display_dispatch_pending(display) < 0) return 1;
        const auto now = TickClock::now();
        // Keys reach the core in the order they came, all stamped with the same now, and each
        // changed picture is presented before the next key.
        for (int i = 0; i < f.keyCount; ++i) {
            const auto [code, down] = f.keys[static_cast<std::size_t>(i)];
            const CoreAnswer a = down ? f.core.keyDown(code, 0, now) : f.core.keyUp(code, 0, now);
            if (!a.changed.empty()) present(f, display, a.changed);
        }
        f.keyCount = 0;
        // poll may return early for an event, so the tick runs only once its deadline has passed.
        if (const auto due = f.core.due(); due && now >= *due) {
            const CoreAnswer a = f.core.tick(now);
            if (!a.changed.empty()) present(f, display, a.changed);
        }
    }
    return 0;
}
