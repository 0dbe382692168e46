// X11Picture (see x11_picture.h).
#include "linux/x11/x11_picture.h"

#include <X11/Xlib-xcb.h>
#include <X11/Xutil.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>
#include <xcb/shm.h>

#include <bit>
#include <cstdlib>
#include <stdexcept>

namespace {

[[noreturn]] void outOfMemory() {
    throw std::runtime_error("cannot draw in the window: no memory for the picture");
}

// Descriptors travel only over a local socket: over TCP the server cannot
// take one, and sending one would break the connection.
bool localConnection(Display* display) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    return getsockname(ConnectionNumber(display), reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
           address.ss_family == AF_UNIX;
}

// MIT-SHM 1.2 or later: segments passed by file descriptor.
bool sharesByDescriptor(Display* display) {
    int major = 0;
    int minor = 0;
    Bool pixmaps = False;
    // Asked plainly first: libXext prints a line about a missing extension.
    int opcode = 0;
    int event = 0;
    int error = 0;
    if (!XQueryExtension(display, "MIT-SHM", &opcode, &event, &error)) return false;
    if (!XShmQueryVersion(display, &major, &minor, &pixmaps)) return false;
    return (major > 1 || (major == 1 && minor >= 2)) && localConnection(display);
}

}  // namespace

X11Picture::X11Picture(Display* display, Window window, Visual* visual, int depth)
    : display_(display), window_(window), visual_(visual), depth_(depth) {
    gc_ = XCreateGC(display_, window_, 0, nullptr);
    shared_ = sharesByDescriptor(display_);
}

X11Picture::~X11Picture() {
    release(image_);
    XFreeGC(display_, gc_);
}

bool X11Picture::makeShared(Image& image) {
    const auto bytes = static_cast<std::size_t>(shown_.width) * static_cast<std::size_t>(shown_.height) * 4;
    const int fd = memfd_create("miravolt-picture", MFD_CLOEXEC);
    if (fd < 0) return false;
    void* memory = ftruncate(fd, static_cast<off_t>(bytes)) == 0
                       ? mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0)
                       : MAP_FAILED;
    if (memory == MAP_FAILED) {
        close(fd);
        return false;
    }
    xcb_connection_t* connection = XGetXCBConnection(display_);
    const uint32_t segment = xcb_generate_id(connection);
    // The one round trip: the server may refuse the memory. XCB closes the
    // descriptor once it is sent.
    xcb_generic_error_t* refused = xcb_request_check(connection, xcb_shm_attach_fd_checked(connection, segment, fd, 1));
    if (refused) {
        std::free(refused);
        munmap(memory, bytes);
        return false;
    }
    image.segment.shmseg = segment;
    image.segment.shmid = -1;
    image.segment.shmaddr = static_cast<char*>(memory);
    image.segment.readOnly = True;
    image.bytes = bytes;
    image.image = XShmCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, image.segment.shmaddr,
                                  &image.segment, static_cast<unsigned>(shown_.width),
                                  static_cast<unsigned>(shown_.height));
    if (!image.image || image.image->bytes_per_line != shown_.width * 4) {
        release(image);
        return false;
    }
    return true;
}

void X11Picture::makePlain(Image& image) {
    char* pixels = static_cast<char*>(std::calloc(static_cast<std::size_t>(shown_.width) * shown_.height, 4));
    if (!pixels) outOfMemory();
    image.image = XCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, 0, pixels,
                               static_cast<unsigned>(shown_.width), static_cast<unsigned>(shown_.height), 32, 0);
    if (!image.image) {
        std::free(pixels);
        outOfMemory();
    }
    // The canvas's words as this machine holds them: Xlib swaps them for a
    // server of the other byte order. (Shared memory is only ever local.)
    image.image->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
}

void X11Picture::release(Image& image) {
    if (image.segment.shmaddr) {
        // Taken after the puts before it: the server reads them first.
        XShmDetach(display_, &image.segment);
        munmap(image.segment.shmaddr, image.bytes);
        if (image.image) image.image->data = nullptr;
    }
    if (image.image) XDestroyImage(image.image);  // and the plain image's pixels
    image = {};
}

// The image, made at the picture's place's size when it has none.
X11Picture::Image& X11Picture::image() {
    if (!image_.image && (!shared_ || !makeShared(image_))) {
        shared_ = false;
        makePlain(image_);
    }
    return image_;
}

void X11Picture::send(Image& image, const ScreenRect& r) {
    const int toX = shown_.x + r.x;
    const int toY = shown_.y + r.y;
    const auto w = static_cast<unsigned>(r.width);
    const auto h = static_cast<unsigned>(r.height);
    if (image.segment.shmaddr) {
        XShmPutImage(display_, window_, gc_, image.image, r.x, r.y, toX, toY, w, h, False);
    } else {
        // Xlib copies the pixels into its request before this returns.
        XPutImage(display_, window_, gc_, image.image, r.x, r.y, toX, toY, w, h);
    }
}

// A new place for the picture: the image at its new size, and the black
// around it cleared by the server.
void X11Picture::place(const Letterbox& box, int windowWidth, int windowHeight) {
    const ScreenRect shown = onScreen(box, kWholePicture, windowWidth, windowHeight);
    if (shown.width != shown_.width || shown.height != shown_.height) release(image_);
    placed_ = box;
    shown_ = shown;
    width_ = windowWidth;
    height_ = windowHeight;
    const int right = shown.x + shown.width;
    const int bottom = shown.y + shown.height;
    const ScreenRect bars[] = {{0, 0, windowWidth, shown.y},
                               {0, bottom, windowWidth, windowHeight - bottom},
                               {0, shown.y, shown.x, shown.height},
                               {right, shown.y, windowWidth - right, shown.height}};
    for (const ScreenRect& bar : bars) {
        if (!bar.empty())
            XClearArea(display_, window_, bar.x, bar.y, static_cast<unsigned>(bar.width),
                       static_cast<unsigned>(bar.height), False);
    }
}

void X11Picture::put(const Frame& frame, const ChangedRects& changed, bool whole, int windowWidth,
                     int windowHeight, int mostZoom) {
    const Letterbox box = letterboxAtMost(windowWidth, windowHeight, mostZoom);
    if (!(box == placed_) || windowWidth != width_ || windowHeight != height_) {
        place(box, windowWidth, windowHeight);
        whole = true;
    }
    if (shown_.empty()) return;
    Image& image = this->image();
    // The picture's place in the image, which starts at the window's pixel shown_.
    const Letterbox inImage{box.zoom, box.left - shown_.x, box.top - shown_.y, box.width, box.height};
    const PixelTarget target{reinterpret_cast<Pixel*>(image.image->data), image.image->bytes_per_line / 4,
                             shown_.width, shown_.height};
    if (whole) {
        drawLetterboxed(frame, inImage, target);
        send(image, {0, 0, shown_.width, shown_.height});
    } else {
        // Only what is drawn now is sent: what the other image showed since
        // does not matter in this one.
        for (const ScreenRect& r : drawChanged(frame, inImage, target, changed)) send(image, r);
    }
}
