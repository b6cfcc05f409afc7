// Where the toggle window's parts go, in points from the top left corner of its background, for one to three
// rows of toggles. The window add-on draws the window from these numbers and the application's theme preview
// shows the same two-row window, so what a user previews is what the window shows.
#pragma once
#include <array>

namespace contract::window {

struct Frame {
    int x = 0, y = 0, w = 0, h = 0;
    constexpr bool operator==(const Frame&) const = default;
};

inline constexpr int kWidth = 320;
inline constexpr int kMaxRows = 3;
inline constexpr int kTogglesPerRow = 4;
inline constexpr int kRowPitch = 81;  // from one row of toggles to the next
inline constexpr int kInfoLines = 4;  // device name, Wi-Fi address, data address, free space

// Each row of toggles makes the background one pitch taller: 380 points with two rows.
constexpr int backgroundHeight(int rows) {
    return 218 + kRowPitch * rows;
}
constexpr Frame background(int rows) {
    return {0, 0, kWidth, backgroundHeight(rows)};
}
constexpr Frame closeButton() {
    return {0, 25, 25, 25};
}
// Slot 0 is the top left toggle; four a row.
constexpr Frame toggle(int slot) {
    return {28 + 68 * (slot % kTogglesPerRow), 43 + kRowPitch * (slot / kTogglesPerRow), 60, 60};
}
// The five buttons under the toggles (Settings, Refresh, Dock, Respring, Power), left to right.
constexpr Frame button(int index, int rows) {
    constexpr std::array<int, 5> x = {27, 86, 146, 206, 263};
    return {x[std::size_t(index)], 51 + kRowPitch * rows, 30, 30};
}
// The slider's frame is the bar the buttons sit on.
constexpr Frame sliderFrame(int rows) {
    return {10, button(0, rows).y - 2, 300, 34};
}
// The device information lines under the buttons; the dock row takes their place.
constexpr Frame infoLine(int line, int rows) {
    constexpr std::array<int, kInfoLines> y = {108, 129, 148, 168};
    return {12, y[std::size_t(line)] + kRowPitch * rows, 300, 16};
}

// The theme preview: the two-row window in a 320 by 412 view, shifted up so that the background's top 25
// points (the title bar) lie above the view.
inline constexpr int kPreviewRows = 2;
inline constexpr Frame kPreviewView = {0, 0, 320, 412};
inline constexpr int kPreviewShift = -25;
constexpr Frame inPreview(Frame frame) {
    return {frame.x, frame.y + kPreviewShift, frame.w, frame.h};
}

}  // namespace contract::window
