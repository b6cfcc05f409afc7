// RGBA pictures for the window renderer: PNG files read from device paths, images drawn over one another
// (scaled to a frame, source over destination) and the result written as a PNG.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/result.h"

namespace springboard {

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

struct Pixel {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Pixel&) const = default;
};

class Bitmap {
  public:
    Bitmap() = default;
    Bitmap(int width, int height);

    // nullopt when the file is missing, unreadable or not a PNG that decodes.
    static std::optional<Bitmap> load(std::string_view devicePath);
    static std::optional<Bitmap> decode(std::string_view bytes);

    int width() const { return width_; }
    int height() const { return height_; }
    Pixel at(int x, int y) const;
    void set(int x, int y, Pixel pixel);

    // Draws `image` scaled to `frame` (the nearest pixel to each centre, as a browser draws pixelated
    // pictures), blending by its alpha; parts outside are clipped.
    void draw(const Bitmap& image, Rect frame);
    // Fills `frame` with `colour`, blending by its alpha.
    void fill(Rect frame, Pixel colour);

    // PNG bytes; empty when encoding failed.
    std::string encode() const;
    foundation::Result<void> writeReal(const std::string& realPath) const;

  private:
    void blend(int x, int y, Pixel source);
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> rgba_;
};

}  // namespace springboard
