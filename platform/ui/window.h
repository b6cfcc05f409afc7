// The application's window: the root of what the front ends draw. One window is key at a time.
#pragma once
#include <memory>

#include "object.h"
#include "view.h"

namespace ui {

class Window : public View {
    UI_OBJECT(Window)

  public:
    static std::shared_ptr<Window> create(Rect frame = mainScreenBounds());

    // Makes this the key window; the application keeps it alive from then on.
    void makeKeyAndVisible();
    bool isKeyWindow() const;

  protected:
    explicit Window(Rect frame) : View(frame, 'w') {}
};

}  // namespace ui
