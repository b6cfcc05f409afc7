// Home-screen bookmarks: every folder "<identifier>.webclip" under "/var/mobile/Library/WebClips", its title
// taken from the folder's Info.plist ("Title").
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace foundation {

class WebClip {
  public:
    static constexpr const char* kDirectory = "/var/mobile/Library/WebClips";

    // Every web clip on the shared device, by identifier. Reads each clip's Info.plist once.
    static std::vector<WebClip> webClips();

    const std::string& identifier() const { return identifier_; }
    // None when the clip's Info.plist is missing or has no "Title" string.
    const std::optional<std::string>& title() const { return title_; }

    WebClip(std::string identifier, std::optional<std::string> title)
        : identifier_(std::move(identifier)), title_(std::move(title)) {}

  private:
    std::string identifier_;
    std::optional<std::string> title_;
};

}  // namespace foundation
