/*
 * Reads, writes and describes property lists. Input of at most 64 MiB is routed by its first six
 * bytes: binary goes through a structure check and the binary reader, and everything else goes
 * through a tag-depth scan and the XML reader. Writing serializes with the chosen form's writer
 * and hands the bytes to the file layer's atomic write. The three public file readers share
 * readDevicePath and differ only in whether the top-level value must be a dictionary. The XML
 * reader needs a NUL byte after the text, which is why parse copies non-binary input into a
 * std::string.
 */
#include "foundation/plist.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "foundation/bplist_check.h"
#include "foundation/files.h"
#include "foundation/plist_formats.h"

namespace foundation::plist {

namespace {

// Files larger than this are not property lists this system writes or reads.
constexpr size_t kMaxFileSize = 64u << 20;
// Container nesting accepted in XML input; the tag limit below is derived from it.
constexpr int kMaxXmlDepth = 256;
// The same limit counted in tags: the document's <plist> element and the innermost value's own tag come on
// top of the containers, so every value read from a binary file can be written as text and read back.
constexpr int kMaxXmlTagDepth = kMaxXmlDepth + 2;

// Input shorter than six bytes, even "bplis", is treated as XML.
bool isBinary(std::string_view bytes) {
    return bytes.size() >= 6 && bytes.substr(0, 6) == "bplist";
}

// Nesting depth of an XML document, counted from its tags; the library's XML reader recurses per level.
bool xmlNestingIsShallow(std::string_view text) {
    int depth = 0;
    // memchr searches only up to the next-to-last byte, so a '<' is never the final byte and
    // text[i + 1] stays in range.
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        const void* open = std::memchr(text.data() + i, '<', text.size() - i - 1);
        if (!open) break;
        i = static_cast<size_t>(static_cast<const char*>(open) - text.data());
        char next = text[i + 1];
        if (next == '/') {
            --depth;
        } else if (next != '?' && next != '!') {
            size_t close = text.find('>', i);
            if (close == std::string_view::npos) return true;  // the reader will refuse it
            if (text[close - 1] != '/' && ++depth > kMaxXmlTagDepth) return false;
            // Jump to the '>'; the loop's ++i then resumes just after it.
            i = close;
        }
    }
    return true;
}

// `bytes` must be followed by a NUL byte in memory (a std::string's own terminator) when it is XML.
std::optional<View> parseTerminated(std::string_view bytes) {
    // Empty or oversized input is refused before either reader runs.
    if (bytes.empty() || bytes.size() > kMaxFileSize) return std::nullopt;
    std::optional<Value> value;
    if (isBinary(bytes)) {
        // The binary reader is only given bytes the structure check accepted.
        if (!binaryLooksSound(bytes)) return std::nullopt;
        value = detail::readBinary(bytes);
    } else {
        if (!xmlNestingIsShallow(bytes)) return std::nullopt;
        value = detail::readXml(bytes);
    }
    if (!value) return std::nullopt;
    return View(std::move(*value));
}

Result<Document> readDevicePath(std::string_view devicePath, bool wantDictionary) {
    Result<std::string> bytes = files::read(devicePath);
    if (!bytes) {
        Error error = bytes.error();
        // A file under something that is not a folder is as missing as one under no folder at all.
        if (error.sysErrno == ENOTDIR) error.code = ErrorCode::NotFound;
        return error;
    }
    // *bytes is a std::string, so its own terminator gives the XML reader its NUL without a copy.
    std::optional<View> view = parseTerminated(*bytes);
    // The read error is returned first, then Corrupt, then WrongKind, so a file that is not a
    // property list never reports WrongKind.
    if (!view) return Error::make(ErrorCode::Corrupt, std::string(devicePath), "not a property list");
    if (wantDictionary && !view->is<Dict>())
        return Error::make(ErrorCode::WrongKind, std::string(devicePath), "not a dictionary");
    return Document{std::move(*view), isBinary(*bytes) ? Format::Binary : Format::Xml};
}

void describeInto(const Value& value, int indent, bool nested, std::string* out);

// Inside a collection, strings other than plain words are quoted, as the platform's descriptions do.
void describeString(const std::string& s, bool nested, std::string* out) {
    auto plain = [](unsigned char c) {
        // Every byte from 0x80 up counts as plain, so UTF-8 words in other scripts stay unquoted.
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '$' || c == '.' || c == '/' || c == ':' || c == '-' || c == '+' || c >= 0x80;
    };
    // Top-level strings are never quoted. Nested, an empty string prints as "" and "a b" prints as
    // "a b" in quotes, while "x.y" stays bare.
    bool quote = nested && (s.empty() || std::find_if_not(s.begin(), s.end(), plain) != s.end());
    if (!quote) {
        *out += s;
        return;
    }
    *out += '"';
    for (char c : s) {
        // Only a quote, a backslash and a line feed are escaped; other control characters are
        // copied unchanged.
        if (c == '"' || c == '\\') *out += '\\';
        if (c == '\n') {
            *out += "\\n";
            continue;
        }
        *out += c;
    }
    *out += '"';
}

std::string formatReal(double d) {
    char buffer[64];
    // %.16g gives the shortest form within 16 significant digits: 0.1 prints as "0.1" and 1e20 as
    // "1e+20".
    std::snprintf(buffer, sizeof buffer, "%.16g", d);
    return buffer;
}

std::string formatDate(double secondsSince2001) {
    const detail::Civil c = detail::civilOf(secondsSince2001);
    char buffer[64];
    // The year is widened to long long and padded to at least four digits, so year 5 prints as
    // "0005".
    std::snprintf(buffer, sizeof buffer, "%04lld-%02d-%02d %02d:%02d:%02d +0000",
                  static_cast<long long>(c.year), c.month, c.day, c.hour, c.minute, c.second);
    return buffer;
}

std::string formatData(const Data& data) {
    static const char kHex[] = "0123456789abcdef";
    std::string out = "<";
    for (size_t i = 0; i < data.bytes.size(); ++i) {
        // A space goes before every fourth byte after the first, so bytes 01 to 05 print as
        // "<01020304 05>".
        if (i > 0 && i % 4 == 0) out += ' ';
        // Bytes are uint8_t, so both indexes stay within 0 to 15.
        out += kHex[data.bytes[i] >> 4];
        out += kHex[data.bytes[i] & 0xf];
    }
    out += '>';
    return out;
}

void describeInto(const Value& value, int indent, bool nested, std::string* out) {
    // Children are printed four spaces deeper than the closing bracket of their container.
    const std::string inner(static_cast<size_t>(indent + 4), ' ');
    const std::string outer(static_cast<size_t>(indent), ' ');
    if (const auto* s = value.get<std::string>()) {
        describeString(*s, nested, out);
    } else if (const auto* i = value.get<std::int64_t>()) {
        *out += std::to_string(*i);
    } else if (const auto* u = value.get<std::uint64_t>()) {
        *out += std::to_string(*u);
    } else if (const auto* uid = value.get<Uid>()) {
        *out += "<CFKeyedArchiverUID>{value = " + std::to_string(uid->value) + "}";
    } else if (const auto* d = value.get<double>()) {
        *out += formatReal(*d);
    } else if (const auto* b = value.get<bool>()) {
        *out += *b ? "1" : "0";
    } else if (const auto* date = value.get<Date>()) {
        *out += formatDate(date->secondsSince2001);
    } else if (const auto* data = value.get<Data>()) {
        *out += formatData(*data);
    } else if (const auto* array = value.get<Array>()) {
        *out += "(\n";
        for (size_t k = 0; k < array->size(); ++k) {
            *out += inner;
            describeInto((*array)[k], indent + 4, true, out);
            *out += k + 1 < array->size() ? ",\n" : "\n";
        }
        *out += outer + ")";
    } else if (const auto* dict = value.get<Dict>()) {
        *out += "{\n";
        // The platform's description lists keys sorted.
        std::vector<const Dict::Entry*> entries;
        // Pointers are sorted so the dictionary keeps its own order; keys compare bytewise through
        // std::string's operator<.
        for (const auto& entry : *dict) entries.push_back(&entry);
        std::sort(entries.begin(), entries.end(), [](auto* a, auto* b) { return a->first < b->first; });
        for (const auto* entry : entries) {
            const auto& [key, item] = *entry;
            *out += inner;
            // Keys follow the nested-string quoting rule even at the top level.
            describeString(key, true, out);
            *out += " = ";
            describeInto(item, indent + 4, true, out);
            *out += ";\n";
        }
        *out += outer + "}";
    }
}

}  // namespace

std::optional<View> parse(std::string_view bytes) {
    // The binary reader needs no terminator, so binary input is parsed without a copy.
    if (isBinary(bytes)) return parseTerminated(bytes);
    // A terminated copy for the library's XML reader.
    return parseTerminated(std::string(bytes));
}

std::string serialize(const Value& value, Format format) {
    return format == Format::Binary ? detail::writeBinary(value) : detail::writeXml(value);
}
std::string serialize(const View& view, Format format) {
    // An empty view serializes to an empty string in either form.
    return view.value() ? serialize(*view.value(), format) : std::string();
}

Result<View> readFile(std::string_view devicePath) {
    ASSIGN_OR_RETURN(document, readDevicePath(devicePath, false));
    // The format found by the read is dropped; readDictionaryDocument keeps it.
    return std::move(document.root);
}
Result<View> readDictionary(std::string_view devicePath) {
    ASSIGN_OR_RETURN(document, readDevicePath(devicePath, true));
    return std::move(document.root);
}
Result<Document> readDictionaryDocument(std::string_view devicePath) {
    return readDevicePath(devicePath, true);
}

Result<void> writeFile(std::string_view devicePath, const Value& value, Format format) {
    return files::writeAtomic(devicePath, serialize(value, format));
}
Result<void> writeFile(std::string_view devicePath, const View& view, Format format) {
    if (!view.value())
        return Error::make(ErrorCode::InvalidArgument, std::string(devicePath), "no property list to write");
    return writeFile(devicePath, *view.value(), format);
}

std::string describe(const Value& value) {
    std::string out;
    // The top-level value is not nested, so a top-level string is printed bare.
    describeInto(value, 0, false, &out);
    return out;
}

std::vector<std::string> stringsOf(const Value& value) {
    std::vector<std::string> strings;
    if (const Array* array = value.get<Array>()) {
        for (const Value& item : *array) {
            // Non-string elements are skipped silently, so a mixed array gives only its strings,
            // in order.
            if (const std::string* s = item.get<std::string>()) strings.push_back(*s);
        }
    }
    return strings;
}

}  // namespace foundation::plist
