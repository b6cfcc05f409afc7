// The icon hiding library: the hidden display identifiers live in one property list in the device root,
// rewritten whole and atomically on every change, under an advisory lock so two callers never lose an update.
#include "hide.h"

#include <fcntl.h>
#include <plist/plist.h>
#include <sys/file.h>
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

std::optional<std::string> readWhole(const std::string& path, bool* missing) {
    *missing = false;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *missing = errno == ENOENT;
        return std::nullopt;
    }
    std::string bytes;
    char buffer[8192];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return bytes;
}

State readState(const std::string& path) {
    State state;
    bool missing = false;
    std::optional<std::string> bytes = readWhole(path, &missing);
    if (!bytes) {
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

// Whole file to a temporary in the same folder, synced, then renamed over the old one.
bool writeState(const std::string& path, const State& state) {
    plist_t array = plist_new_array();
    for (const std::string& id : state.hidden) plist_array_append_item(array, plist_new_string(id.c_str()));
    plist_dict_set_item(state.root.get(), kKey, array);
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(state.root.get(), &xml, &length);
    if (xml == nullptr) return false;

    std::string temp = path + ".XXXXXX";
    int fd = ::mkstemp(temp.data());
    bool ok = fd >= 0;
    if (ok) {
        ok = ::fchmod(fd, 0644) == 0 && writeAll(fd, xml, length) && ::fsync(fd) == 0;
        ok = ::close(fd) == 0 && ok;
        ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
        if (!ok) ::unlink(temp.c_str());
    }
    plist_to_xml_free(xml);
    return ok;
}

std::string parentOf(const std::string& path) {
    return path.substr(0, path.find_last_of('/'));
}

// Holds an exclusive lock on the state file's folder for the duration of a read-modify-write.
class FolderLock {
  public:
    explicit FolderLock(const std::string& dir)
        : fd_(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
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
    std::optional<std::string> path = outside::realPath(HIDE_LIBRARY_STATE_PATH);
    if (!path) return false;
    std::string dir = parentOf(*path);
    outside::makeParentFolders(HIDE_LIBRARY_STATE_PATH);
    FolderLock lock(dir);
    State state = readState(*path);
    if (!state.readable) return false;  // never save over a file we could not understand
    if (!change(state.hidden, std::string(displayId))) return false;
    return writeState(*path, state);
}

}  // namespace

HIDE_EXPORT bool IsIconHiddenDisplayId(const char* displayId) {
    if (!validIdentifier(displayId)) return false;
    std::optional<std::string> path = outside::realPath(HIDE_LIBRARY_STATE_PATH);
    if (!path) return false;
    State state = readState(*path);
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
