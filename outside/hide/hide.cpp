// The icon hiding library: the hidden display identifiers live in one property list in the device root,
// rewritten whole and atomically on every change, under an advisory lock so two callers never lose an update.
#include "hide.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "../device_root.h"
#include "foundation/files.h"
#include "foundation/plist.h"

#define HIDE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

namespace files = foundation::files;
namespace plist = foundation::plist;

constexpr const char* kKey = "HiddenIcons";

using Identifiers = std::vector<std::string>;

// What the state file holds: nothing yet (a missing file is an empty list), a list, or something unreadable.
// Other keys of the file are kept as they are.
struct State {
    bool readable = false;
    Identifiers hidden;
    plist::Dict others;
};

// Read and parsed by the platform's layers, with their checks and limits: only a regular file inside the
// root, and a property list no larger or deeper than any this system reads (one nested without end would
// hold the caller for minutes, and the home screen with it).
State readState(int rootFolder) {
    State state;
    foundation::Result<std::string> bytes = files::readAt(rootFolder, HIDE_LIBRARY_STATE_PATH);
    if (!bytes) {
        state.readable = bytes.error().code == foundation::ErrorCode::NotFound;
        return state;
    }
    std::optional<plist::View> file = plist::parse(*bytes);
    if (!file) return state;
    plist::Value root = std::move(*file).take();
    plist::Dict* dict = root.get<plist::Dict>();
    if (dict == nullptr) return state;
    auto list = dict->find(kKey);
    if (list != dict->end()) {
        // Someone else's data under our key: leave the file alone.
        if (!list->second.is<plist::Array>()) return state;
        state.hidden = plist::stringsOf(list->second);
        dict->erase(kKey);
    }
    state.readable = true;
    state.others = std::move(*dict);
    return state;
}

// Whole file, atomically, as every file of the system is written.
bool writeState(int rootFolder, const State& state) {
    plist::Dict dict = state.others;
    plist::Array list(state.hidden.begin(), state.hidden.end());
    dict[kKey] = std::move(list);
    const std::string xml = plist::serialize(dict, plist::Format::Xml);
    return !xml.empty() && files::writeAtomicAt(rootFolder, HIDE_LIBRARY_STATE_PATH, xml, 0644).ok();
}

// Holds an exclusive lock on the state file's folder for the duration of a read-modify-write.
class FolderLock {
  public:
    explicit FolderLock(int folder) : fd_(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (fd_ >= 0) ::flock(fd_, LOCK_EX);
    }
    ~FolderLock() {
        if (fd_ >= 0) ::close(fd_);  // closing releases the lock
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

  private:
    int fd_;
};

bool validIdentifier(const char* id) {
    return id != nullptr && *id != '\0';
}

// Applies `change` to the list and writes it back; YES only when the list changed and was written.
template <class Change>
bool update(const char* displayId, Change change) {
    if (!validIdentifier(displayId)) return false;
    foundation::files::Fd root = outside::openRoot();
    if (root.get() < 0) return false;
    outside::makeParentFolders(root.get(), HIDE_LIBRARY_STATE_PATH);
    auto at = foundation::files::openFolderAt(root.get(), HIDE_LIBRARY_STATE_PATH);
    if (!at) return false;
    FolderLock lock(at->folder.get());
    State state = readState(root.get());
    if (!state.readable) return false;  // never save over a file we could not understand
    if (!change(state.hidden, std::string(displayId))) return false;
    return writeState(root.get(), state);
}

}  // namespace

HIDE_EXPORT bool IsIconHiddenDisplayId(const char* displayId) {
    if (!validIdentifier(displayId)) return false;
    foundation::files::Fd root = outside::openRoot();
    if (root.get() < 0) return false;
    State state = readState(root.get());
    return std::find(state.hidden.begin(), state.hidden.end(), displayId) != state.hidden.end();
}

HIDE_EXPORT bool HideIconViaDisplayId(const char* displayId) {
    return update(displayId, [](Identifiers& hidden, const std::string& id) {
        if (std::find(hidden.begin(), hidden.end(), id) != hidden.end()) return false;
        hidden.push_back(id);
        return true;
    });
}

HIDE_EXPORT bool UnHideIconViaDisplayId(const char* displayId) {
    return update(displayId, [](Identifiers& hidden, const std::string& id) {
        auto first = std::remove(hidden.begin(), hidden.end(), id);
        if (first == hidden.end()) return false;
        hidden.erase(first, hidden.end());
        return true;
    });
}
