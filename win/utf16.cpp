// Windows' UTF-16 beside the game's UTF-8 (see utf16.h).
#include "win/utf16.h"

#include <windows.h>
#include <shellapi.h>

#include <memory>
#include <stdexcept>

std::wstring wide(std::string_view utf8) {
    if (utf8.empty()) return {};
    const int size = static_cast<int>(utf8.size());
    // A first call with no buffer counts the UTF-16 units needed; the second call fills a string
    // of exactly that many.
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, out.data(), n);
    return out;
}

std::string utf8(std::wstring_view wide) {
    if (wide.empty()) return {};
    const int size = static_cast<int>(wide.size());
    // This uses the same two passes as wide: count the UTF-8 bytes, then convert into a string of
    // that size.
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, out.data(), n, nullptr, nullptr);
    return out;
}

std::vector<std::string> utf8Arguments(const wchar_t* commandLine) {
    int count = 0;
    const auto free = [](wchar_t** words) { LocalFree(words); };
    // The array that CommandLineToArgvW allocates is freed with LocalFree when this goes out of
    // scope, also if a conversion below throws.
    const std::unique_ptr<wchar_t*, decltype(free)> words(CommandLineToArgvW(commandLine, &count), free);
    if (!words) throw std::runtime_error("cannot read the command line");
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) out.push_back(utf8(words.get()[i]));
    return out;
}
