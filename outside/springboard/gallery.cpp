/*
 * Builds the theme gallery. Each installed theme is rendered with this device's settings and
 * checked, giving one GalleryEntry per theme. Those entries feed both an HTML page of cards and a
 * single PNG sheet of all windows with coloured strips and wrapped captions. servedGallery embeds
 * each window as a base64 PNG data address, while writeGallery writes windows, sheet and page as
 * separate files and links them by name. GalleryPage's picture callback lets one page builder
 * serve both cases.
 */
#include "gallery.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "contract/folders.h"
#include "device_info.h"
#include "foundation/files.h"
#include "foundation/root_path.h"
#include "foundation/strings.h"
#include "page_assets.h"
#include "text_raster.h"
#include "theme.h"
#include "theme_folder.h"

namespace springboard {
namespace {

// Sheet layout in pixels: the margin around and between windows, the height of the verdict strip
// above each window, and the gap between a window and its caption.
constexpr int kSheetGap = 16;
constexpr int kStripHeight = 8;
constexpr int kCaptionGap = 12;

// Replaces the four characters that would end element text or a double-quoted attribute; every
// attribute this file writes uses double quotes.
std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// The verdict as a word for the page's style and the sheet's colour.
const char* standing(const ThemeReport& report) {
    // An incomplete theme is "incomplete" even when it also has problems, so refusal outranks
    // problems in both the page style and the sheet colour.
    if (!report.complete()) return "incomplete";
    return report.problems.empty() ? "complete" : "problems";
}

Pixel standingColour(const ThemeReport& report) {
    // Red for a refused theme, green for a complete one without problems, amber for a complete one
    // with problems; all are opaque.
    if (!report.complete()) return {217, 48, 37, 255};
    return report.problems.empty() ? Pixel{52, 168, 83, 255} : Pixel{240, 170, 0, 255};
}

// A line of the sheet's caption under a window.
struct CaptionLine {
    std::string text;
    TextStyle style;
};

// `text` in lines no wider than `width` (points), broken between words as the page breaks it; a word wider
// than a line stands alone and is cut with an ellipsis.
void addWrapped(std::vector<CaptionLine>& lines, const std::string& text, const TextStyle& style, int width) {
    std::string line;
    std::size_t start = 0;
    // Splits on single spaces: "a b" gives the words "a" and "b". start passes text.size() only
    // after the last word, so an empty text still yields one empty line, and two spaces in a row
    // yield an empty word.
    while (start <= text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(start, end - start);
        const std::string longer = line.empty() ? word : line + " " + word;
        // The first word of a line is always taken, however wide it is. A later word that would
        // push the line past width starts a new line instead: at width 100, "aaa bbb" measuring
        // 120 gives the lines "aaa" and "bbb".
        if (!line.empty() && textWidth(longer, style, 1) > width) {
            lines.push_back({line, style});
            line = word;
        } else {
            line = longer;
        }
        start = end + 1;
    }
    lines.push_back({line, style});
}

// The theme's name, its verdict and what there is to mend, worded and coloured as the page's card shows them.
std::vector<CaptionLine> caption(const GalleryEntry& entry, int width) {
    const Pixel light{232, 234, 237, 255}, grey{170, 176, 184, 255}, red{255, 138, 128, 255},
        green{129, 201, 149, 255};
    auto style = [](double size, int lineHeight, bool bold, Pixel colour) {
        TextStyle out{size, lineHeight, bold, colour, false};
        out.centred = false;
        return out;
    };
    // A theme the check refuses shows its verdict bold and red; any other verdict is plain grey.
    const bool refused = !entry.report.complete();
    std::vector<CaptionLine> lines{{entry.theme, style(18, 24, true, light)}};
    addWrapped(lines, entry.report.verdict(), style(13, 18, refused, refused ? red : grey), width);
    if (entry.report.problems.empty()) lines.push_back({"Nothing to mend.", style(13, 18, false, green)});
    for (const ThemeProblem& problem : entry.report.problems) {
        using Kind = ThemeProblem::Kind;
        const Kind kind = problem.kind;
        // Kinds Missing and NotPng are red, FromDefault and NoPictures are grey, and any other
        // kind is light.
        const Pixel colour = kind == Kind::Missing || kind == Kind::NotPng           ? red
                             : kind == Kind::FromDefault || kind == Kind::NoPictures ? grey
                                                                                     : light;
        addWrapped(lines, problem.message, style(12, 16, false, colour), width);
    }
    return lines;
}

int heightOf(const std::vector<CaptionLine>& lines) {
    int height = 0;
    for (const CaptionLine& line : lines) height += line.style.lineHeight;
    return height;
}

std::string card(const GalleryEntry& entry, const std::string& picture) {
    // Problems are listed from the report's JSON form, so each list item's class is the kind as
    // the JSON names it.
    const nlohmann::json checked = entry.report.json();
    std::string out = "<section class=\"theme " + std::string(standing(entry.report)) + "\" data-theme=\"" +
                      escaped(entry.theme) + "\">\n<h2>" + escaped(entry.theme) + "</h2>\n";
    // The picture first, so the windows line up however long a verdict runs.
    out += "<img src=\"" + escaped(picture) + "\" width=\"" + std::to_string(entry.window.picture.width()) +
           "\" height=\"" + std::to_string(entry.window.picture.height()) + "\" alt=\"The window in " +
           escaped(entry.theme) + "\">\n";
    out += "<p class=\"verdict\">" + escaped(entry.report.verdict()) + "</p>\n";
    // With no problems the card closes here, with a note in place of a list.
    if (entry.report.problems.empty()) return out + "<p class=\"none\">Nothing to mend.</p>\n</section>\n";
    out += "<ul>\n";
    for (const auto& problem : checked["problems"])
        out += "<li class=\"" + problem["kind"].get<std::string>() + "\">" +
               escaped(problem["message"].get<std::string>()) + "</li>\n";
    return out + "</ul>\n</section>\n";
}

foundation::Error cannotWrite(const std::string& folder, int error) {
    // Wraps the errno as an error about `folder`, so the caller sees which path could not be
    // written.
    return foundation::Error::fromErrno(error, folder).during("write the gallery to");
}

}  // namespace

std::vector<std::string> installedThemes() {
    std::vector<std::string> themes;
    // Hidden names, system litter and anything that is not a directory are skipped. The rest are
    // sorted by byte order, so the page, the sheet and the file numbering all follow the same
    // order.
    for (const std::string& name : foundation::files::listForShowing(contract::kThemesFolder))
        if (isPlainName(name) && !isSystemLitter(name) && name[0] != '.' &&
            foundation::files::isDirectory(contract::theme::folder(name)))
            themes.push_back(name);
    std::sort(themes.begin(), themes.end());
    return themes;
}

std::vector<GalleryEntry> buildGallery(const HomeState& state) {
    std::vector<GalleryEntry> entries;
    // The info row the window shows on this device, so an author sees text over the theme's background.
    RenderOptions options;
    // The info lines are worked out once, so the interface and disk lookups run once for all
    // themes rather than once per window.
    options.infoLines = windowInfoLines(state.model, state.deviceName);
    for (const std::string& theme : installedThemes())
        entries.push_back({theme, renderWindow(theme, state, options), checkTheme(theme)});
    return entries;
}

std::string galleryHtml(const std::vector<GalleryEntry>& entries, const GalleryPage& page) {
    // A missing stylesheet asset leaves the style element empty instead of failing the page.
    const web::Asset* style = findPageAsset("gallery.css");
    std::string out =
        "<!doctype html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        "<title>Theme gallery</title>\n<style>\n" +
        std::string(style ? style->bytes : "") +
        "</style>\n</head>\n<body>\n<header>\n<h1>Theme gallery</h1>\n";
    if (!page.homeLink.empty()) out += "<a href=\"" + escaped(page.homeLink) + "\">Home screen</a>\n";
    if (!page.sheetLink.empty())
        out += "<a href=\"" + escaped(page.sheetLink) + "\">All windows in one picture</a>\n";
    out +=
        "<p>Every installed theme's window, drawn with this device's toggles, and what the theme check says "
        "of it: " +
        std::to_string(entries.size()) + " theme(s).</p>\n</header>\n<main class=\"themes\">\n";
    // Cards follow entry order and page.picture(i) is asked with the same index, so the callback
    // must map entry i to that entry's picture.
    for (std::size_t i = 0; i < entries.size(); ++i) out += card(entries[i], page.picture(i));
    return out + "</main>\n</body>\n</html>\n";
}

Bitmap gallerySheet(const std::vector<GalleryEntry>& entries) {
    // The width adds each window plus one gap after it: two 320-wide windows give 16 + 336 + 336 =
    // 688. The height uses the tallest window and the tallest caption, so every column fits.
    int width = kSheetGap, pictureHeight = 0, captionHeight = 0;
    std::vector<std::vector<CaptionLine>> captions;
    for (const GalleryEntry& entry : entries) {
        width += entry.window.picture.width() + kSheetGap;
        pictureHeight = std::max(pictureHeight, entry.window.picture.height());
        // Each caption wraps to its own window's width, so no caption spills into the next column.
        captions.push_back(caption(entry, entry.window.picture.width()));
        captionHeight = std::max(captionHeight, heightOf(captions.back()));
    }
    // The strip spans 16 to 24 and windows start at 40. A 480-high window puts captions at 532,
    // and a 100-high caption then makes the sheet 648 high.
    const int pictureTop = 2 * kSheetGap + kStripHeight,
              captionTop = pictureTop + pictureHeight + kCaptionGap;
    Bitmap sheet(width, captionTop + captionHeight + kSheetGap);
    // The whole sheet is filled with the dark background first, so the space under shorter windows
    // or captions keeps that colour.
    sheet.fill({0, 0, sheet.width(), sheet.height()}, {32, 36, 43, 255});
    int x = kSheetGap;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Bitmap& picture = entries[i].window.picture;
        sheet.fill({x, kSheetGap, picture.width(), kStripHeight}, standingColour(entries[i].report));
        sheet.draw(picture, {x, pictureTop, picture.width(), picture.height()});
        int y = captionTop;
        for (const CaptionLine& line : captions[i]) {
            drawTextLine(sheet, {x, y, picture.width(), line.style.lineHeight}, line.text, line.style, 1);
            y += line.style.lineHeight;
        }
        x += picture.width() + kSheetGap;
    }
    return sheet;
}

std::string servedGallery(const HomeState& state) {
    const std::vector<GalleryEntry> entries = buildGallery(state);
    GalleryPage page;
    page.homeLink = "/";
    // The lambda holds entries by reference; it is only called inside galleryHtml below, while
    // entries still lives.
    page.picture = [&entries](std::size_t i) {
        std::string address = "data:image/png;base64,";
        foundation::appendBase64(entries[i].window.picture.encode(), &address);
        return address;
    };
    return galleryHtml(entries, page);
}

foundation::Result<std::vector<std::string>> writeGallery(const std::string& folder, const HomeState& state) {
    // An empty folder is reported as not existing instead of being passed to mkdir.
    if (folder.empty()) return cannotWrite(folder, ENOENT);
    // Only the last path component is created. An existing folder is reused, and a missing parent
    // fails with mkdir's errno.
    if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) return cannotWrite(folder, errno);
    // Every file below is written through this folder descriptor.
    const foundation::files::Fd out(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (out.get() < 0) return cannotWrite(folder, errno);

    const std::vector<GalleryEntry> entries = buildGallery(state);
    std::vector<std::pair<std::string, std::string>> files;  // name, bytes
    // Windows are numbered from 1 and fill the first entries.size() slots of files, which lets
    // page.picture index files by entry number.
    for (std::size_t i = 0; i < entries.size(); ++i)
        files.emplace_back("window-" + std::to_string(i + 1) + ".png", entries[i].window.picture.encode());
    files.emplace_back(kGallerySheet, gallerySheet(entries).encode());
    GalleryPage page;
    page.sheetLink = kGallerySheet;
    page.picture = [&files](std::size_t i) { return files[i].first; };
    // galleryHtml is evaluated before this emplace_back adds the page, and the window names it
    // reads already sit at indices 0 to n-1.
    files.emplace_back(kGalleryPage, galleryHtml(entries, page));

    std::vector<std::string> written;
    for (const auto& [name, bytes] : files) {
        // An empty encoding means a picture could not be made. Writing stops there, and any files
        // already written stay in the folder.
        if (bytes.empty())
            return foundation::Error::make(foundation::ErrorCode::InvalidArgument, name,
                                           "cannot encode the picture");
        if (auto done = foundation::files::writeAtomicAt(out.get(), "/" + name, bytes); !done)
            return done.error();
        written.push_back(name);
    }
    // The names come back in write order: the windows, then the sheet, then the page.
    return written;
}

}  // namespace springboard
