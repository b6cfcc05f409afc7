// Records each preference-change announcement as a line "GSSendAppPreferencesChanged APP KEY" in the root's
// command log, where the user and the tests see what SpringBoard would have been told.
#include "graphicsservices.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

#include "../device_root.h"

namespace {

// One log line per call: control characters (a line feed in a key above all) would forge or break lines.
std::string printable(const char* text) {
    if (text == nullptr) return "(null)";
    std::string out(text);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return out;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void GSSendAppPreferencesChanged(const char* applicationId,
                                                                                   const char* key) {
    foundation::files::Fd root = outside::openRoot();
    if (root.get() < 0) return;
    outside::makeParentFolders(root.get(), GRAPHICS_SERVICES_LOG_PATH);
    std::string line =
        "GSSendAppPreferencesChanged " + printable(applicationId) + " " + printable(key) + "\n";
    // Without O_NONBLOCK a FIFO planted at the log's name would hold the caller (the application) until
    // someone read it; only a regular file is written.
    auto fd = foundation::files::openAt(root.get(), GRAPHICS_SERVICES_LOG_PATH,
                                        O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK, 0644);
    struct stat st;
    if (!fd || ::fstat(fd->get(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    // A single append keeps lines from different processes whole.
    ssize_t n;
    do {
        n = ::write(fd->get(), line.data(), line.size());
    } while (n < 0 && errno == EINTR);
}
