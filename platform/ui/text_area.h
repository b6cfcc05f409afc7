// A read-only block of text (the platform's text view, never editable here).
#pragma once
#include <memory>

#include "object.h"
#include "text_view_base.h"

namespace ui {

class TextArea : public TextViewBase {
    UI_OBJECT(TextArea)

  public:
    static std::shared_ptr<TextArea> create(Rect frame = {});

    std::string_view kind() const override { return "textarea"; }

  protected:
    using TextViewBase::TextViewBase;
};

}  // namespace ui
