// respring [--root DIR] [--verbose]: updates the installed-applications cache and restarts the home screen.
#include "common/arguments.h"
#include "common/tool_options.h"
#include "respring.h"

int main(int argc, char** argv) {
    CLI::App app{"Updates the installed-applications cache and restarts the home screen."};
    tools::ToolOptions options;
    tools::addToolOptions(app, options);
    if (auto status = tools::parseArguments(app, argc, argv)) return *status;
    if (!tools::applyToolOptions("respring", options)) return 2;

    // Neither step's outcome changes the exit status: callers only wait for the restart to have been asked.
    RebuildCache();
    Respring();
    return 0;
}
