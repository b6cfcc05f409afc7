// A device root for fault tests, made inside a folder of its own next to an "outside" folder that stands for
// the rest of the machine: a test can prove that nothing but the root changed. Also a fingerprint of a tree
// (every path with its type, size, mode and modification time) to compare before and after.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <system_error>

#include "foundation/device.h"
#include "foundation/log.h"

// The long variants (more kills, a longer load) are the same tests built again; their own suite names keep
// the two programs' tests apart in ctest.
#ifdef TOGGLEPANE_FAULTS_LONG
#define FAULTS_SUITE(name) Long##name
#else
#define FAULTS_SUITE(name) name
#endif

namespace faults {

namespace fs = std::filesystem;

// path -> "type size mode mtime" for everything under `top` (links are not followed).
inline std::map<std::string, std::string> fingerprint(const fs::path& top) {
    std::map<std::string, std::string> prints;
    std::error_code error;
    for (auto it =
             fs::recursive_directory_iterator(top, fs::directory_options::skip_permission_denied, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        struct stat st;
        if (::lstat(it->path().c_str(), &st) != 0) continue;
        prints[it->path().string()] = std::to_string(st.st_mode) + " " + std::to_string(st.st_size) + " " +
                                      std::to_string(st.st_mtim.tv_sec) + "." +
                                      std::to_string(st.st_mtim.tv_nsec);
    }
    return prints;
}

class FaultRoot {
  public:
    FaultRoot() {
        const char* build = std::getenv("TOGGLEPANE_BUILD_DIR");
        std::string pattern = (build && *build ? std::string(build) : std::string("/tmp")) + "/faults-XXXXXX";
        if (!::mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
        top_ = pattern;
        ::chmod(top_.c_str(), 0755);
        fs::create_directories(root());
        fs::create_directories(outside());
        std::ofstream(outside() + "/keep.txt") << "outside the device root\n";
        foundation::setLogToSyslog(false);
        foundation::Device::setShared(foundation::Device(root()));
        ::setenv("TOGGLEPANE_ROOT", root().c_str(), 1);
    }
    ~FaultRoot() {
        std::error_code ignored;
        fs::permissions(top_, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(top_, ignored);
    }
    FaultRoot(const FaultRoot&) = delete;
    FaultRoot& operator=(const FaultRoot&) = delete;

    const std::string& top() const { return top_; }
    std::string root() const { return top_ + "/root"; }
    std::string outside() const { return top_ + "/outside"; }
    std::string real(const std::string& devicePath) const { return root() + devicePath; }

    void write(const std::string& devicePath, const std::string& bytes) const {
        fs::create_directories(fs::path(real(devicePath)).parent_path());
        std::ofstream(real(devicePath), std::ios::binary) << bytes;
    }
    std::string read(const std::string& devicePath) const {
        std::ifstream in(real(devicePath), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Everything in the top folder but the root itself: what must never change.
    std::map<std::string, std::string> outsidePrint() const {
        auto prints = fingerprint(top_);
        for (auto it = prints.begin(); it != prints.end();) {
            if (it->first.rfind(root(), 0) == 0) {
                it = prints.erase(it);
            } else {
                ++it;
            }
        }
        return prints;
    }

  private:
    std::string top_;
};

}  // namespace faults
