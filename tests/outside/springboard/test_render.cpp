// The window drawn without a browser: every bundled theme's picture holds each image it uses, where the
// layout put it (one opaque pixel of each image that nothing drawn later covers), and what a theme lacks is
// listed.
#include <gtest/gtest.h>

#include "bitmap.h"
#include "foundation/files.h"
#include "page_paint.h"
#include "render.h"
#include "springboard.h"
#include "support/temp_root.h"
#include "widget_render.h"

namespace springboard_test {
namespace {

using springboard::Bitmap;
using springboard::Element;

bool covers(const Element& e, int x, int y) {
    return x >= e.frame.x && y >= e.frame.y && x < e.frame.x + e.frame.w && y < e.frame.y + e.frame.h;
}

// Checks one pixel of every drawn image against the rendered picture; returns how many were checked. An
// opaque pixel must come out as it is in the image; a translucent image (NoUse.png) must change what lay
// below it.
int checkImages(const springboard::RenderedWindow& window) {
    const auto& elements = window.layout.elements;
    int checked = 0;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const Element& e = elements[i];
        if (e.image.empty() || e.frame.w <= 0) continue;
        auto image = Bitmap::load(e.image);
        if (!image) continue;
        springboard::WindowLayout below = window.layout;
        below.elements.resize(i);
        const Bitmap under = springboard::PagePainter(springboard::Surface::Window, 1).paint(below);
        bool found = false;
        for (int minimum : {255, 100}) {
            for (int y = 0; y < e.frame.h && !found; y += 3) {
                for (int x = 0; x < e.frame.w && !found; x += 3) {
                    const int sx = x * image->width() / e.frame.w, sy = y * image->height() / e.frame.h;
                    const auto source = image->at(sx, sy);
                    if (source.a < minimum) continue;
                    const int px = e.frame.x + x, py = e.frame.y + y;
                    bool hidden = false;
                    for (std::size_t k = i + 1; k < elements.size() && !hidden; ++k)
                        hidden = covers(elements[k], px, py);
                    if (hidden) continue;
                    if (source.a == 255)
                        EXPECT_EQ(window.picture.at(px, py), source) << e.id << " at " << px << "," << py;
                    else if (source != under.at(px, py))
                        EXPECT_NE(window.picture.at(px, py), under.at(px, py))
                            << e.id << " at " << px << "," << py;
                    else
                        continue;
                    found = true;
                }
            }
        }
        EXPECT_TRUE(found) << "no visible pixel of " << e.id;
        ++checked;
    }
    return checked;
}

TEST(RenderWindow, EveryBundledThemesPictureHoldsItsImagesWhereTheLayoutPutsThem) {
    test_support::TempRoot root{test_support::RootOptions::laidOut(test_support::Layout::NewUser)
                                    .withHideLibrary(HIDE_LIBRARY_FILE)
                                    .exportedToo()};
    root.setPreferenceList("Toggles", {"SSH", "Wi-Fi", "Bluetooth", "Airplane", "Respring"});
    root.setPreference("ShowArrow", "1");
    auto state = springboard::HomeState::load();
    int themes = 0;
    auto installed = foundation::files::list(contract::kThemesFolder);
    ASSERT_TRUE(installed) << installed.error().message();
    for (const std::string& theme : *installed) {
        if (!foundation::files::isDirectory(contract::theme::folder(theme)) || theme[0] == '.') continue;
        SCOPED_TRACE(theme);
        auto window = springboard::renderWindow(theme, state);
        EXPECT_EQ(window.picture.width(), 320);
        EXPECT_EQ(window.picture.height(), 10 + contract::window::backgroundHeight(2));
        // background, close, 5 toggles, 3 empty places, slider, 5 buttons (less what the theme lacks)
        EXPECT_EQ(checkImages(window), 16 - int(window.missing.size())) << theme;
        // The arrow, drawn over what lies beside the window.
        EXPECT_EQ(window.picture.at(160, 3).a, 255);
        ++themes;
    }
    EXPECT_GE(themes, 3);
}

TEST(RenderWindow, WhatAThemeLacksIsListedAndLeftBlank) {
    test_support::TempRoot root{test_support::RootOptions::laidOut(test_support::Layout::NewUser)
                                    .withHideLibrary(HIDE_LIBRARY_FILE)
                                    .exportedToo()};
    root.setPreferenceList("Toggles", {"SSH", "Edge", "Teleport"});
    std::filesystem::create_directories(root.real("/var/mobile/Library/Togglepane/Toggles/Teleport"));
    auto window = springboard::renderWindow("Paper", springboard::HomeState::load());
    EXPECT_EQ(window.missing, (std::vector<std::string>{"Close.png", "Power.png"}));
    EXPECT_EQ(window.borrowedToggles,
              (std::vector<std::string>{"SSH", "Edge"}));  // Paper has SSH/off.png only
    EXPECT_EQ(window.blankToggles, std::vector<std::string>{"Teleport"});
    // Where Close.png would be, the background shows through.
    auto background = Bitmap::load("/var/mobile/Library/Togglepane/Themes/Paper/BackgroundImage1Row.png");
    ASSERT_TRUE(background);
    const auto close = contract::window::closeButton();
    const int x = close.x + close.w / 2, y = close.y + close.h / 2;
    EXPECT_EQ(window.picture.at(x, y), background->at(x, y));
}

// Where a picture differs from the same layout painted without hold indicators: the box around every such
// pixel, in points; w = 0 when none does.
springboard::Rect markedArea(const Bitmap& picture, const springboard::WindowLayout& layout,
                             springboard::Surface surface, int scale) {
    const Bitmap plain = springboard::PagePainter(surface, scale).paint(layout);
    int left = picture.width(), top = picture.height(), right = -1, bottom = -1;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.at(x, y) != plain.at(x, y)) {
                left = std::min(left, x), top = std::min(top, y);
                right = std::max(right, x), bottom = std::max(bottom, y);
            }
    if (right < 0) return {};
    return {left / scale, top / scale, (right + scale) / scale - left / scale,
            (bottom + scale) / scale - top / scale};
}

springboard::Rect frameOf(const springboard::WindowLayout& layout, const std::string& id) {
    for (const Element& e : layout.elements)
        if (e.id == id) return e.frame;
    ADD_FAILURE() << "no element " << id;
    return {};
}

// The mark's disc (9 points, 3 in from the corner) and its shadow (less than 3 points beyond) inside the
// toggle's lower right corner.
void expectAroundTheCorner(springboard::Rect marked, springboard::Rect toggle) {
    const int right = toggle.x + toggle.w, bottom = toggle.y + toggle.h;
    EXPECT_GE(marked.x, right - 15);
    EXPECT_LE(marked.x, right - 12);
    EXPECT_GE(marked.y, bottom - 15);
    EXPECT_LE(marked.y, bottom - 12);
    EXPECT_GE(marked.x + marked.w, right - 3);
    EXPECT_LE(marked.x + marked.w, right);
    EXPECT_GE(marked.y + marked.h, bottom - 3);
    EXPECT_LE(marked.y + marked.h, bottom);
}

// As the page draws it: a disc of 9 points 3 points in from the toggle's lower right corner, white at its
// centre and blue at its rim, its shadow reaching 3 points further; only on toggles with a hold action, and
// only while "Shows Hold Icons" is on (PreventHoldIndicators reads 0 or is absent).
TEST(RenderWindow, TogglesWithAHoldActionCarryTheHoldIndicatorWhileTheOptionIsOn) {
    test_support::TempRoot root{test_support::RootOptions::laidOut(test_support::Layout::NewUser)
                                    .withHideLibrary(HIDE_LIBRARY_FILE)
                                    .exportedToo()};
    root.setPreferenceList("Toggles", {"SSH", "Wi-Fi"});
    root.setPreferenceList("NotificationToggles", {"Wi-Fi", "SSH"});
    root.setPreference("SeparateNotificationToggles", "1");
    for (const std::string stored : {"", "0", "1"}) {
        SCOPED_TRACE("PreventHoldIndicators " + (stored.empty() ? "absent" : stored));
        if (!stored.empty()) root.setPreference("PreventHoldIndicators", stored);
        const bool shown = stored != "1";
        for (int scale : {1, 2}) {
            SCOPED_TRACE(scale);
            springboard::RenderOptions options;
            options.scale = scale;
            const auto window = springboard::renderWindow("Default", springboard::HomeState::load(), options);
            const springboard::Rect wifi = frameOf(window.layout, "toggle:Wi-Fi");
            const springboard::Rect marked =
                markedArea(window.picture, window.layout, springboard::Surface::Window, scale);
            if (!shown) {
                EXPECT_EQ(marked.w, 0);
                continue;
            }
            expectAroundTheCorner(marked, wifi);
            // The disc's centre lies 7.5 points in from the corner; 3 points left of it, its rim.
            const int cx = int((wifi.x + wifi.w - 7.5) * scale), cy = int((wifi.y + wifi.h - 7.5) * scale);
            EXPECT_EQ(window.picture.at(cx, cy), (springboard::Pixel{255, 255, 255, 255}));
            EXPECT_EQ(window.picture.at(cx - 3 * scale, cy), (springboard::Pixel{42, 140, 255, 255}));
        }
        // The widget's toggles carry it by the same option.
        springboard::SpringBoard board;
        auto widget = springboard::renderShown(board, springboard::Surface::Widget, 1);
        ASSERT_TRUE(widget) << widget.error().message();
        const springboard::Rect wifi = frameOf(widget->layout, "toggle:Wi-Fi");
        const springboard::Rect marked =
            markedArea(widget->picture, widget->layout, springboard::Surface::Widget, 1);
        if (shown)
            expectAroundTheCorner(marked, wifi);
        else
            EXPECT_EQ(marked.w, 0);
    }
}

TEST(RenderWindow, PicturesRoundTripThroughPng) {
    Bitmap picture(3, 2);
    picture.set(1, 1, {10, 20, 30, 255});
    picture.fill({0, 0, 1, 1}, {200, 0, 0, 255});
    auto back = Bitmap::decode(picture.encode());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->at(1, 1), (springboard::Pixel{10, 20, 30, 255}));
    EXPECT_EQ(back->at(0, 0), (springboard::Pixel{200, 0, 0, 255}));
    EXPECT_EQ(back->at(2, 0).a, 0);
    EXPECT_FALSE(Bitmap::decode("\x89PNG\r\n\x1a\nrubbish"));
    EXPECT_FALSE(Bitmap::decode(""));
}

}  // namespace
}  // namespace springboard_test
