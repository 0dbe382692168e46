// Starts a Windows program as Explorer or a shortcut does, with no standard
// handles and no console to share, reads the text of each message box it
// shows, answers it with OK, and reports the program's exit status:
//
//   miravolt-win-box-reader PROGRAM [ARG...]
//
// prints "box: TEXT" (UTF-8, the box's text as Windows holds it, new lines
// as "\n") for each box and "status N" at the end, or "timeout" and exit
// status 1 when the program still runs 20 s on. tests/win/win_command_line.py
// runs it on a display under Wine.
#include <windows.h>

#include <string>
#include <vector>

#include "win/utf16.h"

namespace {

constexpr DWORD kWithinMs = 20000;

void say(const std::string& line) {
    DWORD wrote = 0;
    const std::string text = line + "\n";
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()), &wrote, nullptr);
}

std::wstring className(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

std::wstring windowText(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

struct Search {
    DWORD process;
    HWND box = nullptr;
};

// A message box is a dialog (class "#32770") of the program's, shown.
BOOL CALLBACK findBox(HWND window, LPARAM found) {
    auto* search = reinterpret_cast<Search*>(found);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != search->process || !IsWindowVisible(window) || className(window) != L"#32770") return TRUE;
    search->box = window;
    return FALSE;
}

// Its text is the one static control with words (the icon is another, without).
BOOL CALLBACK readText(HWND child, LPARAM text) {
    if (className(child) == L"Static" && GetWindowTextLengthW(child) > 0) {
        *reinterpret_cast<std::wstring*>(text) = windowText(child);
        return FALSE;
    }
    return TRUE;
}

std::string escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '\r') continue;
        out += c == '\n' ? std::string("\\n") : std::string(1, c);
    }
    return out;
}

}  // namespace

int main() {
    const std::vector<std::string> words = utf8Arguments(GetCommandLineW());
    if (words.size() < 2) {
        say("usage: miravolt-win-box-reader PROGRAM [ARG...]");
        return 2;
    }
    std::wstring line;
    for (std::size_t i = 1; i < words.size(); ++i) line += L"\"" + wide(words[i]) + L"\" ";
    // No console of ours for the program to write to: its words can go
    // only to a message box.
    FreeConsole();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr, nullptr, &startup,
                        &started)) {
        say("cannot start " + words[1]);
        return 1;
    }
    const ULONGLONG deadline = GetTickCount64() + kWithinMs;
    while (WaitForSingleObject(started.hProcess, 50) == WAIT_TIMEOUT) {
        if (GetTickCount64() > deadline) {
            TerminateProcess(started.hProcess, 1);
            say("timeout");
            return 1;
        }
        Search search{started.dwProcessId};
        EnumWindows(findBox, reinterpret_cast<LPARAM>(&search));
        if (!search.box) continue;
        std::wstring text;
        EnumChildWindows(search.box, readText, reinterpret_cast<LPARAM>(&text));
        say("box: " + escaped(utf8(text)));
        PostMessageW(search.box, WM_COMMAND, IDOK, 0);
        // Until it is gone, so that it is read once.
        while (IsWindow(search.box) && GetTickCount64() < deadline &&
               WaitForSingleObject(started.hProcess, 50) == WAIT_TIMEOUT) {
        }
    }
    DWORD status = 0;
    GetExitCodeProcess(started.hProcess, &status);
    say("status " + std::to_string(status));
    return 0;
}
