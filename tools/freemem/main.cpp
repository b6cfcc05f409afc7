// freemem [--root DIR] [--verbose]
#include "common/arguments.h"
#include "common/tool_options.h"
#include "freemem.h"

int main(int argc, char** argv) {
    CLI::App app{
        "Makes the system give back cached memory: takes as many bytes as the machine reports free or "
        "inactive (at most 2 GiB), writes every page of them, and frees them again. For that moment the "
        "machine's free memory is taken: other programs may slow down, be pushed to swap, or (when memory "
        "is short) be ended by the system."};
    tools::ToolOptions options;
    tools::addToolOptions(app, options);
    if (auto status = tools::parseArguments(app, argc, argv)) return *status;
    // freemem reads and writes no device files, so unlike the other tools it runs without a root; a root
    // that is given is still checked, so a typing error is not silently ignored.
    if (!tools::applyToolOptions("freemem", options, /*rootRequired=*/false)) return 2;
    return FreeMemory();
}
