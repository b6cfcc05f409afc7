// The settings application's theme preview and the home screen's window are drawn from one layout: every
// picture and line the preview shows lies where the window puts it, shifted as the preview shifts it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>

#include "contract/window_layout.h"
#include "layout.h"
#include "support/run.h"
#include "support/temp_root.h"

namespace springboard_test {
namespace {

using json = nlohmann::json;
namespace window = contract::window;

struct Placed {
    std::string what;  // a picture's device path, or a line's text
    window::Frame frame;
    bool operator==(const Placed&) const = default;
};

void PrintTo(const Placed& p, std::ostream* os) {
    *os << p.what << " @ " << p.frame.x << "," << p.frame.y << " " << p.frame.w << "x" << p.frame.h;
}

// A path as the snapshot gives it ("%20" for a space).
std::string decoded(const std::string& path) {
    std::string out;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] == '%' && i + 2 < path.size()) {
            out += char(std::stoi(path.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += path[i];
        }
    }
    return out;
}

// The preview's pictures and lines as the application's snapshot gives them, moved back into the window's
// coordinates.
std::vector<Placed> previewOf(const test_support::TempRoot& root, const std::string& theme) {
    test_support::Run run =
        test_support::runScript(root, "tap Dropdown Window Theme\ndetail " + theme + "\nscreen --json\n");
    EXPECT_EQ(run.status, 0) << run.err;
    const auto lines = test_support::linesOf(run.out);
    EXPECT_EQ(lines.size(), 3u) << run.out;
    if (lines.size() != 3) return {};
    const json snapshot = json::parse(lines[2]);
    // The view that holds the preview's background (the navigation stack sizes it to its content area).
    const json* preview = nullptr;
    std::function<void(const json&)> find = [&](const json& view) {
        for (const json& child : view["children"])
            if (child["type"] == "image" && child["src"].is_string() &&
                child["src"].get<std::string>().ends_with("/BackgroundImage2Row.png"))
                preview = &view;
        for (const json& child : view["children"]) find(child);
    };
    for (const json& view : snapshot["views"]) find(view);
    EXPECT_NE(preview, nullptr) << lines[2];
    std::vector<Placed> out;
    if (!preview) return out;
    for (const json& child : (*preview)["children"]) {
        const json& f = child["frame"];
        const window::Frame frame = {f[0].get<int>(), f[1].get<int>() - window::kPreviewShift,
                                     f[2].get<int>(), f[3].get<int>()};
        std::string what;
        if (child["type"] == "image" && child["src"].is_string())
            what = decoded(child["src"].get<std::string>().substr(std::string("/file").size()));
        else if (child["type"] == "label")
            what = child["text"].get<std::string>();
        else
            continue;
        out.push_back({what, frame});
    }
    return out;
}

TEST(PreviewMatchesWindow, EveryPartOfThePreviewLiesWhereTheWindowDrawsIt) {
    test_support::TempRoot root{test_support::RootOptions::laidOut(test_support::Layout::NewUser)
                                    .withHideLibrary(HIDE_LIBRARY_FILE)
                                    .exportedToo()};
    const std::vector<Placed> preview = previewOf(root, "Default");
    ASSERT_GE(preview.size(), 7u + 8u + 4u) << "background, close, five buttons, eight toggles, four lines";

    // The window with the two rows the preview shows, its toggles on and in the preview's order, the
    // preview's sample lines in its information rows.
    springboard::WindowContent content;
    content.theme = "Default";
    content.maxRows = window::kPreviewRows;
    content.dock = {{"com.apple.mobilephone", "Phone", ""}};
    const std::string themes = "/var/mobile/Library/Togglepane/Themes/Default/";
    for (const Placed& part : preview) {
        if (part.what.size() > themes.size() + 7 && part.what.ends_with("/on.png") &&
            part.what.rfind(themes, 0) == 0)
            content.toggles.push_back(
                {part.what.substr(themes.size(), part.what.size() - themes.size() - 7), true});
        else if (part.what.rfind("/", 0) != 0)
            content.infoLines.push_back(part.what);
    }
    ASSERT_EQ(content.toggles.size(), 8u);
    ASSERT_EQ(content.infoLines.size(), std::size_t(window::kInfoLines));
    const springboard::WindowLayout drawn = springboard::layoutWindow(content);
    ASSERT_EQ(drawn.rows, window::kPreviewRows);

    std::vector<Placed> inWindow;
    for (const springboard::Element& e : drawn.elements) {
        const std::string what = e.kind == springboard::Element::Kind::Label ? e.text : e.image;
        const auto shown =
            std::find_if(preview.begin(), preview.end(), [&](const Placed& p) { return p.what == what; });
        if (shown != preview.end()) inWindow.push_back({what, {e.frame.x, e.frame.y, e.frame.w, e.frame.h}});
    }
    std::vector<Placed> previewed = preview;
    const auto byWhat = [](const Placed& a, const Placed& b) { return a.what < b.what; };
    std::sort(previewed.begin(), previewed.end(), byWhat);
    std::sort(inWindow.begin(), inWindow.end(), byWhat);
    EXPECT_EQ(inWindow, previewed);
}

}  // namespace
}  // namespace springboard_test
