// WaylandPicture (see wayland_picture.h).
#include "linux/sdl_wayland/wayland_picture.h"

#include <SDL2/SDL_syswm.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

#include "linux/sdl_wayland/display_watch.h"
#include "linux/sdl_wayland/shown_zoom.h"
#include "viewporter-client-protocol.h"

namespace {

// The compositor may hold one buffer on the screen and one it has not yet
// copied; a third lets the next present go on without waiting.
constexpr std::size_t kMostBuffers = 3;

[[noreturn]] void cannotDraw(const std::string& what) {
    throwIfCompositorLost();
    throw std::runtime_error("cannot draw in the window: " + what);
}

// Memory shared with the compositor, `bytes` long, or nullptr.
struct SharedMemory {
    int fd = -1;
    void* pixels = nullptr;
};

SharedMemory sharedMemory(std::size_t bytes) {
    SharedMemory m;
    m.fd = memfd_create("miravolt-picture", MFD_CLOEXEC);
    if (m.fd < 0) return m;
    if (ftruncate(m.fd, static_cast<off_t>(bytes)) != 0) {
        close(m.fd);
        return {};
    }
    m.pixels = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, m.fd, 0);
    if (m.pixels == MAP_FAILED) {
        close(m.fd);
        return {};
    }
    return m;
}

}  // namespace

struct WaylandPicture::Buffer {
    wl_buffer* buffer = nullptr;
    Pixel* pixels = nullptr;
    std::size_t bytes = 0;
    bool held = false;  // attached, and not yet let go by the compositor
    // The picture's rectangles drawn into the other buffers since this one
    // was last attached; all of it when too many.
    std::array<PictureRect, 3 * kMaxChangedRects> missed{};
    int missedCount = 0;
    bool missedAll = true;

    ~Buffer() {
        if (buffer) wl_buffer_destroy(buffer);
        if (pixels) munmap(pixels, bytes);
    }
    void miss(const PictureRect& r) {
        if (missedAll) return;
        if (missedCount == static_cast<int>(missed.size())) missedAll = true;
        else missed[static_cast<std::size_t>(missedCount++)] = r;
    }
};

namespace {

const wl_buffer_listener kLetGo = {[](void* data, wl_buffer*) { static_cast<WaylandPicture::Buffer*>(data)->held = false; }};

// A buffer of 0x00RRGGBB pixels; nullptr pixels when memory ran out.
std::unique_ptr<WaylandPicture::Buffer> makeBuffer(wl_shm* shm, int width, int height) {
    auto b = std::make_unique<WaylandPicture::Buffer>();
    b->bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * sizeof(Pixel);
    const SharedMemory memory = sharedMemory(b->bytes);
    if (!memory.pixels) cannotDraw("no memory for the picture");
    b->pixels = static_cast<Pixel*>(memory.pixels);
    wl_shm_pool* pool = wl_shm_create_pool(shm, memory.fd, static_cast<int32_t>(b->bytes));
    b->buffer = wl_shm_pool_create_buffer(pool, 0, width, height, width * static_cast<int>(sizeof(Pixel)),
                                          WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    close(memory.fd);
    wl_buffer_add_listener(b->buffer, &kLetGo, b.get());
    return b;
}

}  // namespace

// The compositor's objects this needs, bound on a queue of their own, so
// that SDL's reading of the socket only queues their events and this reads
// them when it presents.
struct WaylandPicture::Objects {
    wl_display* display = nullptr;
    wl_surface* window = nullptr;  // SDL's
    wl_event_queue* queue = nullptr;
    wl_registry* registry = nullptr;
    wl_compositor* compositor = nullptr;
    wl_subcompositor* subcompositor = nullptr;
    wl_shm* shm = nullptr;
    wp_viewporter* viewporter = nullptr;
    wp_viewport* stretch = nullptr;  // the window surface's pixel over the whole window
    wl_surface* picture = nullptr;
    wl_subsurface* pictureChild = nullptr;
    std::unique_ptr<Buffer> black;  // the window surface's own pixel, under the picture

    ~Objects() {
        black.reset();
        if (pictureChild) wl_subsurface_destroy(pictureChild);
        if (picture) wl_surface_destroy(picture);
        if (stretch) wp_viewport_destroy(stretch);
        if (viewporter) wp_viewporter_destroy(viewporter);
        if (shm) wl_shm_destroy(shm);
        if (subcompositor) wl_subcompositor_destroy(subcompositor);
        if (compositor) wl_compositor_destroy(compositor);
        if (registry) wl_registry_destroy(registry);
        if (queue) wl_event_queue_destroy(queue);
    }
};

namespace {

void onGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    auto& w = *static_cast<WaylandPicture::Objects*>(data);
    const std::string_view which(interface);
    // wl_surface.damage_buffer came with the compositor's version 4.
    if (which == wl_compositor_interface.name && version >= 4)
        w.compositor = static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
    else if (which == wl_subcompositor_interface.name)
        w.subcompositor = static_cast<wl_subcompositor*>(wl_registry_bind(registry, name, &wl_subcompositor_interface, 1));
    else if (which == wl_shm_interface.name)
        w.shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    else if (which == wp_viewporter_interface.name)
        w.viewporter = static_cast<wp_viewporter*>(wl_registry_bind(registry, name, &wp_viewporter_interface, 1));
}

void onGlobalGone(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kGlobals = {onGlobal, onGlobalGone};

// Black (0x00000000, as the memory starts), 2 x 2: the compositor stretches
// the middle of it, so that its sampling, rounded to its fixed point, never
// falls past the buffer's edge (transparent there: sway showed its grey
// background along the bottom of a window stretched from one pixel).
std::unique_ptr<WaylandPicture::Buffer> blackPixel(wl_shm* shm) { return makeBuffer(shm, 2, 2); }

}  // namespace

WaylandPicture::WaylandPicture() : w_(std::make_unique<Objects>()) {}
WaylandPicture::~WaylandPicture() {
    buffers_.clear();
    w_.reset();
}

std::unique_ptr<WaylandPicture> WaylandPicture::open(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND) return nullptr;
    std::unique_ptr<WaylandPicture> picture(new WaylandPicture);
    Objects& w = *picture->w_;
    w.display = info.info.wl.display;
    w.window = info.info.wl.surface;
    w.queue = wl_display_create_queue(w.display);
    auto* wrapped = static_cast<wl_display*>(wl_proxy_create_wrapper(w.display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapped), w.queue);
    w.registry = wl_display_get_registry(wrapped);
    wl_proxy_wrapper_destroy(wrapped);
    wl_registry_add_listener(w.registry, &kGlobals, &w);
    if (wl_display_roundtrip_queue(w.display, w.queue) < 0) cannotDraw("the compositor did not answer");
    if (!w.compositor || !w.subcompositor || !w.shm || !w.viewporter) return nullptr;
    w.stretch = wp_viewporter_get_viewport(w.viewporter, w.window);
    wp_viewport_set_source(w.stretch, wl_fixed_from_double(0.5), wl_fixed_from_double(0.5), wl_fixed_from_int(1),
                           wl_fixed_from_int(1));
    w.picture = wl_compositor_create_surface(w.compositor);
    w.pictureChild = wl_subcompositor_get_subsurface(w.subcompositor, w.picture, w.window);
    w.black = blackPixel(w.shm);
    // The picture changes on its own; its place with the window's size.
    wl_subsurface_set_desync(w.pictureChild);
    return picture;
}

void WaylandPicture::flush() {
    if (wl_display_flush(w_->display) < 0 && errno != EAGAIN) {
        // A write that meets a closed socket leaves the display without an
        // error of its own: the compositor is gone all the same.
        if (errno == EPIPE || errno == ECONNRESET) throwCompositorLost(errno);
        cannotDraw(std::strerror(errno));
    }
}

void WaylandPicture::shown() {
    Objects& w = *w_;
    wl_surface_attach(w.window, w.black->buffer, 0, 0);
    wl_surface_damage_buffer(w.window, 0, 0, 2, 2);
    wl_surface_commit(w.window);
    flush();
}

// A buffer the compositor does not hold; made when all are held and fewer
// than kMostBuffers exist, else waited for.
WaylandPicture::Buffer& WaylandPicture::freeBuffer() {
    Objects& w = *w_;
    for (;;) {
        if (wl_display_dispatch_queue_pending(w.display, w.queue) < 0) cannotDraw("the compositor's events");
        for (auto& b : buffers_)
            if (!b->held) return *b;
        if (buffers_.size() < kMostBuffers) {
            buffers_.push_back(makeBuffer(w.shm, shown_.width, shown_.height));
            return *buffers_.back();
        }
        if (wl_display_dispatch_queue(w.display, w.queue) < 0) cannotDraw("the compositor's events");
    }
}

// A new place for the picture: buffers of the new size when it changed, the
// picture's child moved there and the black stretched over the window; all
// of it takes effect with the window surface's next commit.
void WaylandPicture::place(const Letterbox& box, int windowWidth, int windowHeight) {
    Objects& w = *w_;
    const ScreenRect shown = shownPart(box, windowWidth, windowHeight);
    if (shown.width != shown_.width || shown.height != shown_.height) buffers_.clear();
    placed_ = box;
    shown_ = shown;
    width_ = windowWidth;
    height_ = windowHeight;
    wp_viewport_set_destination(w.stretch, windowWidth, windowHeight);
    wl_subsurface_set_position(w.pictureChild, shown.x, shown.y);
}

void WaylandPicture::put(const Frame& frame, const ChangedRects& changed, bool whole, int windowWidth,
                         int windowHeight) {
    Objects& w = *w_;
    const Letterbox box = shownLetterbox(windowWidth, windowHeight);
    const bool moved = !(box == placed_) || windowWidth != width_ || windowHeight != height_;
    if (moved) place(box, windowWidth, windowHeight);
    whole = whole || moved;
    if (shown_.empty()) return;
    static constexpr ChangedRects kAll{{kWholePicture}, 1};
    const ChangedRects& parts = whole ? kAll : changed;
    Buffer& b = freeBuffer();
    // The picture's place in the buffer, which starts at the window's pixel shown_.
    const Letterbox inBuffer{box.zoom, box.left - shown_.x, box.top - shown_.y, box.width, box.height};
    const PixelTarget target{b.pixels, shown_.width, shown_.width, shown_.height};
    // The compositor takes the whole buffer as the picture: what it missed
    // first, then this present's rectangles, which alone changed on the screen.
    if (b.missedAll) drawLetterboxed(frame, inBuffer, target);
    else
        for (int i = 0; i < b.missedCount; ++i) drawLetterboxed(frame, inBuffer, target, b.missed[static_cast<std::size_t>(i)]);
    b.missedAll = false;
    b.missedCount = 0;
    wl_surface_attach(w.picture, b.buffer, 0, 0);
    for (const ScreenRect& r : drawChanged(frame, inBuffer, target, parts))
        wl_surface_damage_buffer(w.picture, r.x, r.y, r.width, r.height);
    for (auto& other : buffers_) {
        if (other.get() == &b) continue;
        for (const PictureRect& part : parts) other->miss(part);
    }
    b.held = true;
    if (moved) {
        // The picture, its place and the black change together with the window's commit.
        wl_subsurface_set_sync(w.pictureChild);
        wl_surface_commit(w.picture);
        wl_surface_commit(w.window);
        wl_subsurface_set_desync(w.pictureChild);
    } else {
        wl_surface_commit(w.picture);
    }
    flush();
}
