/*
 * Creates image views and holds their image. A view made from an image takes the image's pixel
 * size as its frame. The snapshot writes the image's device path as a /file URL under "src", or
 * null when there is no image.
 */
#include "image_view.h"

#include "internal.h"

namespace ui {

std::shared_ptr<ImageView> ImageView::create(Rect frame) {
    return make(frame);
}

std::shared_ptr<ImageView> ImageView::create(std::shared_ptr<const Image> image) {
    Rect frame;
    if (image) frame = {0, 0, double(image->width()), double(image->height())};
    auto view = create(frame);
    view->image_ = std::move(image);
    return view;
}

void ImageView::setImage(std::shared_ptr<const Image> image) {
    image_ = std::move(image);
    setNeedsDisplay();
}

void ImageView::setImageFile(std::string_view devicePath) {
    // A missing or undecodable file clears the image rather than keeping the old one.
    setImage(Image::contentsOfFile(devicePath));
}

void ImageView::describe(nlohmann::json& out) const {
    out["src"] = image_ ? nlohmann::json(detail::fileUrlPath(image_->devicePath())) : nlohmann::json(nullptr);
}

}  // namespace ui
