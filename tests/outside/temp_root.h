// A temporary device root for one test, removed afterwards, and TOGGLEPANE_ROOT pointing at it meanwhile: the
// stand-in libraries and commands find the root through that variable, not through the process's device.
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/foundation/temp_root.h"

namespace outside_test {

class TempRoot : public testing_support::TempRoot {
  public:
    TempRoot() {
        const char* old = std::getenv("TOGGLEPANE_ROOT");
        if (old != nullptr) saved_ = old;
        hadOld_ = old != nullptr;
        ::setenv("TOGGLEPANE_ROOT", path().c_str(), 1);
    }
    ~TempRoot() {
        if (hadOld_)
            ::setenv("TOGGLEPANE_ROOT", saved_.c_str(), 1);
        else
            ::unsetenv("TOGGLEPANE_ROOT");
    }

    // Plain writes and reads of the files under the root, without the device layer in between.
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
    std::string saved_;
    bool hadOld_ = false;
};

}  // namespace outside_test
