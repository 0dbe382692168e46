// Showing the program's few words (see show_text.h).
#include "win/show_text.h"

#include <windows.h>

#include <string>

namespace {

bool writeAll(HANDLE to, std::string_view text) {
    while (!text.empty()) {
        DWORD wrote = 0;
        if (!WriteFile(to, text.data(), static_cast<DWORD>(text.size()), &wrote, nullptr) || wrote == 0) return false;
        text.remove_prefix(wrote);
    }
    return true;
}

std::wstring wide(std::string_view utf8) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

// The console of the program that started this one. A program built for the
// window has no console of its own; cmd and PowerShell give it none, but it
// may write to theirs.
bool toParentConsole(std::string_view text) {
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return false;
    const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                       OPEN_EXISTING, 0, nullptr);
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
    return MessageBoxW(nullptr, wide(utf8).c_str(), L"Miravolt", MB_OK | icon) != 0;
}
