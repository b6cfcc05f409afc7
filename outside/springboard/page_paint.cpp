#include "page_paint.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "foundation/files.h"
#include "retina_image.h"
#include "scene_json.h"
#include "text_raster.h"

namespace springboard {
namespace {

// Shapes are drawn with their edges anti-aliased: each device pixel takes the share of 4 x 4 sample points
// that lie inside.
using Inside = std::function<bool(double x, double y)>;

int samplesInside(int x, int y, const Inside& inside) {
    int hits = 0;
    for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) hits += inside(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4);
    return hits;
}

void fillShape(Bitmap& target, Rect bounds, const Inside& inside,
               const std::function<Pixel(int y)>& colourAt) {
    for (int y = bounds.y; y < bounds.y + bounds.h; ++y) {
        const Pixel colour = colourAt(y);
        for (int x = bounds.x; x < bounds.x + bounds.w; ++x) {
            const int hits = samplesInside(x, y, inside);
            if (hits == 0) continue;
            target.fill({x, y, 1, 1}, {colour.r, colour.g, colour.b, std::uint8_t(colour.a * hits / 16)});
        }
    }
}

bool inRoundedRect(double x, double y, Rect r, double radius) {
    if (x < r.x || y < r.y || x > r.x + r.w || y > r.y + r.h) return false;
    const double cx = std::clamp(x, r.x + radius, r.x + r.w - radius),
                 cy = std::clamp(y, r.y + radius, r.y + r.h - radius);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
}

Rect inset(Rect r, int by) {
    return {r.x + by, r.y + by, r.w - 2 * by, r.h - 2 * by};
}

Pixel mix(Pixel a, Pixel b, double t) {
    auto channel = [t](int p, int q) { return std::uint8_t(std::lround(p + (q - p) * t)); };
    return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), channel(a.a, b.a)};
}

// A vertical gradient as the page's backgrounds draw it: across the padding box (`top`, `height`), repeated
// under the borders.
std::function<Pixel(int)> gradient(Pixel from, Pixel to, int top, int boxHeight) {
    const int height = std::max(1, boxHeight);  // a box thinner than its borders still draws
    return [=](int y) {
        const int within = ((y - top) % height + height) % height;
        return mix(from, to, (within + 0.5) / height);
    };
}

std::function<Pixel(int)> plain(Pixel colour) {
    return [colour](int) { return colour; };
}

// A box with rounded corners, its background under its border, as `border-radius` and `border` draw it.
void roundedBox(Bitmap& target, Rect box, double radius, int border,
                const std::function<Pixel(int)>& background, Pixel borderColour) {
    fillShape(
        target, box, [&](double x, double y) { return inRoundedRect(x, y, box, radius); }, background);
    const Rect inner = inset(box, border);
    fillShape(
        target, box,
        [&](double x, double y) {
            return inRoundedRect(x, y, box, radius) &&
                   !inRoundedRect(x, y, inner, std::max(0.0, radius - border));
        },
        plain(borderColour));
}

// The page's hold indicator: a disc of 9 points, 3 points in from the lower right corner of the toggle's
// padding box (`right`, `bottom`, device pixels), its radial gradient (white to 30% of the way to the box's
// farthest corner, blue from 36%) over its shadow (black at 80%, blurred by 2 points, outside the disc only).
void holdMark(Bitmap& target, double right, double bottom, int s) {
    const double radius = 4.5 * s, cx = right - 3 * s - radius, cy = bottom - 3 * s - radius;
    const double sigma = 1.0 * s;  // the browser's deviation for a blur of 2 points
    const double reachToCorner = radius * std::sqrt(2.0), white = 0.30 * reachToCorner,
                 blue = 0.36 * reachToCorner;
    const Pixel inner{255, 255, 255, 255}, outer{42, 140, 255, 255};
    const Inside inDisc = [=](double x, double y) { return std::hypot(x - cx, y - cy) <= radius; };
    const int reach = int(std::ceil(radius + 3 * sigma));
    for (int y = int(cy) - reach; y <= int(cy) + reach; ++y) {
        for (int x = int(cx) - reach; x <= int(cx) + reach; ++x) {
            const int hits = samplesInside(x, y, inDisc);
            const double cover = hits / 16.0, d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            const double shadow =
                0.8 * 0.5 * std::erfc((d - radius) / (sigma * std::sqrt(2.0))) * (1 - cover);
            if (shadow > 0) target.fill({x, y, 1, 1}, {0, 0, 0, std::uint8_t(std::lround(255 * shadow))});
            if (hits == 0) continue;
            const Pixel colour = mix(inner, outer, std::clamp((d - white) / (blue - white), 0.0, 1.0));
            target.fill({x, y, 1, 1}, {colour.r, colour.g, colour.b, std::uint8_t(std::lround(255 * cover))});
        }
    }
}

}  // namespace

std::optional<Bitmap> loadPicture(const std::string& devicePath, int scale) {
    const std::optional<std::string> doubled = web::doubleSizeName(devicePath);
    if (scale >= 2 && doubled && foundation::files::exists(*doubled)) return Bitmap::load(*doubled);
    if (auto picture = Bitmap::load(devicePath)) return picture;
    if (!doubled) return std::nullopt;
    foundation::Result<std::string> bytes = foundation::files::read(*doubled);
    if (!bytes) return std::nullopt;
    std::optional<std::string> halved = web::halvedPng(*bytes);
    if (!halved) return std::nullopt;
    return Bitmap::decode(*halved);
}

const std::optional<Bitmap>& PagePainter::picture(const std::string& devicePath) {
    auto it = loaded_.find(devicePath);
    if (it == loaded_.end()) it = loaded_.emplace(devicePath, loadPicture(devicePath, scale_)).first;
    return it->second;
}

Bitmap PagePainter::paint(const WindowLayout& layout) {
    Bitmap picture(layout.width * scale_, layout.height * scale_);
    for (const Element& e : layout.elements) paint(picture, e);
    return picture;
}

void PagePainter::paint(Bitmap& target, const Element& e) {
    const int s = scale_;
    const Rect box{e.frame.x * s, e.frame.y * s, e.frame.w * s, e.frame.h * s};
    const bool isPicture =
        e.kind == Element::Kind::Image || (e.kind == Element::Kind::Button && !e.image.empty());
    if (isPicture) {
        // A place no theme has a picture for: a faint rounded frame.
        if (e.image.empty())
            roundedBox(target, box, 12.0 * s, s, plain({0, 0, 0, 0}), {255, 255, 255, 46});
        else if (const auto& image = picture(e.image))
            target.draw(*image, box);
        if (showsHold(e, holdShown_)) {
            const int border = e.image.empty() ? s : 0;
            holdMark(target, box.x + box.w - border, box.y + box.h - border, s);
        }
        return;
    }
    switch (e.kind) {
        case Element::Kind::Label:
            drawTextLine(target, e.frame, e.text, {11, 13, false, {255, 255, 255, 255}, true}, s);
            break;
        case Element::Kind::Button: {
            // A titled button: its gradient across the padding box, a light border, bold centred text.
            roundedBox(target, box, 8.0 * s, s,
                       gradient({74, 85, 102, 255}, {38, 45, 56, 255}, box.y + s, box.h - 2 * s),
                       {255, 255, 255, 77});
            const Rect content{e.frame.x + 7, e.frame.y + (e.frame.h - 14) / 2, e.frame.w - 14, 14};
            drawTextLine(target, content, e.text, {12, 14, true, {255, 255, 255, 255}, false}, s);
            break;
        }
        case Element::Kind::Arrow: {
            const double left = box.x, right = box.x + box.w, top = box.y, bottom = box.y + box.h,
                         middle = (left + right) / 2;
            fillShape(
                target, box,
                [=](double x, double y) {
                    const double reach = (y - top) / (bottom - top) * (middle - left);
                    return y >= top && y <= bottom && x >= middle - reach && x <= middle + reach;
                },
                plain({122, 146, 180, 255}));
            break;
        }
        case Element::Kind::Panel:
            if (surface_ == Surface::Widget) {
                // The widget's panel: a darkening gradient over the notification centre, a line beneath.
                fillShape(
                    target, box, [](double, double) { return true; },
                    gradient({0, 0, 0, 140}, {0, 0, 0, 89}, box.y, box.h - s));
                target.fill({box.x, box.y + box.h - s, box.w, s}, {68, 68, 68, 255});
            } else {
                roundedBox(target, box, 10.0 * s, s, plain({12, 16, 24, 209}), {255, 255, 255, 46});
            }
            break;
        case Element::Kind::Image:
            break;
    }
}

}  // namespace springboard
