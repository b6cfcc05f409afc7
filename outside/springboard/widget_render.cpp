/*
 * Opens the window or the widget by dispatching an event of that type to the board, takes the
 * layout the board then offers and paints it with PagePainter. The result holds both the bitmap
 * and the layout. When no layout comes back, the scene's message, or a default text when that is
 * empty, becomes an InvalidArgument error.
 */
#include "widget_render.h"

#include "toggle_actions.h"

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
    const HomeState& state = board.state();
    // The window's option ("Shows Hold Icons") holds for the widget too, as on the page.
    out.picture = PagePainter(surface, scale,
                              holdIndicated(window ? state.window.toggles : state.widget.toggles,
                                            state.window.holdIndicators))
                      .paint(*layout);
    // The layout is moved out only after paint has used it.
    out.layout = std::move(*layout);
    return out;
}

}  // namespace springboard
