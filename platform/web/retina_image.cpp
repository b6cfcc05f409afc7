/*
 * Serves a missing plain-named PNG from its "@2x" sibling, shrunk to half size.
 * readWithDoubleSizeFallback reads the asked path first, and only on a 404 does it derive the
 * "@2x" name with doubleSizeName, read that file and pass its bytes through halvedPng. Any failure
 * along that path returns the original 404 reply unchanged. halvedPng decodes to RGBA with
 * libpng's simplified API, averages each 2×2 block weighted by alpha, and encodes the result to
 * memory in two passes.
 */
#include "retina_image.h"

#include <png.h>

#include <vector>

namespace web {

std::optional<std::string> doubleSizeName(std::string_view devicePath) {
    const std::size_t slash = devicePath.rfind('/');
    // The name is the last path component: for "/a/icon.png" the slash is at 2 and the name is
    // "icon.png".
    const std::string_view name = devicePath.substr(slash == std::string_view::npos ? 0 : slash + 1);
    if (name.size() <= 4 || name.substr(name.size() - 4) != ".png" ||
        name.find('@') != std::string_view::npos)
        return std::nullopt;
    // The device suffix ("~iphone") comes after the scale: icon@2x~iphone.png.
    const std::size_t tilde = name.find('~');
    // For "icon~iphone.png" the tilde is at 4, so "@2x" goes before it; for "icon.png" the stem
    // ends at 8 - 4 = 4.
    const std::size_t stemEnd = tilde == std::string_view::npos ? name.size() - 4 : tilde;
    // A name such as "~iphone.png" has an empty stem and is refused.
    if (stemEnd == 0) return std::nullopt;
    std::string out(devicePath);
    out.insert(devicePath.size() - name.size() + stemEnd, "@2x");
    return out;
}

std::optional<std::string> halvedPng(std::string_view png) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    // Reads only the header, so the size is known and checked before any pixel memory is
    // allocated.
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return std::nullopt;
    // Set before the finish call, so libpng converts any colour type to 8-bit RGBA and each pixel
    // is 4 bytes.
    image.format = PNG_FORMAT_RGBA;
    constexpr png_uint_32 kMaxSide = 4096;
    // A side under 2 would halve to zero. The 4096 cap bounds the decode buffer at 64 MiB.
    if (image.width < 2 || image.height < 2 || image.width > kMaxSide || image.height > kMaxSide) {
        png_image_free(&image);
        return std::nullopt;
    }
    std::vector<png_byte> source(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, source.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    // Odd sizes drop the last row or column, so 5×3 becomes 2×1. Rows are packed, so the source
    // stride is the original width times 4.
    const png_uint_32 width = image.width / 2, height = image.height / 2, stride = image.width * 4;
    std::vector<png_byte> half(std::size_t(width) * height * 4);
    for (png_uint_32 y = 0; y < height; ++y) {
        for (png_uint_32 x = 0; x < width; ++x) {
            // Colours weighted by their alpha, so a transparent neighbour does not darken an edge.
            unsigned sum[4] = {0, 0, 0, 0};
            for (png_uint_32 dy = 0; dy < 2; ++dy) {
                for (png_uint_32 dx = 0; dx < 2; ++dx) {
                    const png_byte* p = &source[(2 * y + dy) * stride + (2 * x + dx) * 4];
                    for (int c = 0; c < 3; ++c) sum[c] += unsigned(p[c]) * p[3];
                    sum[3] += p[3];
                }
            }
            png_byte* q = &half[(std::size_t(y) * width + x) * 4];
            // Alpha-weighted mean, rounded. One opaque red pixel among three transparent ones
            // gives red (255·255/255 = 255) with alpha (255+2)/4 = 64. A fully transparent block
            // gets colour 0.
            for (int c = 0; c < 3; ++c) q[c] = png_byte(sum[3] ? (sum[c] + sum[3] / 2) / sum[3] : 0);
            q[3] = png_byte((sum[3] + 2) / 4);
        }
    }
    png_image out{};
    out.version = PNG_IMAGE_VERSION;
    out.width = width;
    out.height = height;
    out.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // The first call, with a null buffer, only reports the needed size; the second writes into a
    // buffer of that size.
    if (!png_image_write_to_memory(&out, nullptr, &size, 0, half.data(), 0, nullptr)) return std::nullopt;
    std::string bytes(size, '\0');
    if (!png_image_write_to_memory(&out, bytes.data(), &size, 0, half.data(), 0, nullptr))
        return std::nullopt;
    bytes.resize(size);
    return bytes;
}

FileReply readWithDoubleSizeFallback(const FileAccess& files, std::string_view devicePath) {
    FileReply reply = files.read(devicePath);
    // Any status but 404 is passed through; only "not found" falls back.
    if (reply.status != 404) return reply;
    const std::optional<std::string> larger = doubleSizeName(devicePath);
    if (!larger) return reply;
    FileReply found = files.read(*larger);
    // When the double-size file fails, the caller still sees the original 404, not this second
    // reply.
    if (found.status != 200) return reply;
    std::optional<std::string> halved = halvedPng(found.body);
    if (!halved) return reply;
    // The @2x reply keeps its status and other fields; only its body is replaced.
    found.body = std::move(*halved);
    return found;
}

}  // namespace web
