#include "foundation/defaults.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <memory>

#include "foundation/bundle.h"
#include "foundation/device.h"
#include "foundation/files.h"
#include "foundation/log.h"
#include "foundation/root_path.h"
#include "foundation/strings.h"

namespace foundation {

namespace {

constexpr const char* kPreferencesDirectory = "/var/mobile/Library/Preferences";

// Holds an exclusive lock on the preferences directory while one process reads, merges and writes, so two
// processes synchronizing at once do not drop each other's keys. Locking the directory leaves no extra file.
class DirectoryLock {
  public:
    explicit DirectoryLock(const std::string& directory) : fd_(openDirectory(directory)) {
        if (fd_ >= 0) {
            while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
            }
        }
    }
    ~DirectoryLock() {
        if (fd_ >= 0) ::close(fd_);  // closing releases the lock
    }
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;

  private:
    static int openDirectory(const std::string& directory) {
        Result<files::Fd> fd = files::openInRoot(directory, O_RDONLY | O_DIRECTORY);
        return fd ? fd->release() : -1;
    }
    int fd_;
};

std::string parentOf(const std::string& path) {
    return path.substr(0, path.rfind('/'));
}

// "<file>.corrupt-<UTC time>", with a counter when that name is already taken.
std::string corruptName(const std::string& devicePath) {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &tm);
    std::string name = devicePath + ".corrupt-" + stamp;
    std::string candidate = name;
    for (int n = 2; files::exists(candidate); ++n) candidate = name + "-" + std::to_string(n);
    return candidate;
}

// The file was read but holds no dictionary: it is set aside, never read as missing nor written over.
bool isDamaged(const Error& error) {
    return error.code == ErrorCode::Corrupt || error.code == ErrorCode::WrongKind;
}

// The program's own domain: the identifier of the bundle it runs from. A program without a bundle (or
// whose bundle cannot say) keeps its preferences under its own name, with a line saying why.
std::string standardDomain() {
    const Bundle& bundle = Bundle::main();
    if (bundle.path().empty()) return program_invocation_short_name;
    Result<std::string> identifier = bundle.identifier();
    if (identifier) return *identifier;
    std::string fallback = program_invocation_short_name;
    logWithPrefix("no bundle identifier (" + identifier.error().message() + "); preferences domain " +
                  fallback);
    return fallback;
}

}  // namespace

long long integerValueOfObject(const plist::Value* object) {
    if (!object) return 0;
    return integerValue(plist::describe(*object));
}

Defaults::Defaults(std::string domain)
    : domain_(std::move(domain)), path_(std::string(kPreferencesDirectory) + "/" + domain_ + ".plist") {}

Defaults& Defaults::standard() {
    std::unique_ptr<Defaults>& slot = ScopedRoot::innermostDefaults();
    if (!slot) slot = std::make_unique<Defaults>(standardDomain());
    return *slot;
}

void Defaults::load() {
    if (loaded_) return;
    loaded_ = true;
    Result<plist::View> read = plist::readDictionary(path_);
    if (read) {
        values_ = std::move(*std::move(*read).take().get<plist::Dict>());
    } else if (isDamaged(read.error())) {
        logWithPrefix("preferences file " + path_ + " is not a property list; reading it as empty");
    } else if (read.error().code != ErrorCode::NotFound) {
        // Read as empty, and a save from here is refused (synchronize): the user learns why from this line.
        Error unread(read.error().code, read.error().sysErrno, "", "cannot read preferences file " + path_);
        logWithPrefix(unread.message() + "; reading it as empty");
    }
}

std::optional<plist::Value> Defaults::object(std::string_view key) {
    load();
    auto it = values_.find(std::string(key));
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

long long Defaults::integerValue(std::string_view key) {
    std::optional<plist::Value> value = object(key);
    return integerValueOfObject(value ? &*value : nullptr);
}

std::string Defaults::stringValue(std::string_view key) {
    std::optional<plist::Value> value = object(key);
    return value ? plist::describe(*value) : "(null)";
}

std::vector<std::string> Defaults::stringArray(std::string_view key) {
    std::optional<plist::Value> value = object(key);
    return value ? plist::stringsOf(*value) : std::vector<std::string>();
}

void Defaults::setObject(std::string_view key, plist::Value value) {
    load();
    std::string name(key);
    values_.insert_or_assign(name, std::move(value));
    if (std::find(changedKeys_.begin(), changedKeys_.end(), name) == changedKeys_.end()) {
        changedKeys_.push_back(std::move(name));
    }
}

void Defaults::setString(std::string_view key, std::string value) {
    setObject(key, plist::Value(std::move(value)));
}

void Defaults::setStringArray(std::string_view key, const std::vector<std::string>& values) {
    plist::Array array(values.begin(), values.end());
    setObject(key, plist::Value(std::move(array)));
}

void Defaults::remove(std::string_view key) {
    load();
    std::string name(key);
    values_.erase(name);
    if (std::find(changedKeys_.begin(), changedKeys_.end(), name) == changedKeys_.end()) {
        changedKeys_.push_back(std::move(name));
    }
}

Result<void> Defaults::synchronize() {
    load();
    const std::string directory = parentOf(path_);
    if (!changedKeys_.empty() && !files::isDirectory(directory)) {
        RETURN_IF_ERROR(files::mkdirs(directory));
    }
    DirectoryLock lock(directory);

    // Start from what is on disk now (another process may have written), then lay our changes over it.
    Result<plist::View> disk = plist::readDictionary(path_);
    const bool damaged = !disk && isDamaged(disk.error());
    plist::Dict merged;
    if (disk) {
        merged = *disk->get<plist::Dict>();
    } else if (damaged && changedKeys_.empty()) {
        return Error::make(ErrorCode::Corrupt, "", "preferences file " + path_ + " is not a property list");
    } else if (!damaged && disk.error().code != ErrorCode::NotFound) {
        // Writing now would throw away whatever the file holds; keep the changes pending instead. Said
        // here, as the file layer says a failed write: the callers carry on without reporting.
        Error unread(disk.error().code, disk.error().sysErrno, "", "cannot read preferences file " + path_);
        logWithPrefix(unread.message());
        return unread;
    }
    if (changedKeys_.empty()) {
        values_ = std::move(merged);
        return Result<void>::success();
    }
    for (const std::string& key : changedKeys_) {
        auto mine = values_.find(key);
        if (mine == values_.end()) {
            merged.erase(key);
        } else {
            merged.insert_or_assign(key, mine->second);
        }
    }

    if (damaged) {
        // Keep the damaged file for whoever wants to look at it, rather than writing over it.
        std::string aside = corruptName(path_);
        RETURN_IF_ERROR(files::rename(path_, aside));
        logWithPrefix("preferences file " + path_ + " was corrupt; moved it to " + aside);
    }
    RETURN_IF_ERROR(plist::writeFile(path_, plist::Value(merged), plist::Format::Binary));
    values_ = std::move(merged);
    changedKeys_.clear();
    return Result<void>::success();
}

}  // namespace foundation
