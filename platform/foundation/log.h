// Plain log lines: to syslog under the program's name and, when verbose, to stderr. No levels.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace foundation {

// Writes one line. Text that ends in "\n" keeps its line end; other text gets one.
void log(std::string_view text);

void setLogProgramName(std::string name);
// What the lines the platform writes on a program's behalf (a preferences file found corrupt) start with,
// so they read like the program's own ("Name: "); set at start-up. Empty by default.
void setLogPrefix(std::string prefix);
// Writes one such line: the prefix, then `text`.
void logWithPrefix(std::string_view text);
void setLogVerbose(bool verbose);  // also to stderr
bool logIsVerbose();
void setLogToSyslog(bool enabled);  // on by default; tests turn it off
// Every line (as given) is handed to `capture` as well; an empty function ends the capture. For tests.
void setLogCapture(std::function<void(const std::string&)> capture);

}  // namespace foundation
