#include "image.h"

#include <png.h>

#include <cstring>
#include <vector>

#include "foundation/bundle.h"
#include "foundation/files.h"

namespace ui {

namespace {
// Decoding limits: the largest artwork the application carries is a 320 x 480 screen; anything far beyond
// that is not an image we show, and refusing it keeps a hostile file from taking the memory.
constexpr png_uint_32 kMaxSide = 8192;
}  // namespace

std::shared_ptr<const Image> Image::decode(std::string_view bytes, std::string devicePath) {
    if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) != 0)
        return nullptr;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return nullptr;
    if (image.width == 0 || image.height == 0 || image.width > kMaxSide || image.height > kMaxSide) {
        png_image_free(&image);
        return nullptr;
    }
    // Decode every pixel: a file whose header is fine but whose data is cut or corrupt is not an image.
    image.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return nullptr;
    }
    int w = static_cast<int>(image.width), h = static_cast<int>(image.height);
    png_image_free(&image);
    return std::shared_ptr<const Image>(new Image(std::move(devicePath), w, h));
}

std::shared_ptr<const Image> Image::contentsOfFile(std::string_view devicePath) {
    if (devicePath.empty()) return nullptr;
    auto bytes = foundation::files::read(devicePath);
    if (!bytes) return nullptr;
    return decode(*bytes, std::string(devicePath));
}

std::shared_ptr<const Image> Image::named(std::string_view name) {
    // A name with a slash would reach outside the bundle.
    if (name.empty() || name.find('/') != std::string_view::npos) return nullptr;
    return contentsOfFile(foundation::Bundle::main().path() + "/" + std::string(name));
}

}  // namespace ui
