// miravolt-make-icon [--maskable] OUTDIR SIZE...: writes the window icon as
// the desktop's icon files, OUTDIR/<size>/miravolt.png for each size (a
// multiple of 32). The larger sizes are the same art with every pixel grown
// into a square block, so the menu shows the crisp picture of the title bar,
// not a blur. --maskable (the page's home-screen icon) grows the art by the
// largest whole factor whose square still lies inside the circle a phone's
// mask always keeps (80 % of the side across), centred on black, so no mask
// cuts into the picture.
#include <cmath>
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
#include "tools/grown_icon.h"
#include "tools/png_file.h"

namespace {
namespace fs = std::filesystem;

// The largest whole factor whose art square fits the mask's safe circle:
// its diagonal at most 0.8 x side.
int maskableFactor(int side) {
    return static_cast<int>(std::floor(0.8 * side / std::sqrt(2.0) / kIconSize));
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
    const bool maskable = argc > 1 && std::string_view(argv[1]) == "--maskable";
    const int first = maskable ? 2 : 1;
    if (argc < first + 2) {
        std::cerr << "usage: miravolt-make-icon [--maskable] OUTDIR SIZE...\n";
        return 2;
    }
    // Check every size before writing anything, so a typo leaves no half set.
    // A maskable icon of 32 would hold no art at all.
    const int smallest = maskable ? 2 * kIconSize : kIconSize;
    std::vector<int> sides;
    for (int i = first + 1; i < argc; ++i) {
        const std::optional<int> factor = factorOf(argv[i]);
        if (!factor || kIconSize * *factor < smallest) {
            std::cerr << "miravolt-make-icon: size " << argv[i] << " is not a multiple of 32 from " << smallest
                      << " to 1024\n";
            return 2;
        }
        sides.push_back(kIconSize * *factor);
    }
    const IconPicture icon = windowIcon();
    for (int side : sides) {
        const int factor = maskable ? maskableFactor(side) : side / kIconSize;
        const fs::path dir = fs::path(argv[first]) / std::to_string(side);
        std::error_code ec;
        fs::create_directories(dir, ec);
        if (ec) {
            std::cerr << "miravolt-make-icon: cannot create " << dir.string() << ": " << ec.message() << '\n';
            return 1;
        }
        const fs::path file = dir / "miravolt.png";
        if (const std::string err = savePng(grownIcon(icon, side, factor), side, side, file.string()); !err.empty()) {
            std::cerr << "miravolt-make-icon: cannot write " << file.string() << ": " << err << '\n';
            return 1;
        }
    }
    return 0;
}
