// A picture asked for by its plain name where only its double-size form exists: served scaled to the plain
// size through the file route, as the platform shows a Retina-only icon.
#include "web/retina_image.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "support/temp_root.h"
#include "web/server.h"

namespace {

namespace fs = std::filesystem;

// A PNG of `width` x `height` RGBA pixels.
std::string png(png_uint_32 width, png_uint_32 height, const std::vector<png_byte>& rgba) {
    // Writes the image in two passes: the first call, given no buffer, only reports the size
    // needed, and the second fills the buffer. A row stride of 0 means tightly packed rows, so
    // `rgba` must hold width*height*4 bytes.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr);
    std::string bytes(size, '\0');
    png_image_write_to_memory(&image, bytes.data(), &size, 0, rgba.data(), 0, nullptr);
    // Trimmed to the size the second call reports as written.
    bytes.resize(size);
    return bytes;
}

// Zero width and height with empty pixels mean the bytes did not decode.
struct Decoded {
    png_uint_32 width = 0, height = 0;
    std::vector<png_byte> rgba;
};
Decoded decode(const std::string& bytes) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Decoded out;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return out;
    // Forces RGBA output, so the pixels compare byte for byte whatever format the PNG stored.
    image.format = PNG_FORMAT_RGBA;
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    // A failure after reading the header also returns an empty result, discarding the resized
    // buffer.
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) return {};
    out.width = image.width;
    out.height = image.height;
    return out;
}

// "@2x" goes before a "~device" suffix. Names already at double size, non-PNG names and a bare
// ".png" have no double-size form.
TEST(DoubleSizeName, TheScaleGoesBeforeTheDeviceSuffixAndOnlyPlainPngNamesHaveOne) {
    EXPECT_EQ(web::doubleSizeName("/A.app/icon.png"), "/A.app/icon@2x.png");
    EXPECT_EQ(web::doubleSizeName("/A.app/Icon.png"), "/A.app/Icon@2x.png");
    EXPECT_EQ(web::doubleSizeName("/A.app/icon~iphone.png"), "/A.app/icon@2x~iphone.png");
    EXPECT_EQ(web::doubleSizeName("/A.app/icon@2x.png"), std::nullopt);
    EXPECT_EQ(web::doubleSizeName("/A.app/icon.jpg"), std::nullopt);
    EXPECT_EQ(web::doubleSizeName("/A.app/.png"), std::nullopt);
}

// Left output pixel: alpha (255+0+255+0)/4 = 127.5, rounded to 128. Colour is weighted by alpha,
// so only the red pixels count and it stays 255,0,0. Right output pixel: (10+30+50+70)/4 = 40,
// opaque.
TEST(HalvedPng, EachPixelIsTheAverageOfItsFourWeightedByAlpha) {
    // Left half: opaque red beside a transparent pixel (which must not darken it); right half: grey levels.
    const std::vector<png_byte> rgba = {
        255, 0, 0, 255, 0, 0, 0, 0, 10, 10, 10, 255, 30, 30, 30, 255,  //
        255, 0, 0, 255, 0, 0, 0, 0, 50, 50, 50, 255, 70, 70, 70, 255,
    };
    // A 4x2 image halves to 2x1, one output pixel per 2x2 block.
    const auto half = web::halvedPng(png(4, 2, rgba));
    ASSERT_TRUE(half);
    const Decoded d = decode(*half);
    ASSERT_EQ(d.width, 2u);
    ASSERT_EQ(d.height, 1u);
    EXPECT_EQ(std::vector<png_byte>(d.rgba.begin(), d.rgba.begin() + 4),
              (std::vector<png_byte>{255, 0, 0, 128}));
    EXPECT_EQ(std::vector<png_byte>(d.rgba.begin() + 4, d.rgba.end()),
              (std::vector<png_byte>{40, 40, 40, 255}));
    // Bytes that are not a PNG give an empty optional.
    EXPECT_FALSE(web::halvedPng("not a picture"));
}

TEST(FileRoute, APlainIconMissingBesideItsDoubleSizeFormIsServedFromItHalved) {
    test_support::TempRoot temp{test_support::RootOptions().notShared()};
    const fs::path app = fs::path(temp.path()) / "var/mobile/Applications/X/TipCalc.app";
    fs::create_directories(app);
    // `icon.png` exists only in its double-size form, while `Plain.png` exists under its plain
    // name.
    std::ofstream(app / "icon@2x.png") << png(4, 4, std::vector<png_byte>(4 * 4 * 4, 200));
    std::ofstream(app / "Plain.png") << png(4, 4, std::vector<png_byte>(4 * 4 * 4, 100));

    web::Server::Options options;
    options.deviceRoot = temp.path();
    // Runs posted tasks at once on the calling thread, so no run loop is needed.
    options.post = [](std::function<void()> task) { task(); };
    web::Server server(
        options, [] { return nlohmann::json::object(); }, [](const nlohmann::json&) { return ""; });
    ASSERT_TRUE(server.start());
    httplib::Client client("127.0.0.1", server.port());
    const httplib::Headers token = {
        {"Cookie", "togglepane_" + std::to_string(server.port()) + "=" + server.token()}};
    auto get = [&](const std::string& devicePath) {
        return client.Get("/file/var/mobile/Applications/X/TipCalc.app" + devicePath, token);
    };

    auto icon = get("/icon.png");
    ASSERT_TRUE(icon);
    ASSERT_EQ(icon->status, 200);
    EXPECT_EQ(icon->get_header_value("Content-Type"), "image/png");
    const Decoded d = decode(icon->body);
    EXPECT_EQ(d.width, 2u);
    EXPECT_EQ(d.height, 2u);

    const Decoded plain = decode(get("/Plain.png")->body);
    EXPECT_EQ(plain.width, 4u) << "a plain file that exists is served as it is";
    EXPECT_EQ(get("/Other.png")->status, 404) << "neither form: still not found";
    server.stop();
}

}  // namespace
