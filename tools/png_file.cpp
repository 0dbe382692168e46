/*
 * Saves a picture as an 8-bit RGB PNG through a temporary file in the target's folder. savePng
 * first checks the pixel count and that any existing target is a plain file, then creates the
 * temporary with mkstemp. encode converts the pixels to byte rows and writes them through libpng.
 * Afterwards the file is flushed, closed, given umask-based permissions and renamed over the
 * target. libpng errors come back to encode by longjmp from onPngError, carrying errno's reason
 * when one was set. On any failure the temporary is unlinked, and the reason string is returned.
 */
#include "tools/png_file.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

std::string systemReason(int error) { return std::strerror(error); }

// The folder part of PATH, where the temporary file goes so that the rename
// stays on one file system.
std::string folderOf(const std::string& path) {
    // For example, "a/b.png" gives "a", "b.png" gives "." and "/b.png" gives "/".
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Reaches onPngError through libpng's error pointer; jump is the setjmp point in encode.
struct PngError {
    std::jmp_buf jump;
    std::string message;
};

// This callback must not return to libpng, so it jumps back to encode.
void onPngError(png_structp png, png_const_charp message) {
    auto* error = static_cast<PngError*>(png_get_error_ptr(png));
    // A failed write has already set errno; the library's own words say less.
    error->message = errno != 0 ? systemReason(errno) : message;
    std::longjmp(error->jump, 1);
}

// Warnings are dropped; only errors stop a write.
void onPngWarning(png_structp, png_const_charp) {}

// Encodes into an open stream. Returns "" or the reason.
std::string encode(std::FILE* file, std::span<const std::uint32_t> pixels, int width, int height) {
    // The top byte of each pixel is dropped: 0x00123456 becomes the bytes 0x12, 0x34, 0x56.
    std::vector<png_byte> rgb(pixels.size() * 3);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        rgb[i * 3] = static_cast<png_byte>(pixels[i] >> 16);
        rgb[i * 3 + 1] = static_cast<png_byte>(pixels[i] >> 8);
        rgb[i * 3 + 2] = static_cast<png_byte>(pixels[i]);
    }
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    // Row y starts y * width * 3 bytes into rgb, which must outlive png_write_png.
    for (int y = 0; y < height; ++y) rows[static_cast<std::size_t>(y)] = rgb.data() + static_cast<std::size_t>(y) * width * 3;

    PngError error;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, onPngError, onPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return "out of memory";
    }
    // setjmp returns nonzero only when onPngError jumps back; the structures are freed and its
    // message is returned.
    if (setjmp(error.jump)) {
        png_destroy_write_struct(&png, &info);
        return error.message;
    }
    // Clearing errno lets onPngError tell a failed write from an older, unrelated errno value.
    errno = 0;
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return "";
}

}  // namespace

std::string savePng(std::span<const std::uint32_t> pixels, int width, int height, const std::string& path) {
    // The span must hold exactly width * height pixels: 32 x 32 needs 1024.
    if (width <= 0 || height <= 0 || pixels.size() != static_cast<std::size_t>(width) * height)
        return "picture has the wrong size";
    // A stat failure, such as a target that does not yet exist, is not an error here.
    struct stat existing{};
    if (stat(path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode))
        return S_ISDIR(existing.st_mode) ? systemReason(EISDIR) : "not a plain file";

    std::string temporary = folderOf(path) + "/.miravolt-frame-XXXXXX";
    // mkstemp fills in the XXXXXX in place, so temporary then holds the real name.
    const int fd = mkstemp(temporary.data());
    if (fd < 0) return systemReason(errno);
    std::FILE* file = fdopen(fd, "wb");
    if (!file) {
        const int error = errno;
        close(fd);
        unlink(temporary.c_str());
        return systemReason(error);
    }
    std::string why = encode(file, pixels, width, height);
    // Buffered bytes meet a full disk only here.
    errno = 0;
    // errno was cleared just before, so flushError belongs to fflush; if fflush fails without
    // setting it, EIO stands in.
    const bool flushed = std::fflush(file) == 0;
    const int flushError = errno;
    if (why.empty() && !flushed) why = systemReason(flushError != 0 ? flushError : EIO);
    // fclose also closes fd; its error counts only when nothing failed earlier.
    if (std::fclose(file) != 0 && why.empty()) why = systemReason(errno);
    // mkstemp makes the file private; a picture is as readable as any new file.
    if (why.empty()) {
        // umask can only be read by setting it, so it is put straight back; with a mask of 022,
        // the mode becomes 0644.
        const mode_t mask = umask(0);
        umask(mask);
        if (chmod(temporary.c_str(), 0666 & ~mask) != 0) why = systemReason(errno);
    }
    // The rename happens only after a complete write, so the target is either the old file or the
    // whole new picture.
    if (why.empty() && std::rename(temporary.c_str(), path.c_str()) != 0) why = systemReason(errno);
    // After any failure the temporary is removed, and the target is left as it was.
    if (!why.empty()) unlink(temporary.c_str());
    return why;
}
