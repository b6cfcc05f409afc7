// Starts the settings application the way the home screen would open it: a child process serving its own
// browser page (or, with no address wanted, just running). While it runs, a second tap finds it again.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

#include "foundation/result.h"

namespace springboard {

class ApplicationLauncher {
  public:
    // `program` and `arguments` start the application; "--root ROOT --serve 127.0.0.1:0" is added. Without a
    // program, the togglepane beside this one (as the package installs them) when there is one.
    ApplicationLauncher(std::string program, std::vector<std::string> arguments, std::string root);
    ~ApplicationLauncher();

    // The address the running application printed; starts it first when it is not running. An error when it
    // could not be started or printed no address within a few seconds.
    foundation::Result<std::string> launch();

  private:
    bool running();
    std::string program_;
    std::vector<std::string> arguments_;
    std::string root_;
    pid_t child_ = -1;
    int output_ = -1;
    std::uint64_t drain_ = 0;
    std::string url_;
};

}  // namespace springboard
