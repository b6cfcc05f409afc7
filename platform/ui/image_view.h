// A view that shows one image scaled to its frame, or nothing.
#pragma once
#include <memory>
#include <string_view>

#include "image.h"
#include "object.h"
#include "view.h"

namespace ui {

class ImageView : public View {
    UI_OBJECT(ImageView)

  public:
    static std::shared_ptr<ImageView> create(Rect frame = {});
    static std::shared_ptr<ImageView> create(std::shared_ptr<const Image> image);  // frame sized to the image

    const std::shared_ptr<const Image>& image() const { return image_; }
    void setImage(std::shared_ptr<const Image> image);
    // Shortcut for setImage(Image::contentsOfFile(path)); a file that does not decode leaves the view empty.
    void setImageFile(std::string_view devicePath);

    std::string_view kind() const override { return "image"; }
    void describe(nlohmann::json& out) const override;

  protected:
    using View::View;

  private:
    std::shared_ptr<const Image> image_;
};

}  // namespace ui
