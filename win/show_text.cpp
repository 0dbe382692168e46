// Showing the program's few words (see show_text.h).
#include "win/show_text.h"

#include <windows.h>

#include <string>

#include "win/utf16.h"

namespace {

bool writeBytes(HANDLE to, std::string_view text) {
    while (!text.empty()) {
        DWORD wrote = 0;
        if (!WriteFile(to, text.data(), static_cast<DWORD>(text.size()), &wrote, nullptr) || wrote == 0) return false;
        text.remove_prefix(wrote);
    }
    return true;
}

// A console shows bytes in its own code page (437, 850, ...), not UTF-8:
// it is given UTF-16. A pipe or a file gets the UTF-8 bytes.
bool writeAll(HANDLE to, std::string_view utf8) {
    DWORD mode = 0;
    if (!GetConsoleMode(to, &mode)) return writeBytes(to, utf8);
    const std::wstring text = wide(utf8);
    std::wstring_view left = text;
    while (!left.empty()) {
        DWORD wrote = 0;
        if (!WriteConsoleW(to, left.data(), static_cast<DWORD>(left.size()), &wrote, nullptr) || wrote == 0)
            return false;
        left.remove_prefix(wrote);
    }
    return true;
}

// The console of the program that started this one. A program built for the
// window has no console of its own; cmd and PowerShell give it none, but it
// may write to theirs.
bool toParentConsole(std::string_view text) {
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return false;
    // Read access too: GetConsoleMode, which tells a console, needs it.
    const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       nullptr, OPEN_EXISTING, 0, nullptr);
    bool done = false;
    if (console != INVALID_HANDLE_VALUE) {
        // The prompt is already back when this arrives: a new line first
        // keeps the text off it.
        done = writeAll(console, "\r\n") && writeAll(console, text);
        CloseHandle(console);
    }
    FreeConsole();
    return done;
}

}  // namespace

bool showText(std::string_view utf8, TextKind kind) {
    const HANDLE own = GetStdHandle(kind == TextKind::Answer ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    if (own != nullptr && own != INVALID_HANDLE_VALUE) return writeAll(own, utf8);
    if (toParentConsole(utf8)) return true;
    const UINT icon = kind == TextKind::Answer ? MB_ICONINFORMATION : MB_ICONERROR;
    // Windows answers 0 when it cannot show the box, Wine -1 (no display).
    return MessageBoxW(nullptr, wide(utf8).c_str(), L"Miravolt", MB_OK | icon) > 0;
}
