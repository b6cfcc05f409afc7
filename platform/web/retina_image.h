// A picture asked for by its plain name ("icon.png") where a bundle holds only its double-size form
// ("icon@2x.png"): the platform draws the double-size one on a Retina screen, so the page is given that one,
// scaled down to the plain form's size, instead of nothing.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "file_access.h"

namespace web {

// "/a/icon@2x.png" for "/a/icon.png", "/a/icon@2x~iphone.png" for "/a/icon~iphone.png"; none for a name that
// is not a plain PNG name.
std::optional<std::string> doubleSizeName(std::string_view devicePath);

// Half of each side of a PNG picture, each pixel the average of the four it stands for; none when the
// bytes are no PNG that decodes.
std::optional<std::string> halvedPng(std::string_view png);

// What `files` answers for `devicePath`; when that is "not found", its double-size form halved, if there is
// one.
FileReply readWithDoubleSizeFallback(const FileAccess& files, std::string_view devicePath);

}  // namespace web
