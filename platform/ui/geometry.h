// Geometry, colours and fonts shared by every view: points on a 320 x 480 screen, RGBA colours.
#pragma once
#include <cstdint>
#include <string>

namespace ui {

struct Point {
    double x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    double w = 0, h = 0;
    bool operator==(const Size&) const = default;
};

struct Rect {
    double x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Rect&) const = default;
    Point origin() const { return {x, y}; }
    Size size() const { return {w, h}; }
};

// The main screen's bounds: 320 x 480 points.
Rect mainScreenBounds();

struct Color {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Color&) const = default;

    static Color rgba(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
        return {r, g, b, a};
    }
    static Color black() { return {0, 0, 0, 255}; }
    static Color white() { return {255, 255, 255, 255}; }
    static Color clear() { return {0, 0, 0, 0}; }
    static Color gray() { return {128, 128, 128, 255}; }
    // "#rrggbbaa", as the snapshot writes it.
    std::string hex() const;
};

struct Font {
    std::string name = "Helvetica";
    double size = 17;
    bool operator==(const Font&) const = default;

    static Font systemFont(double size) { return {"Helvetica", size}; }
    static Font boldSystemFont(double size) { return {"Helvetica-Bold", size}; }
};

enum class TextAlignment { Left, Center, Right };

}  // namespace ui
