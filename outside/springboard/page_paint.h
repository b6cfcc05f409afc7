// The elements of a window or widget layout drawn as the stand-in's page draws them (its style sheet's
// colours, borders, rounded corners and texts), at 1x or 2x: a theme's pictures pixel for pixel, from their
// double-size files ("Close@2x.png") at 2x where the theme has them.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bitmap.h"
#include "layout.h"

namespace springboard {

// Where the page draws an element: in the window, or in the notification centre's widget, whose panel
// has a style of its own.
enum class Surface { Window, Widget };

class PagePainter {
  public:
    // The toggles named in `holdShown` carry the hold indicator, as the page's scene marks them.
    PagePainter(Surface surface, int scale, std::vector<std::string> holdShown = {})
        : surface_(surface), scale_(scale), holdShown_(std::move(holdShown)) {}

    // A picture of `layout`, every element drawn bottom to top.
    Bitmap paint(const WindowLayout& layout);
    void paint(Bitmap& target, const Element& element);

  private:
    const std::optional<Bitmap>& picture(const std::string& devicePath);
    Surface surface_;
    int scale_;
    std::vector<std::string> holdShown_;
    std::map<std::string, std::optional<Bitmap>> loaded_;  // the same picture is often drawn several times
};

// The picture the page shows for `devicePath` at `scale`: at 2x its double-size file when there is one; at
// 1x, when only the double-size file exists, that one halved (as the page's server serves it).
std::optional<Bitmap> loadPicture(const std::string& devicePath, int scale);

}  // namespace springboard
