// A temporary device root for one test, removed afterwards, and TOGGLEPANE_ROOT pointing at it meanwhile.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace outside_test {

class TempRoot {
  public:
    TempRoot() {
        const char* build = std::getenv("TOGGLEPANE_BUILD_DIR");
        std::string base =
            (build != nullptr ? std::string(build) : std::string("/tmp")) + "/outside-root-XXXXXX";
        char* made = ::mkdtemp(base.data());
        EXPECT_NE(made, nullptr);
        path_ = base;
        const char* old = std::getenv("TOGGLEPANE_ROOT");
        if (old != nullptr) saved_ = old;
        hadOld_ = old != nullptr;
        ::setenv("TOGGLEPANE_ROOT", path_.c_str(), 1);
    }
    ~TempRoot() {
        if (hadOld_)
            ::setenv("TOGGLEPANE_ROOT", saved_.c_str(), 1);
        else
            ::unsetenv("TOGGLEPANE_ROOT");
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempRoot(const TempRoot&) = delete;
    TempRoot& operator=(const TempRoot&) = delete;

    const std::string& path() const { return path_; }
    std::string real(const std::string& devicePath) const { return path_ + devicePath; }

    void write(const std::string& devicePath, const std::string& bytes) const {
        std::filesystem::create_directories(std::filesystem::path(real(devicePath)).parent_path());
        std::ofstream(real(devicePath), std::ios::binary) << bytes;
    }
    std::string read(const std::string& devicePath) const {
        std::ifstream in(real(devicePath), std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    bool exists(const std::string& devicePath) const { return std::filesystem::exists(real(devicePath)); }

  private:
    std::string path_;
    std::string saved_;
    bool hadOld_ = false;
};

}  // namespace outside_test
