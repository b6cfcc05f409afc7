// A decoded PNG image loaded from a device path. Only files that really decode make an image.
#pragma once
#include <memory>
#include <string>
#include <string_view>

namespace ui {

class Image {
  public:
    // nullptr when the file is missing, unreadable or not a valid PNG.
    static std::shared_ptr<const Image> contentsOfFile(std::string_view devicePath);
    // A named image of the application bundle ("Toggles.png" -> "<bundle>/Toggles.png"); nullptr as above.
    static std::shared_ptr<const Image> named(std::string_view name);
    // Decodes PNG bytes; nullptr when they are not a valid PNG. `devicePath` is only recorded.
    static std::shared_ptr<const Image> decode(std::string_view bytes, std::string devicePath = {});

    const std::string& devicePath() const { return path_; }
    int width() const { return width_; }
    int height() const { return height_; }

  private:
    Image(std::string path, int width, int height) : path_(std::move(path)), width_(width), height_(height) {}
    std::string path_;
    int width_;
    int height_;
};

}  // namespace ui
