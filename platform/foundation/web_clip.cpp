/*
 * Lists the web clip folders under kDirectory in name order and reads each one's title from its
 * Info.plist. An entry counts only when it is a directory and its name is ".webclip" preceded by
 * at least one character; the identifier is the name without that suffix. A plist that cannot be
 * read, is not a dictionary, or has no string "Title" leaves the title empty.
 */
#include "foundation/web_clip.h"

#include <algorithm>

#include "foundation/files.h"
#include "foundation/plist.h"
#include "foundation/strings.h"

namespace foundation {

std::vector<WebClip> WebClip::webClips() {
    static constexpr std::string_view kSuffix = ".webclip";
    std::vector<std::string> names = files::listForShowing(kDirectory);
    // Directory order differs between file systems; the identifier order is the same everywhere.
    std::sort(names.begin(), names.end());
    std::vector<WebClip> clips;
    for (const auto& name : names) {
        if (name.size() <= kSuffix.size() || !hasSuffix(name, kSuffix)) continue;
        const std::string folder = std::string(kDirectory) + "/" + name;
        if (!files::isDirectory(folder)) continue;
        std::optional<std::string> title;
        auto read = plist::readDictionary(folder + "/Info.plist");
        if (auto* info = read ? read->get<plist::Dict>() : nullptr) {
            auto it = info->find("Title");
            if (it != info->end())
                if (auto* text = it->second.get<std::string>()) title = *text;
        }
        clips.emplace_back(name.substr(0, name.size() - kSuffix.size()), std::move(title));
    }
    return clips;
}

}  // namespace foundation
