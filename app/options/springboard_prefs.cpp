#include "springboard_prefs.h"

#include "foundation/files.h"
#include "foundation/log.h"
#include "foundation/plist_exact.h"

namespace togglepane::springboard {

namespace plist = foundation::plist;

namespace {

// The form the file is in now; XML for a new file, as SpringBoard itself starts one.
plist::Format currentFormat() {
    foundation::Result<std::string> bytes = foundation::files::read(kPreferencesPath);
    return bytes ? plist::formatOf(*bytes) : plist::Format::Xml;
}

}  // namespace

plist::View readPreferences() {
    // Read for showing: a file that cannot be read shows every option off.
    return plist::readDictionary(kPreferencesPath).valueOr({});
}

foundation::Result<void> writePreferences(const plist::Dict& preferences) {
    auto status = plist::writeFileExactly(kPreferencesPath, plist::Value(preferences), currentFormat());
    makeWorldWritable();
    return status;
}

foundation::Result<void> updatePreferences(const std::function<void(plist::Dict&)>& edit) {
    using foundation::ErrorCode;
    auto read = plist::readDictionaryDocument(kPreferencesPath);
    if (!read) {
        makeWorldWritable();
        const foundation::Error& why = read.error();
        foundation::Error unread(why.code == ErrorCode::WrongKind ? ErrorCode::Corrupt : why.code,
                                 why.sysErrno, kPreferencesPath, "not a readable dictionary");
        // A file that is there but cannot be read is a failure the callers do not report; the log says it.
        if (why.code != ErrorCode::NotFound && why.code != ErrorCode::Corrupt &&
            why.code != ErrorCode::WrongKind)
            foundation::log("Cannot update " + unread.message());
        return unread;
    }
    // The file's own tree, copied whole: every key the edit does not touch keeps its value, kind and place.
    plist::Dict preferences = *read->root.get<plist::Dict>();
    edit(preferences);
    auto status =
        plist::writeFileExactly(kPreferencesPath, plist::Value(std::move(preferences)), read->format);
    makeWorldWritable();
    return status;
}

void makeWorldWritable() {
    // SpringBoard runs as mobile and must be able to write its own file back. When the mode cannot be set
    // (no file yet, a read-only root) there is nothing more to do: the write reports for itself.
    foundation::ignore(foundation::files::chmod(kPreferencesPath, 0666));
}

bool boolValue(const char* key) {
    const plist::View found = readPreferences()[key];
    return foundation::springBoardSwitch(found.value());
}

}  // namespace togglepane::springboard
