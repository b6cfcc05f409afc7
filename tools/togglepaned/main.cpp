// togglepaned [--root DIR] [--verbose]: the resident daemon that runs privileged commands on request.
// It changes no user or group itself: the service manager starts it as root.
#include "common/tool_options.h"
#include "foundation/runloop.h"
#include "requests.h"

int main(int argc, char** argv) {
    CLI::App app{"Runs privileged commands when a named notification asks for them."};
    tools::ToolOptions options;
    tools::addToolOptions(app, options);
    CLI11_PARSE(app, argc, argv);
    if (!tools::applyToolOptions("togglepaned", options)) return 2;

    RegisterRequests();
    // Every handler runs here, one at a time, on this thread.
    foundation::RunLoop::main().run();
    return 0;
}
