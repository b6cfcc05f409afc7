// The text front end (--script): reads commands one per line, runs each through the same dispatch() as the
// browser, runs the run loop until idle and answers "ok", "error: <reason>", or a block ending in "end".
//
// Commands (the command "help" prints them with their meaning): screen [--json] | tap TEXT |
// switch TEXT on|off | detail TEXT | alert BUTTON | type TEXT | back | move S:R S:R | scroll TEXT |
// wait SECONDS | waitfor TEXT [SECONDS] | home | help. A TEXT may be quoted, with escapes; comments and
// quoting: script_line.h.
#pragma once
#include <iosfwd>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace ui {

// Runs commands until the input ends; returns the exit status (0). A command that ends the application
// ("home", an alert button or a button that quits) answers "ok" before the orderly exit runs.
int runScript(std::istream& in, std::ostream& out);

// Runs one command line and returns its answer without the trailing line end ("ok", "error: ...",
// the screen block ending in "end"); "" for a blank or comment line.
std::string runScriptCommand(const std::string& line);

// The screen block of a snapshot, ending with "end\n" (the text renderer).
std::string renderScreen(const nlohmann::json& snapshot);

}  // namespace ui
