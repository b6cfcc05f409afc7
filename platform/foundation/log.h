// Plain log lines: to syslog under the program's name and, when verbose, to stderr. No levels.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace foundation {

// Writes one line. Text that ends in "\n" keeps its line end; other text gets one.
void log(std::string_view text);

void setLogProgramName(std::string name);
void setLogVerbose(bool verbose);   // also to stderr
void setLogToSyslog(bool enabled);  // on by default; tests turn it off
// Every line (as given) is handed to `capture` as well; an empty function ends the capture. For tests.
void setLogCapture(std::function<void(const std::string&)> capture);

}  // namespace foundation
