#include "widget_render.h"

namespace springboard {

foundation::Result<ShownPicture> renderShown(SpringBoard& board, Surface surface, int scale) {
    const bool window = surface == Surface::Window;
    std::string refused = board.dispatch({{"type", window ? "window" : "widget"}});
    std::optional<WindowLayout> layout = window ? board.windowLayout() : board.widgetLayout();
    if (!layout) {
        if (refused.empty()) refused = board.scene().value("message", std::string());
        return foundation::Error::make(foundation::ErrorCode::InvalidArgument, "",
                                       refused.empty() ? "nothing opens" : refused);
    }
    ShownPicture out;
    out.picture = PagePainter(surface, scale).paint(*layout);
    out.layout = std::move(*layout);
    return out;
}

}  // namespace springboard
