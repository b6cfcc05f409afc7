// togglepaned [--root DIR] [--verbose]: the resident daemon that runs privileged commands on request.
// It changes no user or group itself: the service manager starts it as root.
#include <CLI/CLI.hpp>
#include <cstdio>

#include "foundation/device.h"
#include "foundation/log.h"
#include "foundation/runloop.h"
#include "requests.h"

int main(int argc, char** argv) {
    CLI::App app{"Runs privileged commands when a named notification asks for them."};
    std::optional<std::string> root;
    bool verbose = false;
    app.add_option("--root", root, "device root (default: TOGGLEPANE_ROOT; \"/\" only when named)");
    app.add_flag("--verbose", verbose, "log lines to stderr as well");
    CLI11_PARSE(app, argc, argv);

    std::string error;
    auto device = foundation::Device::fromOptions(root, &error);
    if (!device) {
        std::fprintf(stderr, "togglepaned: %s\n", error.c_str());
        return 2;
    }
    foundation::Device::setShared(*device);
    foundation::setLogProgramName("togglepaned");
    foundation::setLogVerbose(verbose);

    RegisterRequests();
    // Every handler runs here, one at a time, on this thread.
    foundation::RunLoop::main().run();
    return 0;
}
