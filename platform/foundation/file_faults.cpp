#include "foundation/file_faults.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>

namespace foundation::files::faults {

namespace {

// The flag spares every call the lock while no test is looking; the hook itself is taken under the lock, so
// one removed meanwhile is kept alive by the call that holds it.
std::atomic<bool> installed{false};
std::mutex hookLock;
std::shared_ptr<Hook>& current() {
    static std::shared_ptr<Hook>* hook = new std::shared_ptr<Hook>;  // outlives calls made at exit
    return *hook;
}

// The errno the hook chose for `call`, 0 when it lets it through or none is installed.
int decided(const Call& call) {
    if (!installed.load(std::memory_order_relaxed)) return 0;
    std::shared_ptr<Hook> hook;
    {
        std::lock_guard<std::mutex> lock(hookLock);
        hook = current();
    }
    return hook ? hook->decide(call) : 0;
}

int failWith(int err) {
    errno = err;
    return -1;
}

}  // namespace

Installed::Installed(std::shared_ptr<Hook> hook) {
    std::lock_guard<std::mutex> lock(hookLock);
    current() = std::move(hook);
    installed.store(true);
}

Installed::~Installed() {
    std::lock_guard<std::mutex> lock(hookLock);
    current().reset();
    installed.store(false);
}

namespace checked {

int openat(int folder, const char* name, int flags, mode_t mode) {
    if (int err = decided({Operation::Open, name, {}, flags})) return failWith(err);
    return ::openat(folder, name, flags, mode);
}

int beforeOpen(std::string_view devicePath, int flags) {
    return decided({Operation::Open, devicePath, {}, flags});
}

ssize_t write(int fd, std::string_view name, const void* bytes, size_t size) {
    if (int err = decided({Operation::Write, name, {}, 0})) return failWith(err);
    return ::write(fd, bytes, size);
}

int fsync(int fd, std::string_view name) {
    if (int err = decided({Operation::Sync, name, {}, 0})) return failWith(err);
    return ::fsync(fd);
}

int renameat(int fromFolder, const char* from, int toFolder, const char* to) {
    if (int err = decided({Operation::Rename, from, to, 0})) return failWith(err);
    return ::renameat(fromFolder, from, toFolder, to);
}

}  // namespace checked

}  // namespace foundation::files::faults
