/*
 * Checks that an image is made only from a file whose PNG data fully decodes, that a
 * bundle-relative name cannot step outside the bundle, and that image paths reach front ends as
 * percent-encoded /file/ URLs. The files are written with foundation::files under the bundle set
 * as main. They are then read back through ui::Image, ui::ImageView and ui::TableCell.
 */
#include "foundation/bundle.h"
#include "foundation/files.h"
#include "sample/sample_screen.h"
#include "ui_fixture.h"

namespace {

// Builds a valid PNG of the given size in a single colour, using the sample's encoder.
std::string png(int w, int h) {
    return sample::pngBytes(w, h, 200, 200, 200);
}

TEST_F(UiTest, OnlyFilesThatDecodeMakeAnImage) {
    namespace files = foundation::files;
    foundation::Bundle::setMain("/Applications/Togglepane.app");
    ASSERT_TRUE(files::mkdirs("/Applications/Togglepane.app").ok());
    std::string good = png(30, 20);
    ASSERT_TRUE(files::writeAtomic("/Applications/Togglepane.app/Toggles.png", good).ok());
    // Three files that must fail to decode: plain text, the first half of a real PNG, and an empty
    // file.
    ASSERT_TRUE(files::writeAtomic("/Applications/Togglepane.app/text.png", "hello, not an image").ok());
    ASSERT_TRUE(
        files::writeAtomic("/Applications/Togglepane.app/cut.png", good.substr(0, good.size() / 2)).ok());
    ASSERT_TRUE(files::writeAtomic("/Applications/Togglepane.app/empty.png", "").ok());

    auto image = ui::Image::named("Toggles.png");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width(), 30);
    EXPECT_EQ(image->height(), 20);
    EXPECT_EQ(image->devicePath(), "/Applications/Togglepane.app/Toggles.png");

    EXPECT_EQ(ui::Image::named("text.png"), nullptr);
    EXPECT_EQ(ui::Image::named("cut.png"), nullptr) << "a good header over cut data is not an image";
    EXPECT_EQ(ui::Image::named("empty.png"), nullptr);
    EXPECT_EQ(ui::Image::named("missing.png"), nullptr);
    // A name containing .. is rejected even though it leads back to the same file.
    EXPECT_EQ(ui::Image::named("../Togglepane.app/Toggles.png"), nullptr) << "a name stays inside the bundle";
    EXPECT_EQ(ui::Image::contentsOfFile(""), nullptr);

    auto view = ui::ImageView::create({15, 8, 30, 30});
    // An undecodable file leaves the view with no image, and its snapshot src is null rather than
    // a path.
    view->setImageFile("/Applications/Togglepane.app/text.png");
    EXPECT_EQ(view->image(), nullptr);
    auto window = showInWindow(view);
    EXPECT_TRUE(ui::snapshot()["views"][0]["src"].is_null());
    view->setImageFile("/Applications/Togglepane.app/Toggles.png");
    // A shown image's src is /file followed by the absolute device path.
    EXPECT_EQ(ui::snapshot()["views"][0]["src"], "/file/Applications/Togglepane.app/Toggles.png");
}

TEST_F(UiTest, ImagePathsAreEncodedForTheFrontEnd) {
    namespace files = foundation::files;
    ASSERT_TRUE(files::mkdirs("/var/mobile/Library/Togglepane/Themes/My Theme").ok());
    ASSERT_TRUE(
        files::writeAtomic("/var/mobile/Library/Togglepane/Themes/My Theme/on&off.png", png(2, 2)).ok());
    auto cell = ui::TableCell::create();
    cell->setImage(ui::Image::contentsOfFile("/var/mobile/Library/Togglepane/Themes/My Theme/on&off.png"));
    nlohmann::json out;
    cell->describe(out);
    // The space and the ampersand are percent-encoded as %20 and %26, so the path stays a single
    // URL path.
    EXPECT_EQ(out["image"], "/file/var/mobile/Library/Togglepane/Themes/My%20Theme/on%26off.png");
}

}  // namespace
