// Text conversions the platform's string class performs, kept in one place.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace foundation {

// Leading decimal number after optional white space and sign: "4.0.2" -> 4.0, "5" -> 5, "abc" -> 0.
double floatValue(std::string_view text);
// Leading integer after optional white space and sign: "02" -> 2, "1abc" -> 1, "abc" -> 0. Saturates.
long long integerValue(std::string_view text);

bool hasSuffix(std::string_view text, std::string_view suffix);
bool hasPrefix(std::string_view text, std::string_view prefix);

// The pieces of `text` between `separator`s, empty ones left out ("/a//b/" -> "a", "b"); views into `text`.
std::vector<std::string_view> splitSkippingEmpty(std::string_view text, char separator);

// Percent-encoding for a URL: letters, digits, "-_.~" and the characters of `alsoKept` stay as they are,
// every other byte becomes "%XX".
std::string percentEncoded(std::string_view text, std::string_view alsoKept = {});

// Standard base64 with "=" padding, appended to `out`.
void appendBase64(std::string_view bytes, std::string* out);

}  // namespace foundation
