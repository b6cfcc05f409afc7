#include "text_raster.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

#include "page_assets.h"

namespace springboard {
namespace {

// The two faces the page declares, opened once from the embedded page files. FreeType's objects are not
// safe to share between threads: every use holds `lock`.
struct Faces {
    FT_Library library = nullptr;
    FT_Face regular = nullptr;
    FT_Face bold = nullptr;
    std::mutex lock;

    Faces() {
        if (FT_Init_FreeType(&library) != 0) return;
        regular = open("pane_sans.ttf");
        bold = open("pane_sans_bold.ttf");
    }
    ~Faces() {
        for (FT_Face face : {regular, bold})
            if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
    FT_Face open(std::string_view name) const {
        const web::Asset* asset = findPageAsset(name);
        FT_Face face = nullptr;
        if (!asset || FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(asset->bytes.data()),
                                         FT_Long(asset->bytes.size()), 0, &face) != 0)
            return nullptr;
        return face;
    }
    static Faces& shared() {
        static Faces faces;
        return faces;
    }
};

// Code points of UTF-8 text; a broken sequence stands for U+FFFD, as a browser shows it.
std::vector<char32_t> codePoints(std::string_view text) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const int length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (length == 0 || i + length > text.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t point = length == 1 ? c : c & (0x7F >> length);
        bool valid = true;
        for (int k = 1; k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            valid = valid && (next >> 6) == 2;
            point = (point << 6) | (next & 0x3F);
        }
        out.push_back(valid ? point : 0xFFFD);
        i += valid ? std::size_t(length) : 1;
    }
    return out;
}

// Outlines hinted vertically only, as the browser's default ("slight") hinting does.
constexpr FT_Int32 kLoadFlags = FT_LOAD_TARGET_LIGHT;
// The browser lifts the edges of light text on a dark ground; this power of FreeType's coverage comes
// closest.
constexpr float kCoverageGamma = 0.875f;

struct Placed {
    FT_UInt glyph;
    double x;  // pen position in device pixels from the line's start
};

// Glyphs are placed as the browser places them: advances and kerning unhinted, in fractions of a pixel.
struct Line {
    std::vector<Placed> glyphs;
    double width = 0;
};

Line shape(FT_Face face, const std::vector<char32_t>& points) {
    Line line;
    FT_UInt previous = 0;
    for (char32_t point : points) {
        const FT_UInt glyph = FT_Get_Char_Index(face, FT_ULong(point));
        if (previous && glyph && FT_HAS_KERNING(face)) {
            FT_Vector kern{};
            if (FT_Get_Kerning(face, previous, glyph, FT_KERNING_UNFITTED, &kern) == 0) {
                line.width += kern.x / 64.0;
            }
        }
        line.glyphs.push_back({glyph, line.width});
        double advance = 0;
        if (FT_Load_Glyph(face, glyph, kLoadFlags) == 0) advance = face->glyph->linearHoriAdvance / 65536.0;
        line.width += advance;
        previous = glyph;
    }
    return line;
}

FT_Face faceFor(Faces& faces, const TextStyle& style, int scale) {
    FT_Face face = style.bold ? faces.bold : faces.regular;
    if (!face) return nullptr;
    if (FT_Set_Char_Size(face, 0, FT_F26Dot6(std::lround(style.size * scale * 64)), 72, 72) != 0)
        return nullptr;
    return face;
}

// Coverage of the line's glyphs, one byte per device pixel of the box.
struct Mask {
    int width = 0, height = 0;
    std::vector<float> cover;
    float at(int x, int y) const {
        return x < 0 || y < 0 || x >= width || y >= height ? 0.f : cover[std::size_t(y) * width + x];
    }
};

void rasterise(FT_Face face, const Line& line, double startX, int baseline, Mask& mask) {
    for (const Placed& placed : line.glyphs) {
        const double x = startX + placed.x;
        // The browser positions a glyph to a quarter of a pixel.
        const double snapped = std::floor(x * 4 + 0.5) / 4;
        const int origin = int(std::floor(snapped));
        if (FT_Load_Glyph(face, placed.glyph, kLoadFlags) != 0) continue;
        if (face->glyph->format == FT_GLYPH_FORMAT_OUTLINE)
            FT_Outline_Translate(&face->glyph->outline, FT_Pos(std::lround((snapped - origin) * 64)), 0);
        if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) continue;
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        const int left = origin + face->glyph->bitmap_left, top = baseline - face->glyph->bitmap_top;
        for (unsigned row = 0; row < bitmap.rows; ++row) {
            for (unsigned column = 0; column < bitmap.width; ++column) {
                const int mx = left + int(column), my = top + int(row);
                if (mx < 0 || my < 0 || mx >= mask.width || my >= mask.height) continue;
                float& cell = mask.cover[std::size_t(my) * mask.width + mx];
                const float v = bitmap.buffer[row * bitmap.pitch + column] / 255.f;
                cell = std::min(1.f, cell + std::pow(v, kCoverageGamma));
            }
        }
    }
}

// The shadow's coverage: the text's, blurred by a Gaussian of the browser's deviation for a blur radius
// (half the radius).
Mask blurred(const Mask& mask, double sigma) {
    const int reach = std::max(1, int(std::ceil(sigma * 3)));
    std::vector<float> kernel;
    float sum = 0;
    for (int i = -reach; i <= reach; ++i) {
        kernel.push_back(float(std::exp(-(i * i) / (2 * sigma * sigma))));
        sum += kernel.back();
    }
    for (float& k : kernel) k /= sum;
    Mask across = mask, out = mask;
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x) {
            float v = 0;
            for (int i = -reach; i <= reach; ++i) v += kernel[std::size_t(i + reach)] * mask.at(x + i, y);
            across.cover[std::size_t(y) * mask.width + x] = v;
        }
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x) {
            float v = 0;
            for (int i = -reach; i <= reach; ++i) v += kernel[std::size_t(i + reach)] * across.at(x, y + i);
            out.cover[std::size_t(y) * mask.width + x] = v;
        }
    return out;
}

void paint(Bitmap& target, int left, int top, const Mask& mask, int dy, Pixel colour) {
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x) {
            const float cover = mask.at(x, y - dy);
            if (cover <= 0) continue;
            const auto alpha = std::uint8_t(std::lround(colour.a * std::min(cover, 1.f)));
            target.fill({left + x, top + y, 1, 1}, {colour.r, colour.g, colour.b, alpha});
        }
}

}  // namespace

double textWidth(std::string_view text, const TextStyle& style, int scale) {
    Faces& faces = Faces::shared();
    std::lock_guard<std::mutex> hold(faces.lock);
    FT_Face face = faceFor(faces, style, scale);
    return face ? shape(face, codePoints(text)).width : 0;
}

bool drawTextLine(Bitmap& target, Rect box, std::string_view text, const TextStyle& style, int scale) {
    Faces& faces = Faces::shared();
    std::lock_guard<std::mutex> hold(faces.lock);
    FT_Face face = faceFor(faces, style, scale);
    if (!face) return false;
    const Rect device{box.x * scale, box.y * scale, box.w * scale, box.h * scale};
    std::vector<char32_t> points = codePoints(text);
    Line line = shape(face, points);
    double startX = style.centred ? (device.w - line.width) / 2 : 0;
    if (line.width > device.w && !line.glyphs.empty()) {
        // As text-overflow: ellipsis: the longest start that fits with "…" after it, from the left edge. The
        // start is found from the whole line's pen positions, so a long text is shaped a few times, not once
        // per character.
        const double ellipsis = shape(face, {U'\u2026'}).width;
        std::size_t keep = line.glyphs.size() - 1;  // the whole line does not fit
        while (keep > 0 && line.glyphs[keep].x + ellipsis > device.w) --keep;
        std::vector<char32_t> shown(points.begin(), points.begin() + std::ptrdiff_t(keep));
        shown.push_back(U'\u2026');
        line = shape(face, shown);
        while (keep > 0 && line.width > device.w) {
            shown.erase(shown.begin() + std::ptrdiff_t(--keep));
            line = shape(face, shown);
        }
        startX = 0;
    }
    // The browser rounds the font's ascent and descent to whole pixels and puts the baseline half the
    // leading (rounded down) below the line box's top.
    const double units = face->units_per_EM, px = style.size * scale;
    const int ascent = int(std::lround(face->ascender * px / units)),
              descent = int(std::lround(-face->descender * px / units));
    const int baseline = (style.lineHeight * scale - ascent - descent) / 2 + ascent;
    Mask mask;
    mask.width = device.w;
    mask.height = device.h;
    mask.cover.assign(std::size_t(std::max(0, device.w)) * std::max(0, device.h), 0.f);
    rasterise(face, line, startX, baseline, mask);
    if (style.shadow) paint(target, device.x, device.y, blurred(mask, 0.5 * scale), scale, {0, 0, 0, 204});
    paint(target, device.x, device.y, mask, 0, style.colour);
    return true;
}

}  // namespace springboard
