// The icon hiding library: the hidden display identifiers live in one property list in the device root,
// rewritten whole and atomically on every change, under an advisory lock so two callers never lose an update.
#include "hide.h"

#include <fcntl.h>
#include <plist/plist.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../device_root.h"

#define HIDE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr const char* kKey = "HiddenIcons";

using Identifiers = std::vector<std::string>;

// What the state file holds: nothing yet (a missing file is an empty list), a list, or something unreadable.
// Other keys of the file are kept as they are.
struct State {
    bool readable = false;
    Identifiers hidden;
    std::unique_ptr<void, void (*)(plist_t)> root{nullptr, plist_free};
};

foundation::Result<std::string> readWhole(int root) {
    auto opened = foundation::files::openAt(root, HIDE_LIBRARY_STATE_PATH, O_RDONLY);
    if (!opened) return opened.error();
    std::string bytes;
    char buffer[8192];
    for (;;) {
        ssize_t n = ::read(opened->get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return foundation::Error::fromErrno(errno, HIDE_LIBRARY_STATE_PATH);
        if (n == 0) return bytes;
        bytes.append(buffer, static_cast<size_t>(n));
    }
}

State readState(int rootFolder) {
    State state;
    foundation::Result<std::string> bytes = readWhole(rootFolder);
    if (!bytes) {
        const bool missing = bytes.error().code == foundation::ErrorCode::NotFound;
        state.readable = missing;
        if (missing) state.root.reset(plist_new_dict());
        return state;
    }
    if (bytes->empty() || bytes->size() > UINT32_MAX) return state;
    plist_t root = nullptr;
    plist_from_memory(bytes->data(), static_cast<uint32_t>(bytes->size()), &root);
    if (root == nullptr) return state;
    if (plist_get_node_type(root) == PLIST_DICT) {
        state.readable = true;
        plist_t array = plist_dict_get_item(root, kKey);
        if (array != nullptr && plist_get_node_type(array) == PLIST_ARRAY) {
            for (uint32_t i = 0; i < plist_array_get_size(array); ++i) {
                plist_t item = plist_array_get_item(array, i);
                if (plist_get_node_type(item) != PLIST_STRING) continue;
                char* text = nullptr;
                plist_get_string_val(item, &text);
                if (text != nullptr) state.hidden.emplace_back(text);
                free(text);
            }
        } else if (array != nullptr) {
            state.readable = false;  // someone else's data under our key: leave the file alone
        }
    }
    state.root.reset(root);
    return state;
}

bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Whole file to a temporary in the same folder (made anew, never a file or link found there), synced, then
// renamed over the old one.
bool writeState(int folder, const std::string& name, const State& state) {
    plist_t array = plist_new_array();
    for (const std::string& id : state.hidden) plist_array_append_item(array, plist_new_string(id.c_str()));
    plist_dict_set_item(state.root.get(), kKey, array);
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(state.root.get(), &xml, &length);
    if (xml == nullptr) return false;

    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        unsigned char random[6] = {};
        if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) break;
        temp = name + ".";
        for (unsigned char r : random)
            temp += "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"[r % 62];
        fd = ::openat(folder, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) break;
    }
    bool ok = fd >= 0;
    if (ok) {
        ok = ::fchmod(fd, 0644) == 0 && writeAll(fd, xml, length) && ::fsync(fd) == 0;
        ok = ::close(fd) == 0 && ok;
        ok = ok && ::renameat(folder, temp.c_str(), folder, name.c_str()) == 0;
        if (!ok) ::unlinkat(folder, temp.c_str(), 0);
    }
    plist_to_xml_free(xml);
    return ok;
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
    return writeState(at->folder.get(), at->name, state);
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
