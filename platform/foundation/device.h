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

class Device {
  public:
    // A device rooted at `root` (an absolute or relative real directory). "/" is the real system.
    explicit Device(std::string root);

    // Picks the root from `--root DIR` (rootOption) or TOGGLEPANE_ROOT. The real "/" is accepted only when it
    // was named explicitly as "--root /"; an unset root is an error with a clear message.
    static Result<Device> fromOptions(const std::optional<std::string>& rootOption);

    // The process-wide device every device-path helper uses. Set once by each program at start; tests set it
    // to a temporary root.
    static const Device& shared();
    static void setShared(Device device);

    const std::string& root() const { return root_; }  // absolute real path, no trailing slash ("" for "/")
    bool isRealSystem() const { return configured_ && root_.empty(); }
    // False for the placeholder shared() gives before any root was set: it maps every path to "".
    bool isConfigured() const { return configured_; }

    // Real path of a device path, as text: links in it are not resolved, so it is only for showing and for
    // callers that check what they got (files and commands go through root_path.h). Relative paths are taken
    // as relative to "/". ".." never climbs above the root.
    std::string real(std::string_view devicePath) const;

    // A descriptor (O_PATH) of the shared device's root folder, opened on first use and closed once the
    // shared device has been replaced and no caller holds it any more. Null when no root is set or it cannot
    // be opened.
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
    static Device unconfigured();
    static const Device& sharedLocked();
    std::string root_;
    bool configured_ = true;
};

// The device-path helpers below all go through Device::shared().
inline std::string realPath(std::string_view devicePath) {
    return Device::shared().real(devicePath);
}

}  // namespace foundation
