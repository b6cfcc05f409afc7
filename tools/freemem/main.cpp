// freemem [--root DIR] [--verbose]
#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>

#include "foundation/device.h"
#include "foundation/log.h"
#include "freemem.h"

int main(int argc, char** argv) {
    CLI::App app{"Makes the system give back cached memory."};
    std::optional<std::string> root;
    bool verbose = false;
    app.add_option("--root", root, "device root (default: TOGGLEPANE_ROOT; \"/\" only when named)");
    app.add_flag("--verbose", verbose, "log lines to stderr as well");
    CLI11_PARSE(app, argc, argv);

    // freemem reads and writes no device files, so unlike the other tools it runs without a root; a root
    // that is given is still checked, so a typing error is not silently ignored.
    if (root || std::getenv("TOGGLEPANE_ROOT") != nullptr) {
        std::string error;
        auto device = foundation::Device::fromOptions(root, &error);
        if (!device) {
            std::fprintf(stderr, "freemem: %s\n", error.c_str());
            return 2;
        }
        foundation::Device::setShared(*device);
    }
    foundation::setLogProgramName("freemem");
    foundation::setLogVerbose(verbose);
    return FreeMemory();
}
