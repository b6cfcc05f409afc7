// The render as the page draws it: every text of the window and the widget is drawn inside its place, cut
// with an ellipsis when it does not fit; a theme's double-size pictures are taken at 2x; what does not
// open says why.
#include <gtest/gtest.h>

#include "bitmap.h"
#include "page_paint.h"
#include "render_command.h"
#include "springboard.h"
#include "support/temp_root.h"
#include "text_raster.h"
#include "widget_render.h"

namespace springboard_test {
namespace {

using springboard::Bitmap;
using springboard::Pixel;
using springboard::Rect;

// The box around every pixel that differs between two pictures of one size; w = 0 when none does.
Rect changed(const Bitmap& a, const Bitmap& b) {
    int left = a.width(), top = a.height(), right = -1, bottom = -1;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.at(x, y) != b.at(x, y)) {
                left = std::min(left, x), top = std::min(top, y);
                right = std::max(right, x), bottom = std::max(bottom, y);
            }
    return right < 0 ? Rect{} : Rect{left, top, right - left + 1, bottom - top + 1};
}

Bitmap ground(int w, int h) {
    Bitmap picture(w, h);
    picture.fill({0, 0, w, h}, {20, 30, 40, 255});
    return picture;
}

TEST(TextRaster, ALineStaysInItsBoxCentredOrCutWithAnEllipsis) {
    const springboard::TextStyle label{11, 13, false, {255, 255, 255, 255}, true};
    for (int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        const Bitmap empty = ground(200 * scale, 40 * scale);
        Bitmap picture = empty;
        ASSERT_TRUE(springboard::drawTextLine(picture, {40, 10, 100, 13}, "Wi-Fi", label, scale));
        const Rect ink = changed(empty, picture);
        ASSERT_GT(ink.w, 0);
        EXPECT_GE(ink.x, 40 * scale);
        EXPECT_GE(ink.y, 10 * scale);
        EXPECT_LE(ink.x + ink.w, 140 * scale);
        EXPECT_LE(ink.y + ink.h, 23 * scale);
        // Centred: as much room on the left as on the right, within a pixel and the shadow's reach.
        EXPECT_NEAR(ink.x - 40 * scale, 140 * scale - (ink.x + ink.w), 2 * scale);
        const double width = springboard::textWidth("Wi-Fi", label, scale);
        EXPECT_NEAR(width, ink.w, 3 * scale);

        // Too long for its place: cut at the box's right edge and drawn from its left one.
        Bitmap cut = empty;
        springboard::drawTextLine(cut, {40, 10, 60, 13}, "Rotation Lock Rotation Lock", label, scale);
        const Rect cutInk = changed(empty, cut);
        EXPECT_LE(cutInk.x + cutInk.w, 100 * scale);
        EXPECT_LE(cutInk.x, 41 * scale);
        EXPECT_GT(cutInk.w, 50 * scale);
    }
    EXPECT_NEAR(springboard::textWidth("Bluetooth", label, 2),
                2 * springboard::textWidth("Bluetooth", label, 1), 0.5);
    EXPECT_GT(springboard::textWidth("Bluetooth", {11, 13, true, {}, false}, 1),
              springboard::textWidth("Bluetooth", label, 1));
    // Broken UTF-8 is drawn as replacement marks, not read past its end.
    Bitmap broken = ground(100, 20);
    EXPECT_TRUE(springboard::drawTextLine(broken, {0, 0, 100, 13}, "A\xC3", label, 1));
    // Nothing to draw, or no room to draw it in.
    EXPECT_TRUE(springboard::drawTextLine(broken, {0, 0, -5, 13}, "", label, 1));
    EXPECT_TRUE(springboard::drawTextLine(broken, {0, 0, 0, 13}, "Wi-Fi", label, 1));
}

TEST(PagePainter, BoxesThinnerThanTheirBordersStillDraw) {
    for (int height : {0, 1, 2}) {
        springboard::Element titled;
        titled.kind = springboard::Element::Kind::Button;
        titled.text = "clearcache";
        titled.frame = {0, 0, 40, height};
        Bitmap picture(40, 4);
        springboard::PagePainter(springboard::Surface::Window, 2).paint(picture, titled);
        springboard::Element panel = titled;
        panel.kind = springboard::Element::Kind::Panel;
        springboard::PagePainter(springboard::Surface::Widget, 1).paint(picture, panel);
    }
}

class RenderedRoot : public ::testing::Test {
  protected:
    test_support::TempRoot root{test_support::RootOptions::laidOut(test_support::Layout::NewUser)
                                    .withHideLibrary(HIDE_LIBRARY_FILE)
                                    .exportedToo()};
};

TEST_F(RenderedRoot, EveryTextOfTheWindowAndTheWidgetIsDrawnInItsPlace) {
    root.setPreferenceList("Toggles", {"SSH", "Wi-Fi", "Bluetooth", "Airplane", "Respring"});
    root.setPreferenceList("NotificationToggles", {"SSH", "Wi-Fi"});
    for (const char* key :
         {"MoreButtonRow", "NotificationShowTitle", "InfoRow", "SeparateNotificationToggles"})
        root.setPreference(key, "1");
    // The picture is painted again without one text and without the hold marks (a test of their own).
    root.setPreference("PreventHoldIndicators", "1");
    root.write("/var/mobile/Library/Togglepane/Commands/com.togglepane.cmd.clearcache", "#!/bin/sh\n");
    for (auto surface : {springboard::Surface::Window, springboard::Surface::Widget}) {
        springboard::SpringBoard board;
        auto shown = springboard::renderShown(board, surface, 1);
        ASSERT_TRUE(shown) << shown.error().message();
        int texts = 0;
        for (const springboard::Element& e : shown->layout.elements) {
            const bool titled = e.kind == springboard::Element::Kind::Button && e.image.empty();
            if ((e.kind != springboard::Element::Kind::Label && !titled) || e.text.empty()) continue;
            SCOPED_TRACE(e.id);
            // The same picture without this one text differs inside the text's place only.
            springboard::WindowLayout without = shown->layout;
            for (auto& other : without.elements)
                if (other.id == e.id) other.text.clear();
            const Rect ink = changed(springboard::PagePainter(surface, 1).paint(without), shown->picture);
            ASSERT_GT(ink.w, 0) << "not drawn: " << e.text;
            EXPECT_GE(ink.x, e.frame.x);
            EXPECT_LE(ink.x + ink.w, e.frame.x + e.frame.w);
            EXPECT_GE(ink.y, e.frame.y);
            EXPECT_LE(ink.y + ink.h, e.frame.y + e.frame.h);
            ++texts;
        }
        // Window: names of 5 toggles, 3 info lines, the command buttons. Widget: title, 2 names, 5 button
        // titles, the info row.
        EXPECT_GE(texts, 9);
    }
}

TEST_F(RenderedRoot, DoubleSizePicturesAreTakenAt2xAndHalvedAt1xWhenAlone) {
    Bitmap plain(2, 2), doubled(4, 4);
    plain.fill({0, 0, 2, 2}, {255, 0, 0, 255});
    doubled.fill({0, 0, 4, 4}, {0, 0, 255, 255});
    const std::string folder = "/var/mobile/Library/Togglepane/Themes/Default/";
    root.write(folder + "Pair.png", plain.encode());
    root.write(folder + "Pair@2x.png", doubled.encode());
    root.write(folder + "Alone@2x.png", doubled.encode());
    auto at1 = springboard::loadPicture(folder + "Pair.png", 1),
         at2 = springboard::loadPicture(folder + "Pair.png", 2);
    ASSERT_TRUE(at1 && at2);
    EXPECT_EQ(at1->width(), 2);
    EXPECT_EQ(at2->width(), 4);
    EXPECT_EQ(at2->at(0, 0), (Pixel{0, 0, 255, 255}));
    auto alone = springboard::loadPicture(folder + "Alone.png", 1);
    ASSERT_TRUE(alone);
    EXPECT_EQ(alone->width(), 2);
    EXPECT_EQ(alone->at(1, 1), (Pixel{0, 0, 255, 255}));
    EXPECT_FALSE(springboard::loadPicture(folder + "Nothing.png", 2));

    // A window drawn at 2x is twice the size and holds the double-size picture where the plain one goes.
    root.write(folder + "Close@2x.png", doubled.encode());
    springboard::SpringBoard board;
    auto shown = springboard::renderShown(board, springboard::Surface::Window, 2);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->picture.width(), 2 * shown->layout.width);
    EXPECT_EQ(shown->picture.height(), 2 * shown->layout.height);
    for (const auto& e : shown->layout.elements) {
        if (e.id != "button:close") continue;
        EXPECT_EQ(shown->picture.at(2 * e.frame.x + 5, 2 * e.frame.y + 5), (Pixel{0, 0, 255, 255}));
    }
}

TEST_F(RenderedRoot, WhatDoesNotOpenOrCannotBeAskedIsRefused) {
    root.setPreference("DisableWindow", "1");
    {
        springboard::SpringBoard board;
        auto shown = springboard::renderShown(board, springboard::Surface::Window, 1);
        ASSERT_FALSE(shown);
        EXPECT_NE(shown.error().message().find("Disable Window"), std::string::npos)
            << shown.error().message();
    }
    const std::string out = root.real("/tmp/window.png");
    EXPECT_EQ(springboard::runRender({"window", "", out, 1, false}), 1);
    EXPECT_EQ(springboard::runRender({"widget", "Default", out, 1, false}), 2)
        << "the widget shows the root's theme";
    EXPECT_EQ(springboard::runRender({"window", "", out, 3, false}), 2);
    EXPECT_EQ(springboard::runRender({"window", "../Default", out, 1, false}), 1);
    EXPECT_EQ(springboard::runRender({"window", "Default", out, 1, true}), 0);
    auto single = Bitmap::decode(root.read("/tmp/window.png"));
    EXPECT_EQ(springboard::runRender({"window", "Default", out, 2, true}), 0);
    auto doubled = Bitmap::decode(root.read("/tmp/window.png"));
    ASSERT_TRUE(single && doubled);
    EXPECT_EQ(doubled->width(), 2 * single->width());
}

}  // namespace
}  // namespace springboard_test
