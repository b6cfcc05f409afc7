#include "foundation/bundle.h"

#include "foundation/plist.h"

namespace foundation {

namespace {
Bundle& mainSlot() {
    static Bundle bundle{std::string()};
    return bundle;
}
}  // namespace

const Bundle& Bundle::main() {
    return mainSlot();
}

void Bundle::setMain(std::string devicePath) {
    mainSlot() = Bundle(std::move(devicePath));
}

Result<std::string> Bundle::identifier() const {
    const std::string info = path_ + "/Info.plist";
    plist::ReadResult read = plist::readDictionary(info);
    switch (read.state) {
        case plist::ReadState::Ok:
            break;
        case plist::ReadState::Missing:
            return Error::make(ErrorCode::NotFound, info);
        case plist::ReadState::Malformed:
            return Error::make(ErrorCode::Corrupt, info, "not a property list dictionary");
        case plist::ReadState::Unreadable:
            return Error::make(ErrorCode::IO, info, "cannot be read");
    }
    const plist::Dict& dict = *read.value.get<plist::Dict>();
    auto found = dict.find("CFBundleIdentifier");
    if (found == dict.end()) return Error::make(ErrorCode::NotFound, info, "no CFBundleIdentifier");
    const std::string* text = found->second.get<std::string>();
    if (!text || text->empty())
        return Error::make(ErrorCode::Corrupt, info, "CFBundleIdentifier is not a name");
    return *text;
}

}  // namespace foundation
