// What the home screen of the device root shows when the status bar is tapped (the window) or pulled (the
// notification-centre widget), drawn without a browser as the page draws it: the configured theme with the
// home screen's fallbacks, the toggles' states, the info row, every option.
#pragma once
#include <string>

#include "bitmap.h"
#include "foundation/result.h"
#include "layout.h"
#include "page_paint.h"
#include "springboard.h"

namespace springboard {

struct ShownPicture {
    Bitmap picture;
    WindowLayout layout;
};

// `board` as the user left it (rotated or not) opens `surface` and draws it at `scale`. Fails with the
// home screen's own message when nothing opens ("Disable Window", no notification centre before iOS 5).
foundation::Result<ShownPicture> renderShown(SpringBoard& board, Surface surface, int scale);

}  // namespace springboard
