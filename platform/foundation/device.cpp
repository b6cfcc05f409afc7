#include "foundation/device.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <mutex>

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

// Until a program sets its device, the shared one comes from TOGGLEPANE_ROOT; without that it maps every
// device path to an empty real path, which every file call refuses, so nothing on the real system is touched.
std::unique_ptr<Device>& sharedSlot() {
    static std::unique_ptr<Device> slot;
    return slot;
}
std::mutex& sharedMutex() {
    static std::mutex m;
    return m;
}
// Guarded by sharedMutex; dropped whenever the shared device changes.
std::shared_ptr<const Device::RootDescriptor>& rootDescriptorSlot() {
    static std::shared_ptr<const Device::RootDescriptor> slot;
    return slot;
}

std::optional<std::string> readDeviceString(const Device& device, const char* file, const char* key) {
    plist::ReadResult result = &device == &Device::shared() ? plist::readDictionary(file)
                                                            : plist::readDictionaryReal(device.real(file));
    if (!result.ok()) return std::nullopt;
    const plist::Dict* dict = result.value.get<plist::Dict>();
    auto it = dict->find(key);
    if (it == dict->end()) return std::nullopt;
    return plist::describe(it->second);
}

constexpr const char* kSystemVersionPlist = "/System/Library/CoreServices/SystemVersion.plist";
constexpr const char* kDevicePlist = "/System/Library/CoreServices/Device.plist";

}  // namespace

Device::Device(std::string root) : root_(absoluteRoot(std::move(root))) {}

Device Device::unconfigured() {
    Device device("/");
    device.configured_ = false;
    return device;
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

const Device& Device::shared() {
    std::lock_guard<std::mutex> lock(sharedMutex());
    return sharedLocked();
}

const Device& Device::sharedLocked() {
    std::unique_ptr<Device>& slot = sharedSlot();
    if (!slot) {
        const char* env = std::getenv("TOGGLEPANE_ROOT");
        Result<Device> fromEnv = env && *env ? fromOptions(std::nullopt)
                                             : Error::make(ErrorCode::NoRoot, "", "no device root set");
        if (!fromEnv) log(fromEnv.error().message() + "; every file operation is refused");
        slot = std::make_unique<Device>(fromEnv ? std::move(*fromEnv) : unconfigured());
    }
    return *slot;
}

void Device::setShared(Device device) {
    std::lock_guard<std::mutex> lock(sharedMutex());
    // The old object stays alive: callers may still hold the reference shared() gave them.
    static std::vector<std::unique_ptr<Device>> retired;
    std::unique_ptr<Device>& slot = sharedSlot();
    if (slot) retired.push_back(std::move(slot));
    slot = std::make_unique<Device>(std::move(device));
    rootDescriptorSlot().reset();
}

std::shared_ptr<const Device::RootDescriptor> Device::sharedRootDescriptor() {
    std::lock_guard<std::mutex> lock(sharedMutex());
    const Device& device = sharedLocked();
    std::shared_ptr<const RootDescriptor>& slot = rootDescriptorSlot();
    if (!slot && device.isConfigured()) {
        const std::string& root = device.root();
        int fd = ::open(root.empty() ? "/" : root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        // A root that cannot be opened now may be made later (a test, an installer): not remembered.
        if (fd >= 0) {
            auto descriptor = std::make_shared<RootDescriptor>();
            descriptor->fd = fd;
            slot = std::move(descriptor);
        }
    }
    return slot;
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
