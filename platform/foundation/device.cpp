#include "foundation/device.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <mutex>

#include "foundation/defaults.h"
#include "foundation/files.h"
#include "foundation/log.h"
#include "foundation/plist.h"
#include "foundation/root_path.h"
#include "foundation/strings.h"

namespace foundation {

namespace {

std::string absoluteRoot(std::string root) {
    if (root.empty() || root[0] != '/') {
        std::string cwd;
        if (char* here = ::getcwd(nullptr, 0)) {
            cwd = here;
            std::free(here);
        }
        root = cwd + "/" + root;
    }
    return files::cleanDevicePath(root);
}

bool isDirectoryReal(const std::string& path) {
    struct stat st;
    return ::stat(path.empty() ? "/" : path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Guards the chain of scopes and what each holds (its descriptor, its defaults). Other threads (the web
// server's, the daemon's) ask for the shared device while the main thread may change it.
std::mutex& sharedMutex() {
    static std::mutex m;
    return m;
}
ScopedRoot*& innermostScope() {
    static ScopedRoot* innermost = nullptr;
    return innermost;
}

std::shared_ptr<const Device::RootDescriptor>& unscopedDescriptor() {
    static std::shared_ptr<const Device::RootDescriptor> descriptor;
    return descriptor;
}

std::shared_ptr<const Device::RootDescriptor> openRootDescriptor(const Device& device) {
    if (!device.isConfigured()) return nullptr;
    const std::string& root = device.root();
    int fd = ::open(root.empty() ? "/" : root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    auto descriptor = std::make_shared<Device::RootDescriptor>();
    descriptor->fd = fd;
    return descriptor;
}

// A device's own root, read through a descriptor of its folder: a Device may stand for another root than
// the shared one.
std::optional<std::string> readDeviceString(const Device& device, const char* file, const char* key) {
    std::shared_ptr<const Device::RootDescriptor> root = openRootDescriptor(device);
    if (!root) return std::nullopt;
    Result<std::string> bytes = files::readAt(root->fd, file);
    std::optional<plist::View> value = bytes ? plist::parse(*bytes) : std::nullopt;
    const plist::Dict* dict = value ? value->get<plist::Dict>() : nullptr;
    if (!dict) return std::nullopt;
    auto it = dict->find(key);
    if (it == dict->end()) return std::nullopt;
    return plist::describe(it->second);
}

constexpr const char* kSystemVersionPlist = "/System/Library/CoreServices/SystemVersion.plist";
constexpr const char* kDevicePlist = "/System/Library/CoreServices/Device.plist";

}  // namespace

Device::Device(std::string root) : root_(absoluteRoot(std::move(root))) {}

// Outside every scope, the shared device comes from TOGGLEPANE_ROOT; without that it maps every device path
// to an empty real path, which every file call refuses, so nothing on the real system is touched. Made on
// first use and kept: it never changes.
const Device& Device::unscopedLocked() {
    static std::unique_ptr<Device> fallback;
    if (!fallback) {
        const char* env = std::getenv("TOGGLEPANE_ROOT");
        Result<Device> fromEnv = env && *env ? fromOptions(std::nullopt)
                                             : Error::make(ErrorCode::NoRoot, "", "no device root set");
        if (!fromEnv) log(fromEnv.error().message() + "; every file operation is refused");
        Device device("/");
        device.configured_ = false;
        fallback = std::make_unique<Device>(fromEnv ? std::move(*fromEnv) : std::move(device));
    }
    return *fallback;
}

Result<Device> Device::fromOptions(const std::optional<std::string>& rootOption) {
    auto fail = [](ErrorCode code, std::string why) { return Error::make(code, "", std::move(why)); };
    std::string root;
    bool explicitOption = rootOption.has_value();
    if (explicitOption) {
        root = *rootOption;
    } else if (const char* env = std::getenv("TOGGLEPANE_ROOT"); env && *env) {
        root = env;
    } else {
        return fail(ErrorCode::NoRoot, "no device root: pass --root DIR or set TOGGLEPANE_ROOT");
    }
    if (root.empty()) return fail(ErrorCode::InvalidArgument, "the device root is empty: pass --root DIR");
    Device device(root);
    if (device.isRealSystem() && !explicitOption) {
        return fail(ErrorCode::Refused,
                    "TOGGLEPANE_ROOT names the real system \"/\"; pass --root / to work on it");
    }
    if (!isDirectoryReal(device.root()))
        return fail(ErrorCode::NotFound, "the device root " + root + " is not a directory");
    return device;
}

Device::RootDescriptor::~RootDescriptor() {
    if (fd >= 0) ::close(fd);
}

Device Device::shared() {
    std::lock_guard<std::mutex> lock(sharedMutex());
    if (ScopedRoot* scope = innermostScope()) return scope->device_;
    return unscopedLocked();
}

std::shared_ptr<const Device::RootDescriptor> Device::sharedRootDescriptor() {
    std::lock_guard<std::mutex> lock(sharedMutex());
    ScopedRoot* scope = innermostScope();
    std::shared_ptr<const RootDescriptor>& slot = scope ? scope->descriptor_ : unscopedDescriptor();
    // A root that cannot be opened now may be made later (a test, an installer): not remembered.
    if (!slot) slot = openRootDescriptor(scope ? scope->device_ : unscopedLocked());
    return slot;
}

ScopedRoot::ScopedRoot(Device device) : device_(std::move(device)) {
    std::lock_guard<std::mutex> lock(sharedMutex());
    outer_ = innermostScope();
    innermostScope() = this;
}

ScopedRoot::~ScopedRoot() {
    std::lock_guard<std::mutex> lock(sharedMutex());
    // Usually the innermost; one that ends out of order is taken out of the chain where it stands.
    ScopedRoot** link = &innermostScope();
    while (*link && *link != this) link = &(*link)->outer_;
    if (*link) *link = outer_;
}

std::unique_ptr<Defaults>& ScopedRoot::innermostDefaults() {
    static std::unique_ptr<Defaults> unscoped;
    std::lock_guard<std::mutex> lock(sharedMutex());
    ScopedRoot* scope = innermostScope();
    return scope ? scope->standardDefaults_ : unscoped;
}

std::string Device::real(std::string_view devicePath) const {
    if (!configured_) return {};
    std::string inside = files::cleanDevicePath(devicePath);
    if (inside.empty()) return root_.empty() ? "/" : root_;
    return root_ + inside;
}

std::string Device::systemVersion() const {
    return readDeviceString(*this, kSystemVersionPlist, "ProductVersion").value_or("");
}

double Device::systemVersionNumber() const {
    return floatValue(systemVersion());
}

std::string Device::model() const {
    return readDeviceString(*this, kDevicePlist, "Model").value_or("iPhone");
}

std::string Device::name() const {
    return readDeviceString(*this, kDevicePlist, "Name").value_or("iPhone");
}

}  // namespace foundation
