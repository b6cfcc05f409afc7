/*
 * Reads a leading number out of text, tests prefixes and suffixes, splits text on a separator, and
 * encodes bytes as percent escapes or as base64. The two number readers share skipSpaceAndSign,
 * which returns the index of the first digit and reports the sign through a flag. Each reader then
 * reads its digits and applies the sign last.
 */
#include "foundation/strings.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace foundation {

namespace {

// The same six characters as isspace in the C locale, without depending on the current locale or
// on whether char is signed.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Skips leading white space and an optional sign; returns the index of the first digit candidate.
size_t skipSpaceAndSign(std::string_view text, bool* negative) {
    size_t i = 0;
    while (i < text.size() && isSpace(text[i])) ++i;
    *negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        *negative = text[i] == '-';
        ++i;
    }
    return i;
}

}  // namespace

// Example: "  -4.0.2" skips to '4' with the negative flag set, collects "4.0" and stops at the
// second '.', strtod gives 4.0, and -4.0 is returned.
double floatValue(std::string_view text) {
    bool negative = false;
    size_t i = skipSpaceAndSign(text, &negative);
    // Collect the longest "digits[.digits][e[+-]digits]" prefix and let strtod convert only that, so that
    // hex, "inf" and "nan" spellings (which strtod would accept) read as 0 like any other non-number.
    size_t start = i;
    while (i < text.size() && isDigit(text[i])) ++i;
    bool haveDigits = i > start;
    if (i < text.size() && text[i] == '.') {
        size_t frac = i + 1;
        size_t j = frac;
        while (j < text.size() && isDigit(text[j])) ++j;
        // A lone "." with no digits on either side is not taken. "5." keeps its dot and ".5" takes
        // its fraction.
        if (j > frac || haveDigits) {
            haveDigits = haveDigits || j > frac;
            i = j;
        }
    }
    // "abc", "-", "." and ".e5" all return 0 here, before any exponent is looked at.
    if (!haveDigits) return 0.0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        size_t expDigits = j;
        while (j < text.size() && isDigit(text[j])) ++j;
        // An "e" with no digits after it is left out, so "3e+" reads as 3.
        if (j > expDigits) i = j;
    }
    // The copied text never holds the sign, so strtod sees only unsigned digits and the flag
    // decides the sign afterwards.
    std::string number(text.substr(start, i - start));
    double value = std::strtod(number.c_str(), nullptr);
    return negative ? -value : value;
}

long long integerValue(std::string_view text) {
    bool negative = false;
    size_t i = skipSpaceAndSign(text, &negative);
    constexpr long long kMax = std::numeric_limits<long long>::max();
    constexpr long long kMin = std::numeric_limits<long long>::min();
    unsigned long long magnitude = 0;
    // A negative value may reach a magnitude of 2^63, so that the minimum long long can be read; a
    // positive one stops at the maximum.
    const unsigned long long limit = negative ? static_cast<unsigned long long>(kMax) + 1 : kMax;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        unsigned digit = static_cast<unsigned>(text[i] - '0');
        // magnitude*10+digit exceeds limit exactly when magnitude > (limit-digit)/10. Example,
        // positive: at magnitude 922337203685477580, digit 7 gives (…807-7)/10 = …580, which is
        // not greater, so the maximum is reached; digit 8 gives …579, which is smaller, so the
        // result saturates.
        if (magnitude > (limit - digit) / 10) return negative ? kMin : kMax;
        magnitude = magnitude * 10 + digit;
    }
    // A magnitude of exactly 2^63 cannot be negated as a long long, so the minimum is returned
    // directly.
    if (negative) return magnitude == limit ? kMin : -static_cast<long long>(magnitude);
    return static_cast<long long>(magnitude);
}

bool hasSuffix(std::string_view text, std::string_view suffix) {
    return text.ends_with(suffix);
}
bool hasPrefix(std::string_view text, std::string_view prefix) {
    return text.starts_with(prefix);
}

// "/a//b/": the empty piece before index 0 is skipped, "a" is taken, the empty piece between the
// slashes is skipped, "b" is taken, and the loop ends at the size. Empty text gives an empty
// vector.
std::vector<std::string_view> splitSkippingEmpty(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string_view::npos) end = text.size();
        if (end > start) parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

std::string percentEncoded(std::string_view text, std::string_view alsoKept) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // Reading bytes as unsigned char keeps isalnum's argument in range and keeps c >> 4 within
    // 0..15 for bytes above 127.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~' ||
            alsoKept.find(char(c)) != std::string_view::npos) {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

void appendBase64(std::string_view bytes, std::string* out) {
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    auto byte = [&](std::size_t i) { return std::uint32_t(static_cast<unsigned char>(bytes[i])); };
    // Each group of three bytes is packed into a 24-bit n and split into four 6-bit digits.
    // Missing bytes count as zero, and their output digits become "=": two input bytes give three
    // digits and one "=".
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::uint32_t n = (byte(i) << 16) | (i + 1 < bytes.size() ? byte(i + 1) << 8 : 0) |
                                (i + 2 < bytes.size() ? byte(i + 2) : 0);
        *out += kDigits[n >> 18];
        *out += kDigits[(n >> 12) & 63];
        *out += i + 1 < bytes.size() ? kDigits[(n >> 6) & 63] : '=';
        *out += i + 2 < bytes.size() ? kDigits[n & 63] : '=';
    }
}

}  // namespace foundation
