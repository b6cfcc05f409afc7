/*
 * Splits one script line into its command word and the rest, then reads arguments from that rest:
 * one text, a text plus a final word, or plain words. A quoted text is cut out by finding its
 * closing quote, then handed, quotes included, to the JSON parser as a string literal, so its
 * escapes are JSON's. An unquoted text is the rest of the line up to a comment, trimmed. Line and
 * Args keep only views into the line read, so that line must outlive them.
 */
#include "script_line.h"

#include <nlohmann/json.hpp>

namespace ui::script {

namespace {
bool blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// The text before a comment: a "#" at the start or after a blank.
std::string_view beforeComment(std::string_view s) {
    for (std::size_t i = 0; i < s.size(); ++i)
        if (s[i] == '#' && (i == 0 || blank(s[i - 1]))) return s.substr(0, i);
    return s;
}

// Reads the quoted text at the start of `s` (after blanks) into `out`; `s` keeps what follows it.
bool readQuoted(std::string_view& s, std::string& out, std::string& error) {
    s = trimmed(s);
    // Starts at 1 to skip the opening quote that startsQuoted checked; a backslash also skips the
    // character after it, so an escaped quote does not end the text.
    std::size_t end = 1;
    while (end < s.size() && s[end] != '"') end += s[end] == '\\' ? 2 : 1;
    if (end >= s.size()) {
        error = "the quoted text has no closing quote";
        return false;
    }
    // With exceptions off, bad input gives a discarded value instead of throwing.
    auto value = nlohmann::json::parse(std::string(s.substr(0, end + 1)), nullptr, false);
    if (value.is_discarded() || !value.is_string()) {
        error = "bad quoted text (escapes: \\\" \\\\ \\n \\r \\t \\uXXXX; no raw control characters)";
        return false;
    }
    out = value.get<std::string>();
    s.remove_prefix(end + 1);
    // Example: "a"b fails here, while "a" on passes.
    if (!s.empty() && !blank(s.front())) {
        error = "a quoted text must be followed by a blank";
        return false;
    }
    return true;
}

bool startsQuoted(std::string_view s) {
    s = trimmed(s);
    return !s.empty() && s.front() == '"';
}
}  // namespace

Line splitCommand(std::string_view line) {
    line = trimmed(line);
    // A "#" as the first non-blank character makes the whole line a comment, which gives an empty
    // command.
    if (line.empty() || line.front() == '#') return {};
    std::size_t end = 0;
    while (end < line.size() && !blank(line[end])) ++end;
    return {std::string(line.substr(0, end)), line.substr(end)};
}

bool Args::text(std::string& out, std::string& error) const {
    if (!startsQuoted(rest_)) {
        out = std::string(trimmed(beforeComment(rest_)));
        return true;
    }
    std::string_view after = rest_;
    if (!readQuoted(after, out, error)) return false;
    // Only blanks or a comment may follow the closing quote, so "x" y is refused.
    if (!trimmed(beforeComment(after)).empty()) {
        error = "unexpected text after the quoted text: " + std::string(trimmed(beforeComment(after)));
        return false;
    }
    return true;
}

bool Args::textAndWord(std::string& text, std::string& word, std::string& error) const {
    if (!startsQuoted(rest_)) {
        std::string_view all = trimmed(beforeComment(rest_));
        // The last blank splits off the word: "Wi Fi on" gives text "Wi Fi" and word "on"; a lone
        // "on" leaves the text empty.
        std::size_t space = all.find_last_of(" \t");
        if (space == std::string_view::npos) {
            word = std::string(all);
            text.clear();
        } else {
            word = std::string(all.substr(space + 1));
            text = std::string(trimmed(all.substr(0, space)));
        }
        return true;
    }
    std::string_view after = rest_;
    if (!readQuoted(after, text, error)) return false;
    // After a quoted text the word must be the only remaining word; none or several leave `word`
    // empty instead of failing.
    std::vector<std::string> rest = Args(after).words();
    word = rest.size() == 1 ? rest[0] : std::string();
    return true;
}

std::vector<std::string> Args::words() const {
    std::vector<std::string> out;
    std::string_view s = beforeComment(rest_);
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && blank(s[i])) ++i;
        std::size_t start = i;
        while (i < s.size() && !blank(s[i])) ++i;
        // Skips the empty tail left when the string ends in blanks.
        if (i > start) out.emplace_back(s.substr(start, i - start));
    }
    return out;
}

}  // namespace ui::script
