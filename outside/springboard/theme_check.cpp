/*
 * Checks a theme folder against what the window draws and appends each finding in a fixed order:
 * missing required images, then the top folder's files, then each toggle subfolder's files in
 * sorted order, then installed toggles the theme has no pair for. The expected sizes come from
 * laying out sample windows with layoutWindow, so a change to the layout changes what counts as
 * the wrong size. Checker holds the folder, the output list and that size table for one run. The
 * ThemeReport members then turn the list into a status, text or JSON.
 */
#include "theme_check.h"

#include <algorithm>
#include <map>

#include "bitmap.h"
#include "contract/folders.h"
#include "foundation/files.h"
#include "layout.h"
#include "theme.h"
#include "theme_folder.h"

namespace springboard {
namespace {

using Kind = ThemeProblem::Kind;

// The corner a background may round off (and its shadow) without leaving text on nothing.
constexpr int kOpaqueInset = 16;
constexpr const char* kRetina = "@2x";

// What the theme contract says: the required images, and the size each image is drawn at, taken from the
// window's layout itself so the two never disagree.
const auto& requiredImages() {
    return contract::theme::kRequiredImages;
}

struct Size {
    int w = 0, h = 0;
};

// Lays out windows of one to three toggle rows, each row set one toggle short of full, with
// settings usable (plus one dock icon) and not. Each element whose image lies in the sample theme
// "T" records its frame under the image's name inside the folder, and toggle "t" gives the size of
// on.png and off.png. A name drawn in several layouts keeps the frame from the last layout.
std::map<std::string, Size> drawnSizes() {
    std::map<std::string, Size> sizes;
    const std::string folder = contract::theme::folder("T") + "/";
    for (int rows = 1; rows <= 3; ++rows)
        for (bool usable : {true, false}) {
            WindowContent content;
            content.theme = "T";
            content.toggles.assign(std::size_t(rows * kTogglesPerRow - 1), ShownToggle{"t", false});
            content.availableHeight = 10000;
            content.settingsUsable = usable;
            if (usable) content.dock.push_back(Icon{"d", "d", ""});
            for (const Element& e : layoutWindow(content).elements) {
                if (e.id == "toggle:t") sizes["on.png"] = sizes["off.png"] = {e.frame.w, e.frame.h};
                if (e.image.rfind(folder, 0) == 0)
                    sizes[e.image.substr(folder.size())] = {e.frame.w, e.frame.h};
            }
        }
    return sizes;
}

// Matches by prefix, so any name beginning "BackgroundImage" counts; checkFiles applies this only
// to files in the top folder.
bool needsOpaque(const std::string& image) {
    return image.rfind("BackgroundImage", 0) == 0;
}

// "Close@2x.png" -> "Close.png"; "" when the name has no 2x form.
std::string oneX(const std::string& name) {
    const auto at = name.rfind(std::string(kRetina) + ".png");
    if (at == std::string::npos || at + 7 != name.size()) return "";
    return name.substr(0, at) + ".png";
}
std::string twoX(const std::string& name) {
    return name.substr(0, name.size() - 4) + kRetina + ".png";
}
// A name that is just ".png" is rejected, since the length must exceed four.
bool isPngName(const std::string& name) {
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0;
}

// Made once per checkTheme call. It borrows the folder and the output vector, which must outlive
// it, and builds the size table when constructed.
class Checker {
  public:
    Checker(const ThemeFolder& folder, std::vector<ThemeProblem>& out) : folder_(folder), out_(out) {}

    // Each subfolder is treated as a toggle folder, and only its plain files are checked; deeper
    // folders are ignored. checkToggles runs last, so toggle findings follow file findings.
    void run(const std::string& theme) {
        for (const char* image : requiredImages())
            if (!folder_.has(image)) add(Kind::Missing, image, std::string("missing: ") + image);
        std::vector<std::string> files, toggles;
        for (const std::string& name : folder_.list())
            (folder_.isDirectory(name) ? toggles : files).push_back(name);
        checkFiles("", files);
        for (const std::string& toggle : toggles) {
            std::vector<std::string> inside;
            for (const std::string& name : folder_.list(toggle))
                if (!folder_.isDirectory(toggle + "/" + name)) inside.push_back(name);
            checkFiles(toggle + "/", inside);
        }
        checkToggles(theme);
    }

  private:
    void add(Kind kind, std::string file, std::string message) {
        out_.push_back({kind, std::move(file), std::move(message)});
    }

    void checkFiles(const std::string& prefix, const std::vector<std::string>& names) {
        // Records whether this one folder holds any 2x file. Only then must each 1x PNG have its
        // 2x partner, so a folder with no 2x images gives no No2x findings.
        const bool retina = std::any_of(names.begin(), names.end(), [](auto& n) { return !oneX(n).empty(); });
        for (const std::string& name : names) {
            const std::string file = prefix + name;
            const std::string base = oneX(name);
            std::optional<Bitmap> image = folder_.image(file);
            // Any file that does not decode is reported, whatever its name. A file that decodes
            // but is not named ".png" gets no further checks.
            if (!image) {
                add(Kind::NotPng, file, "not a PNG: " + file);
                continue;
            }
            if (!isPngName(name)) continue;
            if (!base.empty() && std::find(names.begin(), names.end(), base) == names.end())
                add(Kind::No1x, file, "2x without 1x: " + file + " has no " + prefix + base);
            if (base.empty() && retina && std::find(names.begin(), names.end(), twoX(name)) == names.end())
                add(Kind::No2x, file, "1x without 2x: " + file + " has no " + prefix + twoX(name));
            checkSize(file, base.empty() ? name : base, base.empty() ? 1 : 2, *image);
            if (prefix.empty() && needsOpaque(base.empty() ? name : base)) checkOpaque(file, *image);
        }
    }

    void checkSize(const std::string& file, const std::string& drawnAs, int scale, const Bitmap& image) {
        auto it = sizes_.find(drawnAs);
        if (it == sizes_.end()) return;  // an image the window does not draw
        const Size want{it->second.w * scale, it->second.h * scale};
        if (image.width() == want.w && image.height() == want.h) return;
        add(Kind::WrongSize, file,
            "wrong size: " + file + " is " + std::to_string(image.width()) + "x" +
                std::to_string(image.height()) + ", the window draws it at " + std::to_string(want.w) + "x" +
                std::to_string(want.h));
    }

    void checkOpaque(const std::string& file, const Bitmap& image) {
        int clear = 0;
        // Scans only the inner area, leaving kOpaqueInset pixels on each side. A 100x50 background
        // is scanned at x 16..83 and y 16..33; an image 32 pixels or less in either direction
        // scans nothing and passes.
        for (int y = kOpaqueInset; y < image.height() - kOpaqueInset; ++y)
            for (int x = kOpaqueInset; x < image.width() - kOpaqueInset; ++x)
                if (image.at(x, y).a < 255) ++clear;
        if (clear > 0)
            add(Kind::NotOpaque, file,
                "not opaque: " + file + " has " + std::to_string(clear) +
                    " see-through pixels where the window's toggles and texts lie");
    }

    // Every installed toggle: the theme's own pair, else Default's (as the window draws it), else nothing.
    void checkToggles(const std::string& theme) {
        std::vector<std::string> installed = foundation::files::listForShowing(contract::kTogglesFolder);
        std::sort(installed.begin(), installed.end());
        const ThemeFolder fallback(contract::theme::kDefaultTheme);
        for (const std::string& toggle : installed) {
            // Hidden names and system litter in the toggles folder are not toggles.
            if (!isPlainName(toggle) || isSystemLitter(toggle) || toggle[0] == '.') continue;
            const bool on = folder_.has(toggle + "/on.png"), off = folder_.has(toggle + "/off.png");
            if (on && off) continue;
            // Half a pair is no pair: the window takes both pictures from elsewhere.
            const std::string half = on    ? " (the theme has no " + toggle + "/off.png)"
                                     : off ? " (the theme has no " + toggle + "/on.png)"
                                           : "";
            // Default never falls back to itself, so for Default any incomplete pair is
            // NoPictures.
            if (theme != contract::theme::kDefaultTheme && fallback.has(toggle + "/on.png") &&
                fallback.has(toggle + "/off.png"))
                add(Kind::FromDefault, toggle, "from Default: " + toggle + half);
            else
                add(Kind::NoPictures, toggle,
                    "no pictures: " + toggle + half + " (a blank place in the window)");
        }
    }

    const ThemeFolder& folder_;
    std::vector<ThemeProblem>& out_;
    const std::map<std::string, Size> sizes_ = drawnSizes();
};

const char* kindName(Kind kind) {
    switch (kind) {
        case Kind::Missing:
            return "missing";
        case Kind::WrongSize:
            return "wrong-size";
        case Kind::FromDefault:
            return "from-default";
        case Kind::NoPictures:
            return "no-pictures";
        case Kind::No1x:
            return "2x-without-1x";
        case Kind::No2x:
            return "1x-without-2x";
        case Kind::NotPng:
            return "not-png";
        case Kind::NotOpaque:
            return "not-opaque";
    }
    // Reached only by a value outside the listed enumerators.
    return "";
}

}  // namespace

// Only Missing findings decide acceptance; every other kind leaves a found theme complete.
bool ThemeReport::complete() const {
    return found && std::none_of(problems.begin(), problems.end(),
                                 [](const ThemeProblem& p) { return p.kind == Kind::Missing; });
}

// Example: a found theme with no Missing finding and two WrongSize findings is complete but has
// problems, so it gives 4.
int ThemeReport::status() const {
    if (!found) return 1;
    if (!complete()) return 3;
    return problems.empty() ? 0 : 4;
}

std::string ThemeReport::verdict() const {
    if (!found) return "no theme named \"" + theme + "\" is installed";
    if (!complete()) return "theme " + theme + " is incomplete: the application refuses it";
    if (problems.empty()) return "theme " + theme + " is complete";
    return "theme " + theme + " is complete, with " + std::to_string(problems.size()) + " problem(s)";
}

std::string ThemeReport::text() const {
    std::string out;
    // A theme that is not found lists no problems, only the verdict.
    if (found)
        for (const ThemeProblem& p : problems) out += p.message + "\n";
    return out + verdict() + "\n";
}

nlohmann::json ThemeReport::json() const {
    nlohmann::json list = nlohmann::json::array();
    for (const ThemeProblem& p : problems)
        list.push_back({{"kind", kindName(p.kind)}, {"file", p.file}, {"message", p.message}});
    return {{"theme", theme}, {"found", found}, {"complete", complete()}, {"problems", list}};
}

ThemeReport checkTheme(const std::string& theme) {
    ThemeReport report;
    report.theme = theme;
    const ThemeFolder folder(theme);
    // A name containing a slash is taken as a path and passes this test; a bare name must be
    // plain. Either way the folder must exist, or the report stays not found with no problems.
    if (!(theme.find('/') != std::string::npos || isPlainName(theme)) || !folder.exists()) return report;
    report.found = true;
    Checker(folder, report.problems).run(theme);
    return report;
}

}  // namespace springboard
