// respring [--root DIR] [--verbose]: updates the installed-applications cache and restarts the home screen.
#include <CLI/CLI.hpp>
#include <cstdio>

#include "foundation/device.h"
#include "foundation/log.h"
#include "respring.h"

int main(int argc, char** argv) {
    CLI::App app{"Updates the installed-applications cache and restarts the home screen."};
    std::optional<std::string> root;
    bool verbose = false;
    app.add_option("--root", root, "device root (default: TOGGLEPANE_ROOT; \"/\" only when named)");
    app.add_flag("--verbose", verbose, "log lines to stderr as well");
    CLI11_PARSE(app, argc, argv);

    std::string error;
    auto device = foundation::Device::fromOptions(root, &error);
    if (!device) {
        std::fprintf(stderr, "respring: %s\n", error.c_str());
        return 2;
    }
    foundation::Device::setShared(*device);
    foundation::setLogProgramName("respring");
    foundation::setLogVerbose(verbose);

    // Neither step's outcome changes the exit status: callers only wait for the restart to have been asked.
    RebuildCache();
    Respring();
    return 0;
}
