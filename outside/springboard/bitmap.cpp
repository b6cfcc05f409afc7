/*
 * Turns PNG bytes into a row-major RGBA buffer, draws pictures into it by nearest-pixel scaling
 * and source-over blending, and encodes the result back to PNG. Each pixel takes four bytes, rows
 * follow one another, and at and set ignore points outside the picture, so draw and fill clip
 * through blend without bounds checks of their own.
 */
#include "bitmap.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "foundation/files.h"

namespace springboard {

// A negative size becomes zero, and the buffer starts as width*height*4 bytes of transparent
// black.
Bitmap::Bitmap(int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), rgba_(std::size_t(width_) * height_ * 4, 0) {}

std::optional<Bitmap> Bitmap::load(std::string_view devicePath) {
    foundation::Result<std::string> bytes = foundation::files::read(devicePath);
    if (!bytes) return std::nullopt;
    return decode(*bytes);
}

std::optional<Bitmap> Bitmap::decode(std::string_view bytes) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return std::nullopt;
    // A header that claims a huge picture is refused before anything is allocated for it.
    if (image.width == 0 || image.height == 0 || image.width > 4096 || image.height > 4096) {
        png_image_free(&image);
        return std::nullopt;
    }
    // Asking for RGBA makes libpng convert any colour type to four bytes a pixel, matching rgba_;
    // a row stride of 0 means width*4.
    image.format = PNG_FORMAT_RGBA;
    Bitmap out(int(image.width), int(image.height));
    if (!png_image_finish_read(&image, nullptr, out.rgba_.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    return out;
}

Pixel Bitmap::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    const std::uint8_t* p = &rgba_[(std::size_t(y) * width_ + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Bitmap::set(int x, int y, Pixel pixel) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    std::uint8_t* p = &rgba_[(std::size_t(y) * width_ + x) * 4];
    p[0] = pixel.r, p[1] = pixel.g, p[2] = pixel.b, p[3] = pixel.a;
}

void Bitmap::blend(int x, int y, Pixel s) {
    if (s.a == 0 || x < 0 || y < 0 || x >= width_ || y >= height_) return;
    // An opaque source simply replaces the pixel, with no division needed.
    if (s.a == 255) return set(x, y, s);
    Pixel d = at(x, y);
    // Straight-alpha source-over. For example, s.a=128 over d.a=255 gives outA = 128 + 255*127/255
    // = 255. outA is never zero here, because s.a > 0.
    const int outA = s.a + d.a * (255 - s.a) / 255;
    auto mix = [&](int sc, int dc) { return std::uint8_t((sc * s.a + dc * d.a * (255 - s.a) / 255) / outA); };
    set(x, y, {mix(s.r, d.r), mix(s.g, d.g), mix(s.b, d.b), std::uint8_t(outA)});
}

void Bitmap::draw(const Bitmap& image, Rect frame) {
    if (image.width_ == 0 || image.height_ == 0 || frame.w <= 0 || frame.h <= 0) return;
    for (int dy = 0; dy < frame.h; ++dy) {
        // Takes the source row whose centre is nearest to the centre of destination row dy. For
        // example, a 10-row image drawn into 4 rows samples rows 1, 3, 6 and 8. The 64-bit product
        // keeps large sizes from overflowing.
        const int sy = int((2 * std::int64_t(dy) + 1) * image.height_ / (2 * frame.h));
        for (int dx = 0; dx < frame.w; ++dx) {
            const int sx = int((2 * std::int64_t(dx) + 1) * image.width_ / (2 * frame.w));
            blend(frame.x + dx, frame.y + dy, image.at(sx, sy));
        }
    }
}

void Bitmap::fill(Rect frame, Pixel colour) {
    for (int y = frame.y; y < frame.y + frame.h; ++y)
        for (int x = frame.x; x < frame.x + frame.w; ++x) blend(x, y, colour);
}

std::string Bitmap::encode() const {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width_);
    image.height = png_uint_32(height_);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With a null buffer, this first call only measures the encoded size.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba_.data(), 0, nullptr)) return {};
    std::string bytes(size, '\0');
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, rgba_.data(), 0, nullptr)) return {};
    bytes.resize(size);
    return bytes;
}

foundation::Result<void> Bitmap::writeReal(const std::string& realPath) const {
    const std::string bytes = encode();
    if (bytes.empty())
        return foundation::Error::make(foundation::ErrorCode::InvalidArgument, "",
                                       "cannot encode the picture");
    // The picture goes where the user asked, outside any device root: written beside it and renamed over it,
    // so an interrupted render never leaves a torn picture.
    const std::string temporary = realPath + ".part";
    // The "x" mode refuses an existing file, so a stale temporary has to go first.
    std::remove(temporary.c_str());  // left by an interrupted render
    std::FILE* file = std::fopen(temporary.c_str(), "wbx");
    if (!file) return foundation::Error::fromErrno(errno, "");  // the caller names the file
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (std::fclose(file) != 0 || !written || std::rename(temporary.c_str(), realPath.c_str()) != 0) {
        // errno is kept here before remove can overwrite it.
        const int error = errno;
        std::remove(temporary.c_str());
        return foundation::Error::fromErrno(error, "");
    }
    return {};
}

}  // namespace springboard
