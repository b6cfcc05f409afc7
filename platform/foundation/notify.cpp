// Named notifications without a daemon.
//
// A process with observers binds one Unix datagram socket in the abstract namespace (no file, so a deep root
// path never hits the socket path limit) and announces itself with a registration file under the root,
// "/var/run/notify/<pid>-<n>": the socket name on the first line, then one observed name a line. The file is
// rewritten whole whenever the set of names changes. notifyPost reads the folder and sends the name to every
// socket that observes it; registrations of processes that are gone are removed on the way. The socket name
// carries a hash of the root's real path, so two roots never share a socket even if they share a pid.
#include "foundation/notify.h"

#include <errno.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <vector>

#include "foundation/device.h"
#include "foundation/files.h"
#include "foundation/log.h"
#include "foundation/root_path.h"

namespace foundation {
namespace {

constexpr const char* kRegistryDir = "/var/run/notify";
constexpr size_t kMaxNameLength = 1024;
// A post waits this long for a busy observer to make room before giving up on it.
constexpr int kSendTimeoutMs = 3000;

bool validName(std::string_view name) {
    return !name.empty() && name.size() <= kMaxNameLength && name.find('\n') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

std::uint64_t rootHash(const std::string& root) {
    std::string path = root.empty() ? "/" : root;
    if (char* resolved = ::realpath(path.c_str(), nullptr)) {
        path = resolved;
        ::free(resolved);
    }
    std::uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (unsigned char c : path) h = (h ^ c) * 1099511628211ull;
    return h;
}

// Abstract socket address: a leading NUL, then the name (not NUL-terminated).
socklen_t abstractAddress(const std::string& name, sockaddr_un* addr) {
    std::memset(addr, 0, sizeof *addr);
    addr->sun_family = AF_UNIX;
    size_t len = std::min(name.size(), sizeof addr->sun_path - 1);
    std::memcpy(addr->sun_path + 1, name.data(), len);
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + len);
}

struct Registration {
    std::string file;  // entry name in the registry folder
    pid_t pid = 0;
    std::string socketName;
    std::set<std::string> names;
};

std::optional<Registration> readRegistration(const std::string& entry) {
    Registration r;
    r.file = entry;
    size_t dash = entry.find('-');
    if (dash == std::string::npos || dash == 0) return std::nullopt;
    for (size_t i = 0; i < dash; ++i)
        if (entry[i] < '0' || entry[i] > '9') return std::nullopt;
    r.pid = static_cast<pid_t>(std::atol(entry.substr(0, dash).c_str()));
    auto text = files::read(std::string(kRegistryDir) + "/" + entry);
    if (!text) return std::nullopt;
    std::istringstream in(*text);
    if (!std::getline(in, r.socketName) || r.socketName.empty()) return std::nullopt;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) r.names.insert(line);
    return r;
}

// Removes a registration whose owner is gone, unless it was rewritten meanwhile for another socket.
void removeStale(const Registration& r) {
    auto again = readRegistration(r.file);
    if (again && again->socketName != r.socketName) return;
    ignore(files::remove(std::string(kRegistryDir) + "/" + r.file));  // gone already is as good
}

// Everything a process's centre holds; the public class is a thin face over it.
struct CenterState {
    using Id = NotificationCenter::Id;
    struct Observer {
        std::string name;
        std::shared_ptr<std::function<void(const std::string&)>> callback;
    };

    std::mutex mutex;
    std::map<Id, Observer> observers;
    Id nextId = 1;
    int fd = -1;
    RunLoop::Id sourceId = 0;
    std::string socketName;
    std::string registrationReal;  // real path of our registration file, for removal at exit
    std::string registrationDevice;
    std::string boundRoot;
    std::string writtenNames;  // what the file says now, to skip needless rewrites
    unsigned counter = 0;

    std::set<std::string> observedNames() {
        std::set<std::string> names;
        for (auto& [id, o] : observers) names.insert(o.name);
        return names;
    }

    // Callers hold the mutex.
    void closeSocket() {
        // A file left behind names a closed socket: the first poster that cannot reach it removes it.
        if (!registrationDevice.empty()) ignore(files::remove(registrationDevice));
        if (sourceId) RunLoop::main().removeSource(sourceId);
        if (fd >= 0) ::close(fd);
        fd = -1;
        sourceId = 0;
        socketName.clear();
        registrationReal.clear();
        registrationDevice.clear();
        writtenNames.clear();
    }

    bool openSocket(const std::string& root) {
        fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0) return false;
        int bufferSize = 1 << 20;  // more room means posters wait less often
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bufferSize, sizeof bufferSize);
        std::random_device random;
        unsigned n = ++counter;
        char name[96];
        std::snprintf(name, sizeof name, "togglepane-notify-%016llx-%d-%u-%08x",
                      static_cast<unsigned long long>(rootHash(root)), static_cast<int>(::getpid()), n,
                      static_cast<unsigned>(random()));
        sockaddr_un addr;
        socklen_t len = abstractAddress(name, &addr);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0) {
            ::close(fd);
            fd = -1;
            return false;
        }
        socketName = name;
        boundRoot = root;
        registrationDevice =
            std::string(kRegistryDir) + "/" + std::to_string(::getpid()) + "-" + std::to_string(n);
        // Where the file is, links resolved inside the root: the removal at exit goes by this text.
        Result<files::ResolvedPath> resolved = files::resolveInRoot(registrationDevice, false);
        registrationReal = resolved ? realPath(resolved->devicePath) : std::string();
        int socketFd = fd;
        sourceId = RunLoop::main().addSource(socketFd, [this, socketFd] { receive(socketFd); });
        return true;
    }

    // Brings the socket and the registration file in line with the observers. Callers hold the mutex.
    void sync() {
        std::set<std::string> names = observedNames();
        const Device& device = Device::shared();
        if (names.empty() || !device.isConfigured()) {
            closeSocket();
            return;
        }
        if (fd >= 0 && boundRoot != device.root()) closeSocket();  // the program moved to another root
        if (fd < 0 && !openSocket(device.root())) {
            log("notify: cannot open the notification socket: " + std::string(std::strerror(errno)));
            return;
        }
        std::string text = socketName + "\n";
        for (auto& n : names) text += n + "\n";
        if (text == writtenNames) return;
        ignore(files::mkdirs(kRegistryDir));  // a folder that cannot be made fails the write below, logged
        Result<void> written = files::writeAtomic(registrationDevice, text, 0644);
        if (!written) {
            log("notify: cannot register observers: " + written.error().message());
            return;
        }
        writtenNames = text;
    }

    void receive(int socketFd) {
        char buffer[kMaxNameLength + 1];
        for (;;) {
            ssize_t n = ::recv(socketFd, buffer, sizeof buffer, 0);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;
            std::string name(buffer, static_cast<size_t>(n));
            if (validName(name)) deliver(name);
        }
    }

    // Calls every observer of `name`, one after the other; an observer removed by an earlier callback is
    // skipped.
    void deliver(const std::string& name) {
        std::vector<Id> ids;
        {
            std::lock_guard lock(mutex);
            for (auto& [id, o] : observers)
                if (o.name == name) ids.push_back(id);
        }
        for (Id id : ids) {
            std::shared_ptr<std::function<void(const std::string&)>> callback;
            {
                std::lock_guard lock(mutex);
                auto it = observers.find(id);
                if (it == observers.end()) continue;
                callback = it->second.callback;
            }
            (*callback)(name);
        }
    }

    bool ownsSocket(const std::string& name) {
        std::lock_guard lock(mutex);
        return fd >= 0 && name == socketName;
    }
};

// Sends `name` to one observing socket. Returns false when nobody is bound there any more.
bool sendTo(int sender, const std::string& socketName, std::string_view name) {
    sockaddr_un addr;
    socklen_t len = abstractAddress(socketName, &addr);
    for (;;) {
        // A blocking send: when the observer's queue is full it waits for room instead of dropping the name.
        if (::sendto(sender, name.data(), name.size(), MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&addr),
                     len) >= 0)
            return true;
        if (errno == EINTR) continue;
        if (errno == ECONNREFUSED || errno == ENOENT) return false;
        log("notify: could not deliver " + std::string(name) + ": " + std::strerror(errno));
        return true;  // the observer is there but busy; its registration stays
    }
}

}  // namespace

struct NotificationCenter::Impl : CenterState {};

// The process's own centre, as the poster and the exit handler reach it.
struct OwnCenter {
    static CenterState& state() { return *NotificationCenter::darwin().impl_; }

    static void removeRegistrationAtExit() {
        // The centre is never destroyed; its file goes at exit so that posters need not find it stale.
        const std::string& registration = state().registrationReal;
        if (!registration.empty()) ::unlink(registration.c_str());
    }
};

Result<void> notifyPost(std::string_view name) {
    if (!validName(name))
        return Error::make(ErrorCode::InvalidArgument, "", "invalid notification name").during("notify");
    if (!Device::shared().isConfigured()) return Error::make(ErrorCode::NoRoot, "").during("notify");
    std::string text(name);
    int sender = -1;
    for (const std::string& entry : files::listForShowing(kRegistryDir)) {
        if (entry.empty()) continue;
        if (entry[0] == '.') {
            // A registration being rewritten; left behind only when its writer died before the rename.
            pid_t writer = static_cast<pid_t>(std::atol(entry.c_str() + 1));
            // Another poster may have removed it first.
            if (writer > 0 && ::kill(writer, 0) != 0 && errno == ESRCH)
                ignore(files::remove(std::string(kRegistryDir) + "/" + entry));
            continue;
        }
        auto r = readRegistration(entry);
        if (!r) continue;
        if (r->pid != ::getpid() && ::kill(r->pid, 0) != 0 && errno == ESRCH) {
            removeStale(*r);
            continue;
        }
        if (!r->names.count(text)) continue;
        if (r->pid == ::getpid() && OwnCenter::state().ownsSocket(r->socketName)) {
            // Our own observers: straight onto the run loop, so a post from the main thread never waits for
            // a queue that only the main thread could drain.
            RunLoop::main().post([text] { OwnCenter::state().deliver(text); });
            continue;
        }
        if (sender < 0) {
            sender = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
            if (sender < 0) return Error::fromErrno(errno, "").during("notify: socket");
            timeval timeout{kSendTimeoutMs / 1000, (kSendTimeoutMs % 1000) * 1000};
            ::setsockopt(sender, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
        }
        if (!sendTo(sender, r->socketName, text)) removeStale(*r);
    }
    if (sender >= 0) ::close(sender);
    return Result<void>::success();
}

NotificationCenter& NotificationCenter::darwin() {
    static NotificationCenter* center = [] {
        auto* c =
            new NotificationCenter;  // never destroyed: callbacks may still arrive while the process ends
        std::atexit(OwnCenter::removeRegistrationAtExit);
        return c;
    }();
    return *center;
}

NotificationCenter::NotificationCenter() : impl_(std::make_unique<Impl>()) {}

NotificationCenter::~NotificationCenter() {
    std::lock_guard lock(impl_->mutex);
    impl_->observers.clear();
    impl_->closeSocket();
}

NotificationCenter::Id NotificationCenter::addObserver(std::string_view name,
                                                       std::function<void(const std::string&)> callback) {
    if (!validName(name) || !callback) {
        log("notify: not observing an invalid notification name");
        return 0;
    }
    std::lock_guard lock(impl_->mutex);
    Id id = impl_->nextId++;
    impl_->observers[id] = {std::string(name),
                            std::make_shared<std::function<void(const std::string&)>>(std::move(callback))};
    impl_->sync();
    return id;
}

void NotificationCenter::removeObserver(Id id) {
    std::lock_guard lock(impl_->mutex);
    if (impl_->observers.erase(id)) impl_->sync();
}

void NotificationCenter::removeAll() {
    std::lock_guard lock(impl_->mutex);
    impl_->observers.clear();
    impl_->sync();
}

}  // namespace foundation
