// miravolt-make-icon OUTDIR SIZE...: writes the window icon as the desktop's
// icon files, OUTDIR/<size>/miravolt.png for each size (a multiple of 32).
// The larger sizes are the same art with every pixel grown into a square
// block, so the menu shows the crisp picture of the title bar, not a blur.
#include <cstdint>
#include <charconv>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "game/design.h"
#include "platform/canvas.h"
#include "tools/png_file.h"

namespace {
namespace fs = std::filesystem;

// Nearest neighbour: output pixel (x, y) takes icon pixel (x / factor, y / factor).
std::vector<std::uint32_t> enlarge(const IconPicture& icon, int factor) {
    const int side = kIconSize * factor;
    std::vector<std::uint32_t> out(static_cast<std::size_t>(side) * side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            out[static_cast<std::size_t>(y) * side + x] = toPixel(icon[(y / factor) * kIconSize + x / factor]);
    return out;
}

// The enlargement factor for a size argument, if it is 32 times 1 to 32.
std::optional<int> factorOf(std::string_view size) {
    int side = 0;
    const auto [end, ec] = std::from_chars(size.data(), size.data() + size.size(), side);
    if (ec != std::errc{} || end != size.data() + size.size() || side % kIconSize != 0) return std::nullopt;
    if (side < kIconSize || side > kIconSize * kIconSize) return std::nullopt;
    return side / kIconSize;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: miravolt-make-icon OUTDIR SIZE...\n";
        return 2;
    }
    // Check every size before writing anything, so a typo leaves no half set.
    std::vector<int> factors;
    for (int i = 2; i < argc; ++i) {
        const std::optional<int> factor = factorOf(argv[i]);
        if (!factor) {
            std::cerr << "miravolt-make-icon: size " << argv[i] << " is not a multiple of 32 from 32 to 1024\n";
            return 2;
        }
        factors.push_back(*factor);
    }
    const IconPicture icon = windowIcon();
    for (int factor : factors) {
        const int side = kIconSize * factor;
        const fs::path dir = fs::path(argv[1]) / std::to_string(side);
        std::error_code ec;
        fs::create_directories(dir, ec);
        if (ec) {
            std::cerr << "miravolt-make-icon: cannot create " << dir.string() << ": " << ec.message() << '\n';
            return 1;
        }
        const fs::path file = dir / "miravolt.png";
        if (const std::string err = savePng(enlarge(icon, factor), side, side, file.string()); !err.empty()) {
            std::cerr << "miravolt-make-icon: cannot write " << file.string() << ": " << err << '\n';
            return 1;
        }
    }
    return 0;
}
