// GameWindow: Form1's window on Windows (see game_window.h).
#include "win/game_window.h"

#include <algorithm>
#include <string>

#include "game/design.h"
#include "platform/zoom.h"
#include "win/resources.h"

namespace {

constexpr wchar_t kClassName[] = L"Miravolt";
// A fixed single border with the close box only.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;

[[noreturn]] void noWindow(const char* what) {
    const DWORD code = GetLastError();
    char reason[256] = "";
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, reason,
                   sizeof reason, nullptr);
    std::string text = std::string("cannot open a window: ") + what;
    std::string said(reason);
    while (!said.empty() && (said.back() == '\n' || said.back() == '\r' || said.back() == ' ')) said.pop_back();
    if (!said.empty()) text += ": " + said;
    throw NoWindow(text);
}

// The scale functions of Windows 10 (1607) and later, looked up when
// running so the program still starts on older Windows, which scales by
// the system's DPI only.
using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using AdjustForDpiFn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);

template <typename Fn>
Fn user32(const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

UINT dpiOf(HWND window) {
    static const auto get = user32<GetDpiForWindowFn>("GetDpiForWindow");
    if (get) return get(window);
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return static_cast<UINT>(dpi);
}

// The outer rectangle for a client area of width x height at `dpi`.
RECT outerFor(int width, int height, UINT dpi) {
    static const auto adjust = user32<AdjustForDpiFn>("AdjustWindowRectExForDpi");
    RECT r{0, 0, width, height};
    if (!adjust || !adjust(&r, kStyle, FALSE, 0, dpi)) AdjustWindowRectEx(&r, kStyle, FALSE, 0);
    return r;
}

}  // namespace

GameWindow::GameWindow(WNDPROC procedure) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = procedure;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    // The resource holds every size; Windows picks the one for each place.
    wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(MIRAVOLT_ICON));
    wc.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(MIRAVOLT_ICON), IMAGE_ICON,
                                               GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    wc.lpszClassName = kClassName;
    if (!RegisterClassExW(&wc)) noWindow("RegisterClassEx");
    const std::wstring caption(kCaption.begin(), kCaption.end());
    window_ = CreateWindowExW(0, kClassName, caption.c_str(), kStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                              kSurfaceWidth, kSurfaceHeight, nullptr, nullptr, instance, nullptr);
    if (!window_) noWindow("CreateWindowEx");
    // Centred on the main monitor, where Windows opens new windows.
    const HMONITOR monitor = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoW(monitor, &info);
    const RECT& work = info.rcWork;
    fit(monitor, dpiOf(window_), POINT{(work.left + work.right) / 2, (work.top + work.bottom) / 2});
}

GameWindow::~GameWindow() {
    freeBitmap();
    if (window_) DestroyWindow(window_);
}

void GameWindow::fit(HMONITOR monitor, UINT dpi, POINT centre) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoW(monitor, &info);
    const RECT& m = info.rcMonitor;
    zoom_ = zoomFor(m.right - m.left, m.bottom - m.top);
    const RECT outer = outerFor(kSurfaceWidth * zoom_, kSurfaceHeight * zoom_, dpi);
    const int w = outer.right - outer.left;
    const int h = outer.bottom - outer.top;
    // The client area is centred; the border and caption go around it.
    SetWindowPos(window_, nullptr, centre.x - kSurfaceWidth * zoom_ / 2 + outer.left,
                 centre.y - kSurfaceHeight * zoom_ / 2 + outer.top, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
}

void GameWindow::dpiChanged(UINT dpi, const RECT& suggested) {
    // Fullscreen keeps covering its monitor; the window's own size is
    // fitted again once it leaves fullscreen on another monitor.
    if (fullscreen_) return;
    fit(MonitorFromRect(&suggested, MONITOR_DEFAULTTONEAREST), dpi,
        POINT{(suggested.left + suggested.right) / 2, (suggested.top + suggested.bottom) / 2});
}

void GameWindow::setFullscreen(bool on) {
    if (on == fullscreen_) return;
    if (on) {
        windowed_.length = sizeof windowed_;
        GetWindowPlacement(window_, &windowed_);
        MONITORINFO info{};
        info.cbSize = sizeof info;
        GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &info);
        const RECT& m = info.rcMonitor;
        const bool visible = IsWindowVisible(window_);
        SetWindowLongPtrW(window_, GWL_STYLE, WS_POPUP | (visible ? WS_VISIBLE : 0));
        SetWindowPos(window_, HWND_TOP, m.left, m.top, m.right - m.left, m.bottom - m.top,
                     SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
    } else {
        const bool visible = IsWindowVisible(window_);
        SetWindowLongPtrW(window_, GWL_STYLE, kStyle | (visible ? WS_VISIBLE : 0));
        // Its place as it was, shown as it is now (--fullscreen took the
        // place before the window was ever shown).
        windowed_.showCmd = visible ? SW_SHOWNORMAL : SW_HIDE;
        SetWindowPlacement(window_, &windowed_);
        SetWindowPos(window_, nullptr, 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER);
    }
    fullscreen_ = on;
}

void GameWindow::show(const Frame& frame) {
    resized(frame);
    ShowWindow(window_, SW_SHOWNORMAL);
    UpdateWindow(window_);
}

void GameWindow::makeBitmap(int width, int height) {
    freeBitmap();
    width_ = width;
    height_ = height;
    if (width <= 0 || height <= 0) return;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;  // top-down, as the canvas's rows
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    memory_ = CreateCompatibleDC(nullptr);
    bitmap_ = memory_ ? CreateDIBSection(memory_, &bi, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
    if (!bitmap_) {
        freeBitmap();
        throw std::runtime_error("cannot draw in the window: out of memory for its picture");
    }
    previous_ = SelectObject(memory_, bitmap_);
    pixels_ = static_cast<Pixel*>(bits);
}

void GameWindow::freeBitmap() {
    if (memory_ && previous_) SelectObject(memory_, previous_);
    if (bitmap_) DeleteObject(bitmap_);
    if (memory_) DeleteDC(memory_);
    memory_ = nullptr;
    bitmap_ = nullptr;
    previous_ = nullptr;
    pixels_ = nullptr;
}

void GameWindow::draw(const Frame& frame) {
    if (!pixels_) return;
    GdiFlush();  // GDI may still be reading the bitmap
    const Letterbox box = letterboxFor(width_, height_);
    if (!(box == placed_)) {
        std::fill(pixels_, pixels_ + static_cast<std::ptrdiff_t>(width_) * height_, Pixel{0});
        placed_ = box;
    }
    drawLetterboxed(frame, box, {pixels_, width_, width_, height_});
}

void GameWindow::present(const Frame& frame, const ChangedRects& changed) {
    if (!pixels_) return;
    // A picture whose place moved is redrawn whole, black around it too.
    if (!(letterboxFor(width_, height_) == placed_)) {
        draw(frame);
        InvalidateRect(window_, nullptr, FALSE);
        return;
    }
    GdiFlush();  // GDI may still be reading the bitmap
    // Only the blocks of the pixels that changed are zoomed and copied: a
    // tick moves a few small things, whatever the window's size.
    const HDC dc = GetDC(window_);
    for (const ScreenRect& r : drawChanged(frame, placed_, {pixels_, width_, width_, height_}, changed))
        BitBlt(dc, r.x, r.y, r.width, r.height, memory_, r.x, r.y, SRCCOPY);
    ReleaseDC(window_, dc);
}

void GameWindow::paint() {
    PAINTSTRUCT ps;
    const HDC dc = BeginPaint(window_, &ps);
    const RECT& r = ps.rcPaint;
    if (memory_) BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, memory_, r.left, r.top, SRCCOPY);
    EndPaint(window_, &ps);
}

void GameWindow::resized(const Frame& frame) {
    RECT client{};
    GetClientRect(window_, &client);
    if (client.right == width_ && client.bottom == height_) return;
    makeBitmap(client.right, client.bottom);
    placed_ = Letterbox{0, 0, 0, 0, 0};  // cleared on the next draw
    draw(frame);
    InvalidateRect(window_, nullptr, FALSE);
}
