// togglepaned [--root DIR] [--verbose]: the resident daemon that runs privileged commands on request.
// The service manager starts it as root; under a root other than "/" it runs as the root folder's owner.
#include <algorithm>
#include <cstdio>
#include <string>

#include "common/arguments.h"
#include "common/tool_options.h"
#include "foundation/runloop.h"
#include "privileges.h"
#include "requests.h"

namespace {

// The names it answers, from the table it registers, so the help never lists a name it does not answer.
std::string requestsHelp() {
    std::string text = "Notifications it answers (post one with notifyutil -p NAME):\n";
    for (const FixedRequest& request : FixedRequests()) {
        std::string name = request.name;
        name.resize(std::max<size_t>(name.size() + 2, 38), ' ');
        text += "  " + name + request.meaning + "\n";
    }
    text += "  and the name of each file in " + std::string(kCommandDirectory) +
            " when it starts, which runs that file.\n";
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Runs privileged commands when a named notification asks for them."};
    app.footer(requestsHelp());
    tools::ToolOptions options;
    tools::addToolOptions(app, options);
    if (auto status = tools::parseArguments(app, argc, argv)) return *status;
    if (!tools::applyToolOptions("togglepaned", options)) return 2;
    // Before anything is registered or run: nothing may happen with more rights than the root needs.
    if (auto dropped = dropToRootFolderOwner(); !dropped) {
        std::fprintf(stderr, "togglepaned: %s\n", dropped.error().message().c_str());
        return 2;
    }

    RegisterRequests();
    // Every handler runs here, one at a time, on this thread.
    foundation::RunLoop::main().run();
    return 0;
}
