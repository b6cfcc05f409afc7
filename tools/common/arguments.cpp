#include "arguments.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace tools {

namespace {

// Digits, an optional fraction and an optional exponent, with an optional sign: what strtod reads beyond
// that ("nan", "inf", "0x1p4", leading spaces) is not a number a user means.
bool isDecimal(const std::string& text) {
    size_t i = 0, n = text.size();
    auto digits = [&] {
        size_t from = i;
        while (i < n && text[i] >= '0' && text[i] <= '9') ++i;
        return i - from;
    };
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    size_t whole = digits(), fraction = 0;
    if (i < n && text[i] == '.') {
        ++i;
        fraction = digits();
    }
    if (whole + fraction == 0) return false;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
        if (digits() == 0) return false;
    }
    return i == n;
}

std::string formatNumber(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

}  // namespace

CLI::Validator integerIn(long long min, long long max) {
    const std::string range = "a whole number from " + std::to_string(min) + " to " + std::to_string(max);
    return CLI::Validator(
        [min, max, range](std::string& text) -> std::string {
            long long value = 0;
            const char* end = text.data() + text.size();
            auto [stop, error] = std::from_chars(text.data(), end, value);
            if (text.empty() || error != std::errc() || stop != end || value < min || value > max)
                return "\"" + text + "\" is not " + range;
            // Passed on in its plain form: CLI11 reads a leading 0 as octal ("010" would become 8).
            text = std::to_string(value);
            return {};
        },
        "INT in [" + std::to_string(min) + " - " + std::to_string(max) + "]");
}

CLI::Validator numberIn(double min, double max) {
    const std::string range = "a number from " + formatNumber(min) + " to " + formatNumber(max);
    return CLI::Validator(
        [min, max, range](std::string& text) -> std::string {
            if (!isDecimal(text)) return "\"" + text + "\" is not " + range;
            double value = std::strtod(text.c_str(), nullptr);
            if (!std::isfinite(value) || value < min || value > max)
                return "\"" + text + "\" is not " + range;
            return {};
        },
        "NUMBER in [" + formatNumber(min) + " - " + formatNumber(max) + "]");
}

std::optional<int> parseArguments(CLI::App& app, int argc, char** argv) {
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // CLI11's own statuses (105, 109, ...) mean nothing to a shell; a usage error is 2 everywhere.
        return app.exit(error) == 0 ? 0 : 2;
    }
    return std::nullopt;
}

}  // namespace tools
