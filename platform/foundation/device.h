// The device root: maps device paths ("/etc/hosts") to real paths under a folder laid out like the device,
// and reads what the device says about itself (system version, model, name).
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "result.h"

namespace foundation {

class Defaults;
class ScopedRoot;

class Device {
  public:
    // A device rooted at `root` (an absolute or relative real directory). "/" is the real system.
    explicit Device(std::string root);

    // Picks the root from `--root DIR` (rootOption) or TOGGLEPANE_ROOT. The real "/" is accepted only when it
    // was named explicitly as "--root /"; an unset root is an error with a clear message.
    static Result<Device> fromOptions(const std::optional<std::string>& rootOption);

    // The process-wide device every device-path helper uses: the device of the innermost ScopedRoot alive
    // (each program makes one at start, a test one per temporary root), else the one TOGGLEPANE_ROOT names.
    // A copy, so that a caller on another thread keeps a whole device while the root changes.
    static Device shared();

    const std::string& root() const { return root_; }  // absolute real path, no trailing slash ("" for "/")
    bool isRealSystem() const { return configured_ && root_.empty(); }
    // False for the placeholder shared() gives before any root was set: it maps every path to "".
    bool isConfigured() const { return configured_; }

    // Real path of a device path, as text: links in it are not resolved, so it is only for showing and for
    // callers that check what they got (files and commands go through root_path.h). Relative paths are taken
    // as relative to "/". ".." never climbs above the root.
    std::string real(std::string_view devicePath) const;

    // A descriptor (O_PATH) of the shared device's root folder, opened on first use and closed once the
    // scope that set it has ended and no caller holds it any more. Null when no root is set or it cannot be
    // opened.
    struct RootDescriptor {
        int fd = -1;
        ~RootDescriptor();
    };
    static std::shared_ptr<const RootDescriptor> sharedRootDescriptor();

    // ProductVersion of /System/Library/CoreServices/SystemVersion.plist ("" when missing).
    std::string systemVersion() const;
    // The version text read as the platform's floatValue does: "4.0.2" -> 4.0, "" -> 0.
    double systemVersionNumber() const;
    // Model and Name of /System/Library/CoreServices/Device.plist; "iPhone" when the file or key is missing.
    std::string model() const;
    std::string name() const;

  private:
    static const Device& unscopedLocked();
    std::string root_;
    bool configured_ = true;
};

// Makes a device the shared one for as long as this object lives; when it ends, the root in force before it
// is in force again. Device::shared(), the file layer and Defaults::standard() follow the innermost scope
// alive. A program makes one in main for its whole run; a test makes one per temporary root.
class ScopedRoot {
  public:
    explicit ScopedRoot(Device device);
    explicit ScopedRoot(std::string root) : ScopedRoot(Device(std::move(root))) {}
    ~ScopedRoot();
    ScopedRoot(const ScopedRoot&) = delete;
    ScopedRoot& operator=(const ScopedRoot&) = delete;

    const Device& device() const { return device_; }

  private:
    friend class Device;
    friend class Defaults;
    // The standard defaults of the innermost scope (or of the process, outside every scope): made by
    // Defaults::standard() on first use, on the main thread, and gone with their scope.
    static std::unique_ptr<Defaults>& innermostDefaults();

    const Device device_;
    ScopedRoot* outer_ = nullptr;  // the scope in force before this one; guarded by the shared device's lock
    std::shared_ptr<const Device::RootDescriptor> descriptor_;  // likewise; opened on first use
    std::unique_ptr<Defaults> standardDefaults_;
};

// The device-path helpers below all go through Device::shared().
inline std::string realPath(std::string_view devicePath) {
    return Device::shared().real(devicePath);
}

}  // namespace foundation
