// Reading a program's command line: every number is checked for its range (NaN, infinities, hexadecimal
// and out-of-range values refused) with a message naming the option, and every usage error ends the
// program with exit status 2.
#pragma once
#include <CLI/CLI.hpp>
#include <optional>

namespace tools {

// A whole decimal number from `min` to `max`.
CLI::Validator integerIn(long long min, long long max);
// A decimal number (a fraction and an exponent allowed) from `min` to `max`.
CLI::Validator numberIn(double min, double max);

// Parses the command line. Nothing when the program goes on; otherwise the status to exit with: 0 after
// --help (printed on stdout), 2 after a usage error (its message on stderr).
std::optional<int> parseArguments(CLI::App& app, int argc, char** argv);

}  // namespace tools
