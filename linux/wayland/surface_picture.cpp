// SurfacePicture (see surface_picture.h).
#include "linux/wayland/surface_picture.h"

#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <stdexcept>

#include "viewporter-client-protocol.h"

namespace {

// The compositor may hold one buffer on the screen and one it has not yet
// copied; a third lets the next present go on without waiting.
constexpr std::size_t kMostBuffers = 3;

}  // namespace

struct SurfacePicture::Buffer {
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

const wl_buffer_listener kLetGo = {[](void* data, wl_buffer*) { static_cast<SurfacePicture::Buffer*>(data)->held = false; }};

// A buffer of 0x00RRGGBB pixels, black as shared memory starts.
std::unique_ptr<SurfacePicture::Buffer> makeBuffer(wl_shm* shm, int width, int height) {
    auto b = std::make_unique<SurfacePicture::Buffer>();
    b->bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * sizeof(Pixel);
    const int fd = memfd_create("miravolt-picture", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(b->bytes)) != 0) {
        if (fd >= 0) close(fd);
        throw std::runtime_error("cannot draw in the window: no memory for the picture");
    }
    void* pixels = mmap(nullptr, b->bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED) {
        close(fd);
        throw std::runtime_error("cannot draw in the window: no memory for the picture");
    }
    b->pixels = static_cast<Pixel*>(pixels);
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<int32_t>(b->bytes));
    b->buffer = wl_shm_pool_create_buffer(pool, 0, width, height, width * static_cast<int>(sizeof(Pixel)),
                                          WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);
    wl_buffer_add_listener(b->buffer, &kLetGo, b.get());
    return b;
}

}  // namespace

SurfacePicture::SurfacePicture(WaylandGlobals& g, wl_surface* window) : g_(g), window_(window) {
    queue_ = wl_display_create_queue(g.display);
    shm_ = static_cast<wl_shm*>(wl_proxy_create_wrapper(g.shm));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(shm_), queue_);
    stretch_ = wp_viewporter_get_viewport(g.viewporter, window);
    // Black, 2 x 2: the compositor stretches the middle of it, so that its
    // sampling, rounded to its fixed point, never falls past the buffer's
    // edge (transparent there: sway showed its grey background along the
    // bottom of a window stretched from one pixel).
    wp_viewport_set_source(stretch_, wl_fixed_from_double(0.5), wl_fixed_from_double(0.5), wl_fixed_from_int(1),
                           wl_fixed_from_int(1));
    black_ = makeBuffer(shm_, 2, 2);
    picture_ = wl_compositor_create_surface(g.compositor);
    child_ = wl_subcompositor_get_subsurface(g.subcompositor, picture_, window);
    pictureSize_ = wp_viewporter_get_viewport(g.viewporter, picture_);
    // The picture changes on its own; its place with the window's size.
    wl_subsurface_set_desync(child_);
}

SurfacePicture::~SurfacePicture() {
    buffers_.clear();
    black_.reset();
    if (pictureSize_) wp_viewport_destroy(pictureSize_);
    if (child_) wl_subsurface_destroy(child_);
    if (picture_) wl_surface_destroy(picture_);
    if (stretch_) wp_viewport_destroy(stretch_);
    if (shm_) wl_proxy_wrapper_destroy(shm_);
    if (queue_) wl_event_queue_destroy(queue_);
}

// A buffer the compositor does not hold; made when all are held and fewer
// than kMostBuffers exist, else waited for.
SurfacePicture::Buffer& SurfacePicture::freeBuffer() {
    for (;;) {
        if (wl_display_dispatch_queue_pending(g_.display, queue_) < 0) throwLost(g_.display);
        for (auto& b : buffers_)
            if (!b->held) return *b;
        if (buffers_.size() < kMostBuffers) {
            buffers_.push_back(makeBuffer(shm_, placed_.device.width, placed_.device.height));
            return *buffers_.back();
        }
        if (wl_display_dispatch_queue(g_.display, queue_) < 0) throwLost(g_.display);
    }
}

// A new place for the picture: new buffers, the picture's child moved and
// sized there and the black stretched over the window; all of it takes
// effect with the window surface's next commit.
void SurfacePicture::place(const ScaledPlace& p, int width, int height, int scale, bool fractional) {
    // Buffers of the old place hold pixels around the picture that the new
    // one may show: they go.
    buffers_.clear();
    placed_ = p;
    width_ = width;
    height_ = height;
    scale_ = scale;
    wp_viewport_set_destination(stretch_, width, height);
    if (p.logical.empty()) return;
    wl_subsurface_set_position(child_, p.logical.x, p.logical.y);
    wp_viewport_set_destination(pictureSize_, p.logical.width, p.logical.height);
    wl_surface_set_buffer_scale(picture_, fractional ? 1 : scale / kWholeScale);
}

void SurfacePicture::put(const Frame& frame, const ChangedRects& changed, bool whole, int width, int height,
                         int scale, bool fractional) {
    if (width != width_ || height != height_ || scale != scale_) {
        place(scaledPlace(width, height, scale), width, height, scale, fractional);
        whole = true;
    }
    if (whole) {
        wl_surface_attach(window_, black_->buffer, 0, 0);
        wl_surface_damage_buffer(window_, 0, 0, 2, 2);
    }
    if (placed_.logical.empty()) {
        // Nothing of the picture fits: the window is all black.
        if (whole) wl_surface_commit(window_);
        flushOrThrow(g_.display);
        return;
    }
    static constexpr ChangedRects kAll = ChangedRects::wholePicture();
    const ChangedRects& parts = whole ? kAll : changed;
    Buffer& b = freeBuffer();
    const Letterbox& box = placed_.box;
    // The picture's place in the buffer, which starts at device pixel placed_.device.
    const Letterbox inBuffer{box.zoom, box.left - placed_.device.x, box.top - placed_.device.y, box.width, box.height};
    const PixelTarget target{b.pixels, placed_.device.width, placed_.device.width, placed_.device.height};
    // The compositor takes the whole buffer as the picture: what it missed
    // first, then this present's rectangles, which alone changed on the screen.
    if (b.missedAll) drawLetterboxed(frame, inBuffer, target);
    else
        for (int i = 0; i < b.missedCount; ++i)
            drawLetterboxed(frame, inBuffer, target, b.missed[static_cast<std::size_t>(i)]);
    b.missedAll = false;
    b.missedCount = 0;
    wl_surface_attach(picture_, b.buffer, 0, 0);
    for (const ScreenRect& r : drawChanged(frame, inBuffer, target, parts))
        wl_surface_damage_buffer(picture_, r.x, r.y, r.width, r.height);
    for (auto& other : buffers_) {
        if (other.get() == &b) continue;
        for (const PictureRect& part : parts) other->miss(part);
    }
    b.held = true;
    if (whole) {
        // The picture, its place and the black change together with the window's commit.
        wl_subsurface_set_sync(child_);
        wl_surface_commit(picture_);
        wl_surface_commit(window_);
        wl_subsurface_set_desync(child_);
    } else {
        wl_surface_commit(picture_);
    }
    flushOrThrow(g_.display);
}
