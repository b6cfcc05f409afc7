// freemem [--root DIR] [--verbose]
#include "common/tool_options.h"
#include "freemem.h"

int main(int argc, char** argv) {
    CLI::App app{"Makes the system give back cached memory."};
    tools::ToolOptions options;
    tools::addToolOptions(app, options);
    CLI11_PARSE(app, argc, argv);
    // freemem reads and writes no device files, so unlike the other tools it runs without a root; a root
    // that is given is still checked, so a typing error is not silently ignored.
    if (!tools::applyToolOptions("freemem", options, /*rootRequired=*/false)) return 2;
    return FreeMemory();
}
