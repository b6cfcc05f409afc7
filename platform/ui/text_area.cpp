/*
 * Builds text areas through the make helper, passing the frame on.
 */
#include "text_area.h"

namespace ui {

std::shared_ptr<TextArea> TextArea::create(Rect frame) {
    return make(frame);
}

}  // namespace ui
