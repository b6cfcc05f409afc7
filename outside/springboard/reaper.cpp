#include "reaper.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "foundation/log.h"
#include "foundation/runloop.h"

namespace springboard {
namespace {

// The handler only wakes the loop: the reaping itself is not done in signal context.
int wakeUp[2] = {-1, -1};

void onChildEnded(int) {
    const int saved = errno;
    const char byte = 0;
    // A full pipe already holds a wake-up; dropping this one loses nothing.
    [[maybe_unused]] ssize_t written = ::write(wakeUp[1], &byte, 1);
    errno = saved;
}

void reapAll() {
    char drained[64];
    while (::read(wakeUp[0], drained, sizeof drained) > 0) {
    }
    while (::waitpid(-1, nullptr, WNOHANG) > 0) {
    }
}

}  // namespace

void reapEndedChildren() {
    if (wakeUp[0] >= 0) return;
    if (::pipe2(wakeUp, O_CLOEXEC | O_NONBLOCK) != 0) {
        foundation::log("springboard: cannot watch for ended children; they stay until it ends");
        return;
    }
    foundation::RunLoop::main().addSource(wakeUp[0], reapAll);
    struct sigaction action = {};
    action.sa_handler = onChildEnded;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART | SA_NOCLDSTOP;
    ::sigaction(SIGCHLD, &action, nullptr);
    reapAll();  // those that ended before the handler was in place
}

}  // namespace springboard
