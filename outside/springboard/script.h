// The text front end (--script): one command a line, answered with "ok", "error: <reason>" or the screen
// block. Commands: screen [--json] | window | widget | close | home | rotate | call | tap NAME | hold NAME |
// page N | respring | wait SECONDS | help. "#" starts a comment; blank lines are skipped.
#pragma once
#include <iosfwd>
#include <string>

#include "springboard.h"

namespace springboard {

int runScript(SpringBoard& board, std::istream& in, std::ostream& out);
// One command's answer without the final line end; "" for a blank or comment line.
std::string runScriptCommand(SpringBoard& board, const std::string& line);

}  // namespace springboard
