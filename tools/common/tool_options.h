// The command line every tool shares: --root DIR (or TOGGLEPANE_ROOT; the real "/" only when named) and
// --verbose, and the set-up they imply (the shared device, the log's program name and verbosity).
#pragma once
#include <CLI/CLI.hpp>
#include <optional>
#include <string>

#include "foundation/device.h"

namespace tools {

struct ToolOptions {
    std::optional<std::string> root;
    bool verbose = false;
    // The root set by applyToolOptions, in force while these options live (the whole of main).
    std::optional<foundation::ScopedRoot> deviceRoot;
};

void addToolOptions(CLI::App& app, ToolOptions& options, bool withVerbose = true);

// Sets the shared device and the log. With `rootRequired` false a missing root is accepted (the tool touches
// no device file), but a root that is given is still checked. Returns false after a message on stderr when
// the root is refused.
bool applyToolOptions(const char* program, ToolOptions& options, bool rootRequired = true);

}  // namespace tools
