#include "icons/application_list.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <utility>

#include "foundation/bundle.h"
#include "foundation/device.h"
#include "foundation/files.h"
#include "foundation/plist.h"
#include "foundation/springboard_services.h"
#include "foundation/web_clip.h"

namespace togglepane {
namespace {

// Items the home screen never shows to the user, or only during setup and servicing.
constexpr std::array<const char*, 10> kLeftOut = {
    "com.apple.webapp",           "com.apple.fieldtest",    "com.apple.DemoApp", "com.apple.AdSheet",
    "com.apple.iosdiagnostics",   "com.apple.AdSheetPhone", "com.apple.TrustMe", "com.apple.WebSheet",
    "com.apple.iphoneos.iPodOut", "com.apple.purplebuddy",
};

// Before 5.0 the roles of the photos and music applications have icons of their own at fixed places.
constexpr std::array<std::pair<const char*, const char*>, 5> kRoleIcons = {{
    {"com.apple.mobileslideshow-Camera", "/Applications/MobileSlideShow.app/icon-Camera.png"},
    {"com.apple.mobileslideshow-Photos", "/Applications/MobileSlideShow.app/icon-Photos.png"},
    {"com.apple.mobileipod-MediaPlayer", "/Applications/MobileMusicPlayer.app/icon-MediaPlayer.png"},
    {"com.apple.mobileipod-AudioPlayer", "/Applications/MobileMusicPlayer.app/icon-AudioPlayer.png"},
    {"com.apple.mobileipod-VideoPlayer", "/Applications/MobileMusicPlayer.app/icon-VideoPlayer.png"},
}};

// Icon names looked for next to the executable, in pairs; a pair matches when either file exists, and
// the first name of the pair is the answer.
constexpr std::array<std::pair<const char*, const char*>, 3> kIconNamePairs = {{
    {"icon.png", "icon@2x.png"},
    {"Icon.png", "Icon@2x.png"},
    {"icon~iphone.png", "icon@2x~iphone.png"},
}};

std::string webClipFolder(const std::string& displayId) {
    return std::string(foundation::WebClip::kDirectory) + "/" + displayId + ".webclip";
}

std::string blankIcon() {
    return foundation::Bundle::main().path() + "/blank.png";
}

void removeAll(std::vector<std::string>& list, const std::string& displayId) {
    list.erase(std::remove(list.begin(), list.end(), displayId), list.end());
}

// Before 4.1 the photos application and (by model) the music application show one icon per role.
void addRoles(std::vector<std::string>& list, const std::string& model) {
    removeAll(list, "com.apple.mobileslideshow");
    list.push_back("com.apple.mobileslideshow-Photos");
    if (model == "iPhone") {
        list.push_back("com.apple.mobileslideshow-Camera");
        list.push_back("com.apple.mobileipod-MediaPlayer");
    } else if (model == "iPod") {
        list.push_back("com.apple.mobileipod-AudioPlayer");
        list.push_back("com.apple.mobileipod-VideoPlayer");
    } else if (model == "iPad") {
        list.push_back("com.apple.mobileipod-MediaPlayer");
        list.push_back("com.apple.mobileipod-VideoPlayer");
    }
}

// --- case folding -------------------------------------------------------------------------------------

// Simple one-to-one case folding of the scripts home-screen names are written in (Latin, Greek, Cyrillic).
char32_t foldCase(char32_t c) {
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    if (c >= 0x100 && c <= 0x17F) {
        if (c == 0x178) return 0xFF;
        if (c == 0x17F) return 's';
        if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149) return c;
        bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if (oddUpper) return (c % 2 == 1) ? c + 1 : c;
        return (c % 2 == 0) ? c + 1 : c;
    }
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 32;
    if (c == 0x3C2) return 0x3C3;  // final sigma
    if (c == 0x386) return 0x3AC;
    if (c >= 0x388 && c <= 0x38A) return c + 37;
    if (c == 0x38C) return 0x3CC;
    if (c == 0x38E || c == 0x38F) return c + 63;
    if (c >= 0x410 && c <= 0x42F) return c + 32;
    if (c >= 0x400 && c <= 0x40F) return c + 80;
    return c;
}

// Decodes one UTF-8 sequence at `i`; a byte that starts no valid sequence stands for itself, mapped where no
// text character lies, so malformed names still order consistently.
char32_t nextCodePoint(std::string_view text, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i);
    int length = lead < 0x80           ? 1
                 : (lead >> 5) == 0x6  ? 2
                 : (lead >> 4) == 0xE  ? 3
                 : (lead >> 3) == 0x1E ? 4
                                       : 0;
    if (length == 1) return text[i++];
    if (length == 0 || i + length > text.size()) return 0xDC00 + byte(i++);
    char32_t c = lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0xDC00 + byte(i++);
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    i += length;
    return c;
}

// The text as the platform compares it: folded, in UTF-16 code units.
std::u16string foldedKey(std::string_view text) {
    std::u16string key;
    key.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        char32_t c = foldCase(nextCodePoint(text, i));
        if (c >= 0x10000) {
            c -= 0x10000;
            key.push_back(char16_t(0xD800 + (c >> 10)));
            key.push_back(char16_t(0xDC00 + (c & 0x3FF)));
        } else {
            key.push_back(char16_t(c));
        }
    }
    return key;
}

// A display name prepared for sorting; no name orders after every name.
struct SortKey {
    bool named = false;
    std::u16string folded;
};

SortKey sortKeyOf(const std::optional<std::string>& name) {
    if (!name) return {};
    return {true, foldedKey(*name)};
}

std::weak_ordering compareKeys(const SortKey& a, const SortKey& b) {
    if (a.named != b.named) return a.named ? std::weak_ordering::less : std::weak_ordering::greater;
    int c = a.folded.compare(b.folded);
    return c < 0   ? std::weak_ordering::less
           : c > 0 ? std::weak_ordering::greater
                   : std::weak_ordering::equivalent;
}

// The name displayNameForIdentifier gives, from one reading of the cache and the web clips.
std::optional<std::string> nameFrom(
    const foundation::InstalledApplications& apps,
    const std::unordered_map<std::string, std::optional<std::string>>& clipTitles,
    const std::string& displayId) {
    if (isWebClip(displayId)) {
        auto it = clipTitles.find(displayId);
        return it == clipTitles.end() ? std::nullopt : it->second;
    }
    return apps.localizedName(displayId);
}

}  // namespace

bool isWebClip(const std::string& displayId) {
    return foundation::files::exists(webClipFolder(displayId));
}

std::vector<std::string> buildApplicationList() {
    const auto apps = foundation::InstalledApplications::load();
    const auto clips = foundation::WebClip::webClips();

    std::vector<std::string> list = apps.systemIdentifiers();
    for (auto& id : apps.userIdentifiers()) list.push_back(std::move(id));
    for (const auto& clip : clips) list.push_back(clip.identifier());
    for (const char* id : kLeftOut) removeAll(list, id);
    const auto& device = foundation::Device::shared();
    if (device.systemVersionNumber() < 4.1) addRoles(list, device.model());

    // Two names per comparison would read a bundle's Info.plist (or every web clip) each time: look each
    // name up once, then sort on the prepared keys. The order is the one compareByDisplayName gives.
    std::unordered_map<std::string, std::optional<std::string>> clipTitles;
    for (const auto& clip : clips) clipTitles[clip.identifier()] = clip.title();  // the last one wins
    std::unordered_map<std::string, SortKey> keys;
    for (const auto& id : list)
        if (!keys.count(id)) keys.emplace(id, sortKeyOf(nameFrom(apps, clipTitles, id)));

    std::vector<std::pair<const SortKey*, std::string>> entries;
    entries.reserve(list.size());
    for (auto& id : list) entries.emplace_back(&keys.at(id), std::move(id));
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return compareKeys(*a.first, *b.first) < 0; });
    std::vector<std::string> sorted;
    sorted.reserve(entries.size());
    for (auto& entry : entries) sorted.push_back(std::move(entry.second));
    return sorted;
}

std::optional<std::string> displayNameForIdentifier(const std::string& displayId) {
    if (isWebClip(displayId)) {
        std::optional<std::string> title;
        for (const auto& clip : foundation::WebClip::webClips())
            if (clip.identifier() == displayId) title = clip.title();
        return title;
    }
    return foundation::SBSCopyLocalizedApplicationNameForDisplayIdentifier(displayId);
}

std::weak_ordering compareCaseInsensitive(std::string_view a, std::string_view b) {
    return compareKeys({true, foldedKey(a)}, {true, foldedKey(b)});
}

std::weak_ordering compareDisplayNames(const std::optional<std::string>& a,
                                       const std::optional<std::string>& b) {
    return compareKeys(sortKeyOf(a), sortKeyOf(b));
}

std::weak_ordering compareByDisplayName(const std::string& a, const std::string& b) {
    return compareDisplayNames(displayNameForIdentifier(a), displayNameForIdentifier(b));
}

std::string iconPathForIdentifier(const std::string& displayId) {
    namespace files = foundation::files;
    if (isWebClip(displayId)) {
        std::string icon = webClipFolder(displayId) + "/icon.png";
        return files::exists(icon) ? icon : blankIcon();
    }
    if (foundation::Device::shared().systemVersionNumber() < 5.0) {
        for (const auto& [role, path] : kRoleIcons)
            if (displayId == role) return path;
    }
    auto executable = foundation::SBSCopyExecutablePathForDisplayIdentifier(displayId);
    if (!executable) return blankIcon();
    const std::string dir = executable->substr(0, executable->rfind('/'));
    for (const auto& [first, second] : kIconNamePairs) {
        if (files::exists(dir + "/" + first) || files::exists(dir + "/" + second)) return dir + "/" + first;
    }
    auto read = foundation::plist::readDictionary(dir + "/Info.plist");
    const auto* info = read ? read->get<foundation::plist::Dict>() : nullptr;
    auto it = info ? info->find("CFBundleIconFile") : foundation::plist::Dict::const_iterator{};
    const std::string* iconFile = info && it != info->end() ? it->second.get<std::string>() : nullptr;
    if (!iconFile) return dir + "/icon.png";
    std::string name = *iconFile;
    const auto slash = name.rfind('/');
    const auto dot = name.rfind('.');
    const bool hasPngExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash) &&
                                 name.compare(dot + 1, std::string::npos, "png") == 0;
    if (!hasPngExtension) name += ".png";
    const std::string path = dir + "/" + name;
    return files::exists(path) ? path : blankIcon();
}

}  // namespace togglepane
