// The home-screen items the icon screens list (installed applications, web clips and, on old systems, the
// roles of multi-role applications), sorted by display name; the display name and icon file of one item.
// Free functions on the shared device; nothing is kept between calls. Main thread.
#pragma once
#include <compare>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace togglepane {

// Whether "/var/mobile/Library/WebClips/<displayId>.webclip" exists.
bool isWebClip(const std::string& displayId);

// Every listable item, sorted by compareByDisplayName. Each display name is looked up once per build.
std::vector<std::string> buildApplicationList();

// A web clip's title, else the localized application name; none when there is neither.
std::optional<std::string> displayNameForIdentifier(const std::string& displayId);

// The order of buildApplicationList: display names compared without regard to case. An item without a name
// sorts after every named one.
std::weak_ordering compareByDisplayName(const std::string& a, const std::string& b);
std::weak_ordering compareDisplayNames(const std::optional<std::string>& a,
                                       const std::optional<std::string>& b);
// Compares two UTF-8 texts with letters of either case taken as equal (no locale).
std::weak_ordering compareCaseInsensitive(std::string_view a, std::string_view b);

// Device path of the item's icon image (which need not exist).
std::string iconPathForIdentifier(const std::string& displayId);

}  // namespace togglepane
