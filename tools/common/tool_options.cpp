/*
 * Adds --root and --verbose to a tool's command line and, once it is parsed, turns them into the
 * device root and the log settings; addToolOptions goes before parsing, applyToolOptions after.
 */
#include "tool_options.h"

#include <cstdio>
#include <cstdlib>

#include "foundation/device.h"
#include "foundation/log.h"

namespace tools {

void addToolOptions(CLI::App& app, ToolOptions& options, bool withVerbose) {
    app.add_option("--root", options.root, "device root (default: TOGGLEPANE_ROOT; \"/\" only when named)");
    if (withVerbose) app.add_flag("--verbose", options.verbose, "log lines to stderr as well");
}

bool applyToolOptions(const char* program, ToolOptions& options, bool rootRequired) {
    // A device is opened when required, or when a root is named or set in the environment, so a
    // mistyped root is still refused.
    if (rootRequired || options.root || std::getenv("TOGGLEPANE_ROOT") != nullptr) {
        auto device = foundation::Device::fromOptions(options.root);
        if (!device) {
            std::fprintf(stderr, "%s: %s\n", program, device.error().message().c_str());
            return false;
        }
        options.deviceRoot.emplace(std::move(*device));
    }
    foundation::setLogProgramName(program);
    foundation::setLogVerbose(options.verbose);
    return true;
}

}  // namespace tools
