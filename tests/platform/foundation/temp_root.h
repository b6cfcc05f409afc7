// A throw-away device root for one test: made under the build directory (or /tmp), made the shared device,
// removed afterwards.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "foundation/device.h"
#include "foundation/files.h"

namespace testing_support {

class TempRoot {
  public:
    TempRoot() {
        const char* build = std::getenv("TOGGLEPANE_BUILD_DIR");
        std::string base = build && *build ? std::string(build) : std::string("/tmp");
        std::string pattern = base + "/tproot-XXXXXX";
        if (!mkdtemp(pattern.data())) {
            pattern = "/tmp/tproot-XXXXXX";
            mkdtemp(pattern.data());
        }
        path_ = pattern;
        foundation::Device::setShared(foundation::Device(path_));
    }
    ~TempRoot() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempRoot(const TempRoot&) = delete;
    TempRoot& operator=(const TempRoot&) = delete;

    const std::string& path() const { return path_; }
    std::string real(const std::string& devicePath) const { return path_ + devicePath; }
    // Writes a file at a device path, creating its folders. The file goes through the shared device, as every
    // file of the system does: this root must be the shared one.
    void put(const std::string& devicePath, const std::string& bytes) const {
        std::filesystem::create_directories(std::filesystem::path(real(devicePath)).parent_path());
        ASSERT_TRUE(foundation::files::writeAtomic(devicePath, bytes)) << devicePath;
    }

  private:
    std::string path_;
};

}  // namespace testing_support
