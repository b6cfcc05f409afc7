#include "state_watch.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <string>

#include "foundation/runloop.h"
#include "foundation/standins.h"

namespace springboard {
namespace {

// Where the stand-in commands leave the states the daemon's toggles show; the last two are made by the
// first command that needs them, so their parents are watched for their creation too.
constexpr const char* kFolders[] = {"/tmp", "/var/run", foundation::standins::kInterfacesFolder};
constexpr uint32_t kChanges =
    IN_CREATE | IN_DELETE | IN_MOVED_TO | IN_MOVED_FROM | IN_CLOSE_WRITE | IN_ONLYDIR;

}  // namespace

StateWatch::StateWatch(std::function<void()> changed)
    : inotify_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), changed_(std::move(changed)) {
    if (inotify_.get() < 0) return;  // the poll alone shows the daemon's answers then
    watchFolders();
    source_ = foundation::RunLoop::main().addSource(inotify_.get(), [this] { drain(); });
}

StateWatch::~StateWatch() {
    if (source_ != 0) foundation::RunLoop::main().removeSource(source_);
}

// Each folder is found inside the root without following a link, and watched through the descriptor that
// holds it (the descriptor's own entry in /proc names exactly that folder); a folder watched already keeps
// its watch.
void StateWatch::watchFolders() {
    for (const char* folder : kFolders) {
        auto fd = foundation::files::openInRoot(folder, O_PATH | O_DIRECTORY | O_NOFOLLOW);
        if (!fd) continue;
        const std::string held = "/proc/self/fd/" + std::to_string(fd->get());
        (void)::inotify_add_watch(inotify_.get(), held.c_str(), kChanges);  // not there yet: at its creation
    }
}

void StateWatch::drain() {
    alignas(inotify_event) char buffer[4096];
    while (::read(inotify_.get(), buffer, sizeof buffer) > 0) {
    }
    watchFolders();
    changed_();
}

}  // namespace springboard
