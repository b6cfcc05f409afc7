/*
 * Writes log lines to syslog, to stderr when verbose, and to a test capture function, all set
 * through one process-wide state behind a single mutex. Syslog is opened lazily at the first line
 * and reopened under a new name after setLogProgramName. The capture function is copied under the
 * lock and called after it is released. The setters only change the state that later lines read.
 */
#include "foundation/log.h"

#include <errno.h>
#include <syslog.h>
#include <unistd.h>

#include <mutex>

namespace foundation {
namespace {

struct LogState {
    std::mutex mutex;
    // The default name is the short name the process was started under.
    std::string programName = program_invocation_short_name;
    std::string prefix;
    bool verbose = false;
    bool toSyslog = true;
    bool syslogOpen = false;
    std::function<void(const std::string&)> capture;
};

LogState& state() {
    static LogState* s = new LogState;  // outlives every static destructor that may still log
    return *s;
}

void writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t n = ::write(fd, text.data(), text.size());
        // An interrupted write is retried; partial writes continue from where they stopped.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // stderr closed or full: logging never fails the caller
        text.remove_prefix(static_cast<size_t>(n));
    }
}

}  // namespace

void log(std::string_view text) {
    std::string line(text);
    // "hi" becomes "hi\n"; syslog is given the line without that last character.
    if (line.empty() || line.back() != '\n') line.push_back('\n');

    LogState& s = state();
    std::function<void(const std::string&)> capture;
    {
        std::lock_guard lock(s.mutex);
        if (s.toSyslog) {
            // Also reached again after setLogProgramName has closed syslog, so the new name takes
            // effect.
            if (!s.syslogOpen) {
                // openlog keeps the pointer, so it points at the string held in the state
                ::openlog(s.programName.c_str(), LOG_PID, LOG_USER);
                s.syslogOpen = true;
            }
            ::syslog(LOG_NOTICE, "%.*s", static_cast<int>(line.size() - 1), line.data());
        }
        if (s.verbose) writeAll(STDERR_FILENO, line);
        // Copied, so the function can be replaced or cleared while it runs.
        capture = s.capture;
    }
    // Outside the lock: a capture function may log in turn.
    if (capture) capture(std::string(text));
}

void setLogProgramName(std::string name) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    // Closed before the name is replaced, because openlog keeps a pointer into the old string.
    if (s.syslogOpen) {
        ::closelog();
        s.syslogOpen = false;
    }
    s.programName = std::move(name);
}

void setLogPrefix(std::string prefix) {
    std::lock_guard lock(state().mutex);
    state().prefix = std::move(prefix);
}

void logWithPrefix(std::string_view text) {
    std::string line;
    {
        std::lock_guard lock(state().mutex);
        // The prefix is copied and the lock released first: log() takes the same mutex, which is
        // not recursive.
        line = state().prefix;
    }
    log(line.append(text));
}

void setLogVerbose(bool verbose) {
    std::lock_guard lock(state().mutex);
    state().verbose = verbose;
}

bool logIsVerbose() {
    std::lock_guard lock(state().mutex);
    return state().verbose;
}

void setLogToSyslog(bool enabled) {
    std::lock_guard lock(state().mutex);
    state().toSyslog = enabled;
}

void setLogCapture(std::function<void(const std::string&)> capture) {
    std::lock_guard lock(state().mutex);
    state().capture = std::move(capture);
}

}  // namespace foundation
