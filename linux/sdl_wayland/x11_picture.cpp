// X11Picture (see x11_picture.h).
#include "linux/sdl_wayland/x11_picture.h"

#include <SDL2/SDL_syswm.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <bit>
#include <cstdlib>
#include <stdexcept>

#include "linux/sdl_wayland/shown_zoom.h"

// The picture's own connection to the X server, beside SDL's. The server
// answers each shared put with a completion event on the connection that
// made it: on SDL's, whose socket the host's loop sleeps on, that event
// would wake the loop a second time every tick. Here nothing sleeps on this
// socket: the events wait in it until the next present reads them.
struct X11Picture::Connection {
    Display* display = nullptr;
    Window window = 0;
    GC gc = nullptr;
    Visual* visual = nullptr;
    int depth = 0;
    int completion = -1;  // the event type of a finished shared put

    ~Connection() {
        if (gc) XFreeGC(display, gc);
        if (display) XCloseDisplay(display);
    }
};

struct X11Picture::Image {
    XImage* image = nullptr;
    XShmSegmentInfo segment{};
    int reading = 0;  // puts from it that the server has not finished
};

namespace {

bool attachRefused = false;
int noteRefusal(Display*, XErrorEvent*) {
    attachRefused = true;
    return 0;
}

// The canvas's 0x00RRGGBB in 32-bit little-endian words, as the server reads them.
bool takesCanvasPixels(const X11Picture::Image& image) {
    return image.image->bits_per_pixel == 32 && image.image->byte_order == LSBFirst;
}

[[noreturn]] void outOfMemory() {
    throw std::runtime_error("cannot draw in the window: no memory for the picture");
}

}  // namespace

std::unique_ptr<X11Picture> X11Picture::open(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    if constexpr (std::endian::native != std::endian::little) return nullptr;
    std::unique_ptr<X11Picture> picture(new X11Picture);
    auto x = std::make_unique<Connection>();
    // The window must exist on the server before another connection names it.
    XSync(info.info.x11.display, False);
    x->display = XOpenDisplay(DisplayString(info.info.x11.display));
    if (!x->display) return nullptr;
    x->window = info.info.x11.window;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(x->display, x->window, &attributes)) return nullptr;
    const Visual& v = *attributes.visual;
    // SDL may pick a DirectColor visual (Xvfb offers one); its pixels are the
    // same words as on its window's surface.
    if ((v.c_class != TrueColor && v.c_class != DirectColor) || v.red_mask != 0xFF0000 || v.green_mask != 0xFF00 || v.blue_mask != 0xFF)
        return nullptr;
    x->visual = attributes.visual;
    x->depth = attributes.depth;
    x->gc = XCreateGC(x->display, x->window, 0, nullptr);
    if (!x->gc) return nullptr;
    // The black around the picture, drawn by the server: no memory per pixel.
    XSetWindowBackground(x->display, x->window, BlackPixel(x->display, DefaultScreen(x->display)));
    picture->shared_ = XShmQueryExtension(x->display);
    if (picture->shared_) x->completion = XShmGetEventBase(x->display) + ShmCompletion;
    picture->x_ = std::move(x);
    // One image now, to find out whether the server takes the canvas's
    // pixels and shares memory with this program (a server elsewhere
    // refuses, though it has the extension).
    picture->shown_ = {0, 0, kSurfaceWidth, kSurfaceHeight};
    Image& first = picture->freeImage();
    if (!takesCanvasPixels(first)) return nullptr;
    return picture;
}

X11Picture::~X11Picture() {
    for (auto& image : images_)
        if (image) release(*image);
}

bool X11Picture::makeShared(Image& image) {
    Connection& x = *x_;
    image.image = XShmCreateImage(x.display, x.visual, static_cast<unsigned>(x.depth), ZPixmap, nullptr,
                                  &image.segment, static_cast<unsigned>(shown_.width),
                                  static_cast<unsigned>(shown_.height));
    if (!image.image) return false;
    const auto bytes = static_cast<std::size_t>(image.image->bytes_per_line) * static_cast<std::size_t>(shown_.height);
    image.segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    image.segment.shmaddr = image.segment.shmid < 0 ? reinterpret_cast<char*>(-1)
                                                    : static_cast<char*>(shmat(image.segment.shmid, nullptr, 0));
    bool attached = image.segment.shmaddr != reinterpret_cast<char*>(-1);
    if (attached) {
        image.image->data = image.segment.shmaddr;
        image.segment.readOnly = True;
        // The one round trip: a refusal comes back as an error, which must
        // not end the game, so it is caught here alone.
        attachRefused = false;
        const XErrorHandler before = XSetErrorHandler(noteRefusal);
        attached = XShmAttach(x.display, &image.segment) && XSync(x.display, False) && !attachRefused;
        XSetErrorHandler(before);
    }
    // The segment goes once the program and the server have let it go.
    if (image.segment.shmid >= 0) shmctl(image.segment.shmid, IPC_RMID, nullptr);
    if (attached) return true;
    if (image.segment.shmaddr != reinterpret_cast<char*>(-1)) shmdt(image.segment.shmaddr);
    image.image->data = nullptr;
    XDestroyImage(image.image);
    image = {};
    return false;
}

void X11Picture::makePlain(Image& image) {
    Connection& x = *x_;
    char* pixels = static_cast<char*>(std::calloc(static_cast<std::size_t>(shown_.width) * shown_.height, 4));
    if (!pixels) outOfMemory();
    image.image = XCreateImage(x.display, x.visual, static_cast<unsigned>(x.depth), ZPixmap, 0, pixels,
                               static_cast<unsigned>(shown_.width), static_cast<unsigned>(shown_.height), 32, 0);
    if (!image.image) {
        std::free(pixels);
        outOfMemory();
    }
}

void X11Picture::release(Image& image) {
    if (!image.image) return;
    if (image.segment.shmaddr) {
        // Taken after the puts before it: the server reads them first.
        XShmDetach(x_->display, &image.segment);
        shmdt(image.segment.shmaddr);
        image.image->data = nullptr;
    }
    XDestroyImage(image.image);  // and the plain image's pixels
    image = {};
}

// Counts the completion events that came in, without waiting.
void X11Picture::countCompletions() {
    Connection& x = *x_;
    while (XPending(x.display) > 0) {
        XEvent event;
        XNextEvent(x.display, &event);
        if (event.type != x.completion) continue;
        const auto& done = reinterpret_cast<const XShmCompletionEvent&>(event);
        for (auto& image : images_)
            if (image && image->image && image->segment.shmseg == done.shmseg && image->reading > 0) --image->reading;
    }
}

// Waits until the server has taken every put: after the round trip their
// completion events have all come in, and a put that found no completion
// was refused (the window is gone), so nothing reads either image.
void X11Picture::waitForServer() {
    XSync(x_->display, False);
    countCompletions();
    for (auto& image : images_)
        if (image) image->reading = 0;
}

// An image the server does not read now. Puts a tick apart (60 ms) find
// the first one free again: the server reads a put as it takes it, within
// a millisecond. A key's picture right after a tick's may find it still
// read: then the second image, and only when both are read (two presents
// in a moment), a wait for the server.
X11Picture::Image& X11Picture::freeImage() {
    for (;;) {
        if (shared_) countCompletions();
        for (auto& image : images_) {
            if (!image) {
                image = std::make_unique<Image>();
                if (!shared_ || !makeShared(*image)) {
                    shared_ = false;
                    makePlain(*image);
                }
            }
            if (image->reading == 0) return *image;
        }
        waitForServer();
    }
}

void X11Picture::send(Image& image, const ScreenRect& r) {
    Connection& x = *x_;
    const int toX = shown_.x + r.x;
    const int toY = shown_.y + r.y;
    const auto w = static_cast<unsigned>(r.width);
    const auto h = static_cast<unsigned>(r.height);
    if (image.segment.shmaddr) {
        XShmPutImage(x.display, x.window, x.gc, image.image, r.x, r.y, toX, toY, w, h, True);
        ++image.reading;
    } else {
        // Xlib copies the pixels into its request before this returns.
        XPutImage(x.display, x.window, x.gc, image.image, r.x, r.y, toX, toY, w, h);
    }
}

// A new place for the picture: the images at its new size, and the black
// around it cleared by the server.
void X11Picture::place(const Letterbox& box, int windowWidth, int windowHeight) {
    const ScreenRect shown = shownPart(box, windowWidth, windowHeight);
    if (shown.width != shown_.width || shown.height != shown_.height) {
        for (auto& image : images_) {
            if (image) release(*image);
            image.reset();
        }
    }
    placed_ = box;
    shown_ = shown;
    width_ = windowWidth;
    height_ = windowHeight;
    Connection& x = *x_;
    const int right = shown.x + shown.width;
    const int bottom = shown.y + shown.height;
    const ScreenRect bars[] = {{0, 0, windowWidth, shown.y},
                               {0, bottom, windowWidth, windowHeight - bottom},
                               {0, shown.y, shown.x, shown.height},
                               {right, shown.y, windowWidth - right, shown.height}};
    for (const ScreenRect& bar : bars) {
        if (!bar.empty())
            XClearArea(x.display, x.window, bar.x, bar.y, static_cast<unsigned>(bar.width),
                       static_cast<unsigned>(bar.height), False);
    }
}

void X11Picture::put(const Frame& frame, const ChangedRects& changed, bool whole, int windowWidth,
                     int windowHeight) {
    const Letterbox box = shownLetterbox(windowWidth, windowHeight);
    if (!(box == placed_) || windowWidth != width_ || windowHeight != height_) {
        place(box, windowWidth, windowHeight);
        whole = true;
    }
    if (shown_.empty()) return;
    Image& image = freeImage();
    // The picture's place in the image, which starts at the window's pixel shown_.
    const Letterbox inImage{box.zoom, box.left - shown_.x, box.top - shown_.y, box.width, box.height};
    const PixelTarget target{reinterpret_cast<Pixel*>(image.image->data), image.image->bytes_per_line / 4,
                             shown_.width, shown_.height};
    if (whole) {
        drawLetterboxed(frame, inImage, target);
        send(image, {0, 0, shown_.width, shown_.height});
    } else {
        for (const ScreenRect& r : drawChanged(frame, inImage, target, changed)) send(image, r);
    }
    XFlush(x_->display);
}
