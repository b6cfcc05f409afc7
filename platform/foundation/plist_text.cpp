// Calendar and UTF-8 helpers the two forms share.
#include <cmath>

#include "foundation/plist_formats.h"

namespace foundation::plist::detail {

namespace {

constexpr std::int64_t kDaysFrom1970To2001 = 11323;

// Days since 1970-01-01 of a proleptic Gregorian date, and back (valid far beyond years 1 to 9999).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // The year is counted from March, so February and its leap day end the year; January and
    // February belong to the year before.
    y -= m <= 2;
    // Floors the division for negative years, so each era of 400 years, 146097 days, starts at a
    // multiple of 400.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // The subtraction puts 1970-01-01 at zero: there y is 1969, era 4, doe 135080, and 4 * 146097
    // + 135080 is exactly 719468.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// Inverse of daysFromCivil on the same March-based year; the year moves forward by one when the
// month found is January or February.
void civilFromDays(std::int64_t z, std::int64_t* year, int* month, int* day) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    *day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    *month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    *year = static_cast<std::int64_t>(yoe) + era * 400 + (*month <= 2);
}

}  // namespace

Civil civilOf(double secondsSince2001) {
    // Clamped far outside any year a calendar here prints, so the arithmetic stays in range.
    double s = std::floor(secondsSince2001);
    // The negated test also catches NaN, which ends at the lower clamp.
    if (!(s > -1e15)) s = -1e15;
    if (s > 1e15) s = 1e15;
    const std::int64_t whole = static_cast<std::int64_t>(s);
    // Division truncates toward zero, so a negative remainder moves into the previous day: -1
    // second gives days -1 and rest 86399, which is 2000-12-31 23:59:59.
    std::int64_t days = whole / 86400, rest = whole % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    Civil c{};
    civilFromDays(days + kDaysFrom1970To2001, &c.year, &c.month, &c.day);
    c.hour = static_cast<int>(rest / 3600);
    c.minute = static_cast<int>(rest / 60 % 60);
    c.second = static_cast<int>(rest % 60);
    return c;
}

// Whole seconds since 2001-01-01, the same origin civilOf starts from, so civilOf(secondsOf(c))
// gives c back for fields in range.
std::int64_t secondsOf(const Civil& c) {
    const std::int64_t days =
        daysFromCivil(c.year, static_cast<unsigned>(c.month), static_cast<unsigned>(c.day)) -
        kDaysFrom1970To2001;
    return days * 86400 + c.hour * 3600 + c.minute * 60 + c.second;
}

// Encodes a code point in one to four bytes, chosen by its size: U+00E9 gives 0xC3 0xA9.
void appendUtf8(std::uint32_t c, std::string* out) {
    if (c < 0x80) {
        *out += static_cast<char>(c);
    } else if (c < 0x800) {
        *out += static_cast<char>(0xC0 | (c >> 6));
        *out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out += static_cast<char>(0xE0 | (c >> 12));
        *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *out += static_cast<char>(0xF0 | (c >> 18));
        *out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Length of the well-formed UTF-8 sequence starting at i, or 0 when there is none; i must be below
// text.size(). For "\xE2\x82\xAC" it returns 3.
std::size_t utf8SequenceAt(std::string_view text, std::size_t i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = byte(i);
    if (c < 0x80) return 1;
    // Lead bytes 0x80 to 0xC1 give 0: continuation bytes and the leads of overlong two-byte forms.
    const std::size_t n = c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : c >= 0xc2 ? 2 : 0;
    if (n == 0 || c > 0xf4 || i + n > text.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xc0) != 0x80) return 0;
    }
    // For these lead bytes only the second byte settles whether the sequence stays in range.
    const unsigned char second = byte(i + 1);
    if ((c == 0xe0 && second < 0xa0) || (c == 0xed && second >= 0xa0) || (c == 0xf0 && second < 0x90) ||
        (c == 0xf4 && second >= 0x90)) {
        return 0;  // overlong, surrogate or beyond U+10FFFF
    }
    return n;
}

}  // namespace foundation::plist::detail
