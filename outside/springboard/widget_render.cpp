#include "widget_render.h"

namespace springboard {

foundation::Result<ShownPicture> renderShown(SpringBoard& board, Surface surface, int scale) {
    const bool window = surface == Surface::Window;
    if (foundation::Result<void> opened = board.dispatch({{"type", window ? "window" : "widget"}}); !opened)
        return opened.error();
    std::optional<WindowLayout> layout = window ? board.windowLayout() : board.widgetLayout();
    if (!layout) {
        const std::string message = board.scene().value("message", std::string());
        return foundation::Error::make(foundation::ErrorCode::InvalidArgument, "",
                                       message.empty() ? "nothing opens" : message);
    }
    ShownPicture out;
    out.picture = PagePainter(surface, scale).paint(*layout);
    out.layout = std::move(*layout);
    return out;
}

}  // namespace springboard
