/*
 * Holds one process-wide main bundle in a function-local static that starts with an empty path
 * until setMain replaces it. It also reads a bundle's identifier from its Info.plist, turning each
 * read failure into an error that names the file.
 */
#include "foundation/bundle.h"

#include "foundation/plist.h"

namespace foundation {

namespace {
Bundle& mainSlot() {
    // Made on first use with an empty path, which is how callers tell that no bundle has been
    // named yet.
    static Bundle bundle{std::string()};
    return bundle;
}
}  // namespace

const Bundle& Bundle::main() {
    return mainSlot();
}

void Bundle::setMain(std::string devicePath) {
    // Assigns into the same static object, so references that main() returned earlier now see the
    // new path.
    mainSlot() = Bundle(std::move(devicePath));
}

Result<std::string> Bundle::identifier() const {
    const std::string info = path_ + "/Info.plist";
    Result<plist::View> read = plist::readDictionary(info);
    if (!read) {
        const Error& why = read.error();
        // A missing file stays NotFound and keeps its errno. A file that is not a dictionary
        // becomes Corrupt. Any other failure keeps its own code.
        switch (why.code) {
            case ErrorCode::NotFound:
                return Error(ErrorCode::NotFound, why.sysErrno, info);
            case ErrorCode::Corrupt:
            case ErrorCode::WrongKind:
                return Error::make(ErrorCode::Corrupt, info, "not a property list dictionary");
            default:
                return Error(why.code, why.sysErrno, info, "cannot be read");
        }
    }
    const plist::Dict& dict = *read->get<plist::Dict>();
    auto found = dict.find("CFBundleIdentifier");
    if (found == dict.end()) return Error::make(ErrorCode::NotFound, info, "no CFBundleIdentifier");
    const std::string* text = found->second.get<std::string>();
    // An empty identifier counts as Corrupt, not NotFound, because the key is there but names
    // nothing.
    if (!text || text->empty())
        return Error::make(ErrorCode::Corrupt, info, "CFBundleIdentifier is not a name");
    return *text;
}

}  // namespace foundation
