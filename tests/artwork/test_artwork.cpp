// Every bundled PNG has an SVG source listed in scripts/artwork/images.tsv, and drawing that source again
// with rsvg-convert gives the committed image: same size, pixels within a small tolerance (renderer versions
// may round edges differently).
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/run.h"
#include "support/temp_root.h"

namespace fs = std::filesystem;

namespace {

// Checkout root fixed at build time; every path in images.tsv and every bundled image is resolved
// against it.
const fs::path kSource = TOGGLEPANE_TEST_SOURCE_DIR;

// One row of images.tsv; zoom is 1 or 2 and is passed to rsvg-convert as --zoom.
struct Entry {
    std::string svg;  // under scripts/artwork/
    int zoom = 0;
    std::string png;  // from the top of the checkout
};

// Blank lines and lines starting with '#' are skipped, and each malformed row is reported with its
// 1-based line number and dropped, so the rest still count. If the file cannot be opened, getline
// fails at once and the list comes back empty with one problem.
std::vector<Entry> readList(std::vector<std::string>* problems) {
    std::vector<Entry> entries;
    std::ifstream in(kSource / "scripts/artwork/images.tsv");
    if (!in) problems->push_back("scripts/artwork/images.tsv cannot be read");
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        Entry entry;
        std::string zoom;
        // The last field runs to the end of the line, so a stray third tab stays inside png. Zoom
        // must be exactly "1" or "2": "02" or "2 " are rejected.
        if (!std::getline(fields, entry.svg, '\t') || !std::getline(fields, zoom, '\t') ||
            !std::getline(fields, entry.png) || (zoom != "1" && zoom != "2")) {
            problems->push_back("images.tsv line " + std::to_string(number) +
                                " is not SOURCE<tab>1|2<tab>PNG");
            continue;
        }
        // Character to digit: "2" gives 2.
        entry.zoom = zoom[0] - '0';
        entries.push_back(entry);
    }
    return entries;
}

// RGBA pixels with the colour multiplied by alpha: a transparent pixel's colour does not matter.
struct Pixels {
    unsigned width = 0, height = 0;
    std::vector<png_byte> rgba;
};

// Reads any PNG as 8-bit RGBA through libpng's simplified API, then premultiplies. For example
// (200,100,50,128) becomes (100,50,25,128), truncating. A false result means out must not be used:
// width and height are set even when the final read fails.
bool decode(const fs::path& path, Pixels* out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGBA;
    out->rgba.assign(PNG_IMAGE_SIZE(image), 0);
    const bool ok = png_image_finish_read(&image, nullptr, out->rgba.data(), 0, nullptr) != 0;
    out->width = image.width;
    out->height = image.height;
    png_image_free(&image);
    // Premultiplying runs only on a good read.
    for (size_t i = 0; ok && i < out->rgba.size(); i += 4)
        for (size_t c = 0; c < 3; ++c) out->rgba[i + c] = png_byte(out->rgba[i + c] * out->rgba[i + 3] / 255);
    return ok;
}

// "" when the images agree; otherwise what differs.
std::string compare(const Pixels& committed, const Pixels& drawn) {
    // Sizes are checked first so the pixel loop never reads past the smaller buffer.
    if (committed.width != drawn.width || committed.height != drawn.height)
        return "committed " + std::to_string(committed.width) + "x" + std::to_string(committed.height) +
               ", drawn " + std::to_string(drawn.width) + "x" + std::to_string(drawn.height);
    constexpr int kChannelTolerance = 8;
    size_t off = 0;
    int worst = 0;
    // For each pixel, the largest difference over all four channels, alpha included; png_byte
    // promotes to int, so abs sees negative values.
    for (size_t i = 0; i < committed.rgba.size(); i += 4) {
        int largest = 0;
        for (size_t c = 0; c < 4; ++c)
            largest = std::max(largest, std::abs(committed.rgba[i + c] - drawn.rgba[i + c]));
        worst = std::max(worst, largest);
        if (largest > kChannelTolerance) ++off;
    }
    // A few edge pixels may round differently; a changed drawing changes many, or changes some a lot.
    const size_t pixels = committed.rgba.size() / 4;
    // Fails when more than 0.5% of pixels are off by more than 8, or when any channel differs by
    // more than 96. For 4096 pixels, 20 off gives 4000 and passes; 21 gives 4200 and fails.
    if (off * 200 > pixels || worst > 96)
        return std::to_string(off) + " of " + std::to_string(pixels) + " pixels differ (largest " +
               std::to_string(worst) + ")";
    return "";
}

// Searches PATH as a shell would: an empty entry means the current directory, and a missing PATH
// falls back to /usr/bin:/bin. Returns the first executable match, or "".
std::string findProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "/usr/bin:/bin");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        const fs::path candidate = fs::path(dir.empty() ? "." : dir) / name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}

// Checks the list against the tree both ways: no png listed twice, and each listed svg and png
// exists. Then every .png under the three tops must be listed. A top that does not exist is
// skipped.
TEST(Artwork, EveryBundledPngHasItsSourceAndEveryListedSourceExists) {
    std::vector<std::string> problems;
    const std::vector<Entry> entries = readList(&problems);
    std::map<std::string, Entry> byPng;
    for (const Entry& entry : entries) {
        if (!byPng.emplace(entry.png, entry).second) problems.push_back(entry.png + " is listed twice");
        if (!fs::is_regular_file(kSource / "scripts/artwork" / entry.svg))
            problems.push_back(entry.png + ": its source scripts/artwork/" + entry.svg + " is missing");
        if (!fs::is_regular_file(kSource / entry.png))
            problems.push_back(entry.png + " is listed but missing");
    }
    size_t bundled = 0;
    for (const char* top : {"app/bundle", "device", "outside"}) {
        if (!fs::is_directory(kSource / top)) continue;
        for (const auto& file : fs::recursive_directory_iterator(kSource / top)) {
            if (!file.is_regular_file() || file.path().extension() != ".png") continue;
            ++bundled;
            // Relative to the checkout, so it matches the list's png column, e.g.
            // "app/bundle/Toggles.png".
            const std::string png = fs::relative(file.path(), kSource).string();
            if (!byPng.count(png))
                problems.push_back(png + " has no SVG source in scripts/artwork/images.tsv");
        }
    }
    // Guards against a walk that finds nothing, which would otherwise pass every per-file check.
    EXPECT_GT(bundled, 150u);
    // Joins every problem, one per line, into the failure message.
    EXPECT_TRUE(problems.empty()) << [&] {
        std::string all;
        for (const std::string& p : problems) all += p + "\n";
        return all;
    }();
}

// Each row is drawn into scratch and compared with the committed image.
TEST(Artwork, DrawingEachSourceAgainGivesTheCommittedImage) {
    const std::string renderer = findProgram("rsvg-convert");
    if (renderer.empty())
        GTEST_SKIP()
            << "rsvg-convert is missing (Debian package librsvg2-bin; ./dev installs it): the images "
               "are not drawn again";
    std::vector<std::string> problems;
    const std::vector<Entry> entries = readList(&problems);
    // Each drawing gets its own file named by its row index, so two rows with the same svg never
    // overwrite each other's output.
    test_support::TempRoot scratch(test_support::RootOptions().notShared());
    std::set<std::string> failing;
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        const std::string drawn = scratch.path() + "/" + std::to_string(i) + ".png";
        const test_support::Run drawing =
            test_support::run({renderer, "--zoom", std::to_string(entry.zoom), "--output", drawn,
                               (kSource / "scripts/artwork" / entry.svg).string()});
        Pixels committed, again;
        // Draw failure is checked first, then an unreadable committed image, then the comparison.
        // Each row yields at most one problem.
        if (drawing.status != 0 || !decode(drawn, &again)) {
            problems.push_back(entry.png + ": rsvg-convert could not draw " + entry.svg);
        } else if (!decode(kSource / entry.png, &committed)) {
            problems.push_back(entry.png + " is not a readable PNG");
        } else if (std::string why = compare(committed, again); !why.empty()) {
            problems.push_back(entry.png + " differs from " + entry.svg + " drawn again: " + why +
                               " (run ./dev artwork and commit the result)");
        }
    }
    // Same guard as the first test: a nearly empty list would pass vacuously.
    EXPECT_GT(entries.size(), 150u);
    EXPECT_TRUE(problems.empty()) << [&] {
        std::string all;
        for (const std::string& p : problems) all += p + "\n";
        return all;
    }();
}

// Tests compare itself on one bundled image, which must be at least 16 pixels wide and high for
// the patch below.
TEST(Artwork, TheComparisonNoticesAChangedOrResizedImage) {
    Pixels committed;
    ASSERT_TRUE(decode(kSource / "app/bundle/Toggles.png", &committed));
    EXPECT_EQ(compare(committed, committed), "");

    Pixels nudged = committed;  // every channel a little off, as another renderer's rounding might leave it
    // Every channel moves 3 toward the middle; 3 is within the tolerance of 8, so no pixel counts
    // as off and worst is 3.
    for (png_byte& value : nudged.rgba) value = png_byte(value < 128 ? value + 3 : value - 3);
    EXPECT_EQ(compare(committed, nudged), "");

    // Paints 36 pixels opaque black at x and y from 10 to 15.
    Pixels repainted = committed;  // a 6x6 patch painted over: a changed drawing
    for (unsigned y = 10; y < 16; ++y)
        for (unsigned x = 10; x < 16; ++x)
            for (unsigned c = 0; c < 4; ++c)
                repainted.rgba[(y * committed.width + x) * 4 + c] = c == 3 ? 255 : 0;
    EXPECT_NE(compare(committed, repainted), "");

    Pixels cropped = committed;
    // Drops one row and shrinks the buffer by width*4 bytes, so the buffer still matches the size
    // and compare reports the size change.
    cropped.height -= 1;
    cropped.rgba.resize(cropped.rgba.size() - cropped.width * 4);
    EXPECT_NE(compare(committed, cropped), "");
}

}  // namespace
