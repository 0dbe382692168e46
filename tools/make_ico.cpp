// miravolt-make-ico OUT.ico: writes the window icon as a Windows icon file,
// for the .exe's icon resource (Explorer, the taskbar, the title bar). It
// holds the 32 x 32 art and the same grown 2, 4 and 8 times with every
// pixel a square block, so that Windows picks a crisp size where it can
// instead of blurring the small one. The 32 x 32 is a 16-colour bitmap, as
// every Windows reads; the larger ones are PNG, as Windows Vista and later
// read, a few hundred bytes each where a bitmap of 256 x 256 takes 40 KB.
// Runs on the build machine; the Windows build names it in MIRAVOLT_ICO_MAKER.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <iostream>
#include <string>
#include <vector>

#include "game/design.h"
#include "platform/canvas.h"
#include "tools/grown_icon.h"
#include "tools/png_file.h"

namespace {

constexpr int kFactors[] = {1, 2, 4, 8};
constexpr int kColours = 16;  // a 4-bit palette
constexpr std::uint32_t kHeaderSize = 40;  // BITMAPINFOHEADER

void put16(std::vector<std::uint8_t>& out, unsigned v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// Bytes of one bitmap row of `bits` bits, padded to four bytes as every
// bitmap row is.
std::uint32_t rowBytes(int bits) { return static_cast<std::uint32_t>((bits + 31) / 32 * 4); }

// The 32 x 32 as a bitmap: header, palette, the colour pixels bottom row
// first, then the transparency mask (all zero: the icon is opaque).
std::vector<std::uint8_t> bitmap(const IconPicture& icon, const std::vector<Rgb>& palette) {
    const int side = kIconSize;
    const std::uint32_t colourRow = rowBytes(side * 4);
    const std::uint32_t maskRow = rowBytes(side);
    std::vector<std::uint8_t> out;
    put32(out, kHeaderSize);
    put32(out, static_cast<std::uint32_t>(side));
    put32(out, static_cast<std::uint32_t>(2 * side));  // colour and mask, one above the other
    put16(out, 1);
    put16(out, 4);
    put32(out, 0);  // BI_RGB
    put32(out, (colourRow + maskRow) * static_cast<std::uint32_t>(side));
    for (int i = 0; i < 4; ++i) put32(out, 0);
    for (int i = 0; i < kColours; ++i) {
        const Rgb c = i < static_cast<int>(palette.size()) ? palette[static_cast<std::size_t>(i)] : Rgb{};
        out.insert(out.end(), {c.b, c.g, c.r, 0});
    }
    for (int y = side - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(colourRow, 0);
        for (int x = 0; x < side; ++x) {
            const Rgb c = icon[static_cast<std::size_t>(y * kIconSize + x)];
            const auto index = static_cast<std::uint8_t>(std::find(palette.begin(), palette.end(), c) - palette.begin());
            row[static_cast<std::size_t>(x / 2)] |= static_cast<std::uint8_t>(x % 2 == 0 ? index << 4 : index);
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    out.insert(out.end(), static_cast<std::size_t>(maskRow) * static_cast<std::size_t>(side), 0);
    return out;
}

// A larger size as a PNG file's bytes, through a file beside `out`; empty
// when it could not be made.
std::vector<std::uint8_t> png(const IconPicture& icon, int factor, const std::string& out) {
    const int side = kIconSize * factor;
    const std::vector<std::uint32_t> pixels = grownIcon(icon, side, factor);
    const std::string path = out + "." + std::to_string(side) + ".png";
    if (const std::string err = savePng(pixels, side, side, path); !err.empty()) {
        std::cerr << "miravolt-make-ico: cannot write " << path << ": " << err << '\n';
        return {};
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    in.close();
    std::remove(path.c_str());
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: miravolt-make-ico OUT.ico\n";
        return 2;
    }
    const IconPicture icon = windowIcon();
    std::vector<Rgb> palette;
    for (const Rgb c : icon)
        if (std::find(palette.begin(), palette.end(), c) == palette.end()) palette.push_back(c);
    if (palette.size() > kColours) {
        std::cerr << "miravolt-make-ico: the icon has " << palette.size() << " colours, more than " << kColours << '\n';
        return 1;
    }
    const std::size_t count = std::size(kFactors);
    std::vector<std::uint8_t> file;
    put16(file, 0);
    put16(file, 1);  // an icon, not a cursor
    put16(file, static_cast<unsigned>(count));
    std::vector<std::vector<std::uint8_t>> images;
    auto offset = static_cast<std::uint32_t>(6 + 16 * count);
    for (const int factor : kFactors) {
        images.push_back(factor == 1 ? bitmap(icon, palette) : png(icon, factor, argv[1]));
        if (images.back().empty()) return 1;
        const int side = kIconSize * factor;
        file.push_back(static_cast<std::uint8_t>(side >= 256 ? 0 : side));  // 0 means 256
        file.push_back(static_cast<std::uint8_t>(side >= 256 ? 0 : side));
        file.push_back(factor == 1 ? kColours : 0);
        file.push_back(0);
        put16(file, 1);
        put16(file, factor == 1 ? 4 : 32);
        put32(file, static_cast<std::uint32_t>(images.back().size()));
        put32(file, offset);
        offset += static_cast<std::uint32_t>(images.back().size());
    }
    for (const auto& im : images) file.insert(file.end(), im.begin(), im.end());
    std::ofstream out(argv[1], std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    out.close();
    if (!out) {
        std::cerr << "miravolt-make-ico: cannot write " << argv[1] << '\n';
        return 1;
    }
    return 0;
}
