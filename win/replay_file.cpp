// ReplayFile with Win32 calls (see platform/replay_file.h): a handle opened
// for appending data only makes each WriteFile land whole at the file's
// end, even with several games writing; the name is UTF-16, as Windows
// keeps names.
#include "platform/replay_file.h"

#include <windows.h>

#include <stdexcept>

#include "platform/utf8.h"
#include "win/utf16.h"

namespace {

std::string systemReason(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring reason = n ? std::wstring(text, n) : L"error " + std::to_wstring(error);
    LocalFree(text);
    while (!reason.empty() && (reason.back() == L'\n' || reason.back() == L'\r' || reason.back() == L'.')) reason.pop_back();
    return utf8(reason);
}

}  // namespace

ReplayFile::ReplayFile(const std::string& path) : path_(path) {
    if (path.empty()) return;
    const HANDLE h = CreateFileW(wide(path).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot open " + printable(path, 1024) + " to record replays: " + systemReason(GetLastError()));
    handle_ = reinterpret_cast<long long>(h);
}

ReplayFile::~ReplayFile() {
    if (handle_ != -1) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

std::string ReplayFile::append(std::string_view token) {
    if (handle_ == -1) return {};
    if (token.empty()) return "miravolt: this game's keys do not fit in a replay token; it is not recorded\n";
    const std::string line = std::string(token) + "\n";
    DWORD wrote = 0;
    const HANDLE h = reinterpret_cast<HANDLE>(handle_);
    if (WriteFile(h, line.data(), static_cast<DWORD>(line.size()), &wrote, nullptr) && wrote == line.size()) return {};
    const DWORD error = wrote == 0 ? GetLastError() : ERROR_DISK_FULL;
    // A short write left part of a line: it is ended, so the next token
    // starts a line of its own, and the part is a token found cut.
    if (wrote > 0) WriteFile(h, "\n", 1, &wrote, nullptr);
    return "miravolt: cannot record the replay in " + printable(path_, 1024) + ": " + systemReason(error) + "\n";
}
