// The XML form: read by the library, with what its interface cannot give exactly taken from its text form
// of the node; written here.
#include <plist/plist.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "foundation/plist_formats.h"
#include "foundation/strings.h"

namespace foundation::plist::detail {

namespace {

// The library's text for one node, as it would write it in a file.
std::string textOf(plist_t node) {
    // plist_to_xml writes a whole document for the node; a null buffer gives an empty string, and
    // the buffer goes back to the library to be freed.
    char* xml = nullptr;
    std::uint32_t length = 0;
    plist_to_xml(node, &xml, &length);
    std::string text(xml ? xml : "", xml ? length : 0);
    plist_to_xml_free(xml);
    return text;
}

// The contents of the first element of the node's text form ("<date>...</date>").
std::string elementText(plist_t node, const char* tag) {
    const std::string text = textOf(node);
    const std::string open = std::string("<") + tag + ">";
    const std::size_t start = text.find(open);
    if (start == std::string::npos) return {};
    const std::size_t from = start + open.size();
    // Text up to the next '<', which begins the closing tag; with no '<' after it, substr takes
    // the rest. Empty when the tag is absent.
    return text.substr(from, text.find('<', from) - from);
}

// "YYYY-MM-DDTHH:MM:SSZ", the year in as many digits as it has.
std::optional<Date> parseDate(const std::string& text) {
    long long year = 0;
    int month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // All six fields must be read; anything less, such as text elementText could not find, rejects
    // the date.
    if (std::sscanf(text.c_str(), "%lld-%d-%dT%d:%d:%dZ", &year, &month, &day, &hour, &minute, &second) != 6)
        return std::nullopt;
    return Date{static_cast<double>(secondsOf({year, month, day, hour, minute, second}))};
}

std::optional<Value> fromNode(plist_t node) {
    switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN: {
            std::uint8_t b = 0;
            plist_get_bool_val(node, &b);
            return Value(b != 0);
        }
        case PLIST_UINT: {
            std::uint64_t u = 0;
            plist_get_uint_val(node, &u);
            // Values up to INT64_MAX read the same signed or unsigned, and Value(u) stores them as
            // Integer.
            if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return Value(u);
            // Negative, or unsigned above 2^63: the same 64 bits through the interface.
            const bool negative = elementText(node, "integer").starts_with('-');
            return negative ? Value(static_cast<std::int64_t>(u)) : Value(u);
        }
        case PLIST_UID: {
            std::uint64_t u = 0;
            plist_get_uid_val(node, &u);
            return Value(Uid{u});
        }
        case PLIST_REAL: {
            double d = 0;
            plist_get_real_val(node, &d);
            return Value(d);
        }
        case PLIST_DATE: {
            // The date is taken from its text; text that does not parse fails the whole read, up
            // through every parent.
            std::optional<Date> date = parseDate(elementText(node, "date"));
            if (!date) return std::nullopt;
            return Value(*date);
        }
        case PLIST_DATA: {
            std::uint64_t length = 0;
            // The bytes are copied out while the tree is alive; a null pointer gives empty data.
            const char* bytes = plist_get_data_ptr(node, &length);
            return Value(
                Data{bytes ? std::vector<std::uint8_t>(bytes, bytes + length) : std::vector<std::uint8_t>()});
        }
        case PLIST_ARRAY: {
            Array array;
            array.reserve(plist_array_get_size(node));
            plist_array_iter it = nullptr;
            plist_array_new_iter(node, &it);
            for (;;) {
                plist_t item = nullptr;
                // A null iterator from plist_array_new_iter leaves item null and ends the loop at
                // once, as for an empty array.
                if (it) plist_array_next_item(node, it, &item);
                if (!item) break;
                std::optional<Value> value = fromNode(item);
                if (!value) {
                    // The iterator is released on this early exit as well; one bad element fails
                    // the whole array.
                    std::free(it);
                    return std::nullopt;
                }
                array.push_back(std::move(*value));
            }
            std::free(it);
            return Value(std::move(array));
        }
        case PLIST_DICT: {
            Dict dict;
            dict.reserve(plist_dict_get_size(node));
            plist_dict_iter it = nullptr;
            plist_dict_new_iter(node, &it);
            bool sound = true;
            for (;;) {
                char* key = nullptr;
                plist_t item = nullptr;
                // The library allocates the key for the caller; it is freed on each pass, and at
                // the end, where item is null.
                if (it) plist_dict_next_item(node, it, &key, &item);
                if (!item) {
                    std::free(key);
                    break;
                }
                std::optional<Value> value = fromNode(item);
                // A repeated key keeps its first position and its last value; a null key is stored
                // as an empty key.
                if (value) dict.insert_or_assign(key ? key : "", std::move(*value));
                std::free(key);
                if (!value) {
                    sound = false;
                    break;
                }
            }
            std::free(it);
            if (!sound) return std::nullopt;
            return Value(std::move(dict));
        }
        default: {
            // By pointer and length: the copying accessor asserts on a string holding a NUL byte.
            std::uint64_t length = 0;
            // Every node type not listed above is read this way; a null pointer gives an empty
            // string.
            const char* s = plist_get_string_ptr(node, &length);
            return Value(std::string(s ? s : "", s ? length : 0));
        }
    }
}

void indent(int depth, std::string* out) {
    out->append(static_cast<std::size_t>(depth), '\t');
}

// Text as XML carries it: markup characters escaped; bytes that are not UTF-8, and characters no XML document
// may hold, written as U+FFFD so that the file stays readable.
void appendText(std::string_view text, std::string* out) {
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The markup and control-character branches each consume one byte through the ++i after
        // the chain.
        if (c == '&') {
            *out += "&amp;";
        } else if (c == '<') {
            *out += "&lt;";
        } else if (c == '>') {
            *out += "&gt;";
        } else if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
            *out += "\xef\xbf\xbd";
        } else {
            // Everything else is copied as whole UTF-8 sequences; "a\xFFb" becomes a, U+FFFD, b,
            // since 0xFF starts no valid sequence and only that one byte is skipped.
            const std::size_t n = utf8SequenceAt(text, i);
            if (n == 0) {
                *out += "\xef\xbf\xbd";
                ++i;
            } else {
                out->append(text.substr(i, n));
                i += n;
            }
            // i has already moved past the sequence, so the shared ++i is skipped.
            continue;
        }
        ++i;
    }
}

void appendReal(double d, std::string* out) {
    if (std::isnan(d)) {
        *out += "nan";
    } else if (std::isinf(d)) {
        *out += d > 0 ? "+infinity" : "-infinity";
    } else {
        char buffer[64];
        // to_chars with no precision writes the shortest text that converts back to the same
        // double.
        auto result = std::to_chars(buffer, buffer + sizeof buffer, d);
        out->append(buffer, result.ptr);
    }
}

void appendDate(const Date& date, std::string* out) {
    // civilOf floors to whole seconds, so any fraction of a second is not written.
    const Civil c = civilOf(date.secondsSince2001);
    char buffer[64];
    // %04lld pads to at least four digits and writes more when the year has them, the form
    // parseDate reads back with %lld.
    std::snprintf(buffer, sizeof buffer, "%04lld-%02d-%02dT%02d:%02d:%02dZ", static_cast<long long>(c.year),
                  c.month, c.day, c.hour, c.minute, c.second);
    *out += buffer;
}

void appendValue(const Value& value, int depth, std::string* out) {
    indent(depth, out);
    switch (value.kind()) {
        case Kind::String:
            *out += "<string>";
            appendText(*value.get<std::string>(), out);
            *out += "</string>\n";
            return;
        case Kind::Integer:
            *out += "<integer>" + std::to_string(*value.get<std::int64_t>()) + "</integer>\n";
            return;
        case Kind::Unsigned:
            *out += "<integer>" + std::to_string(*value.get<std::uint64_t>()) + "</integer>\n";
            return;
        case Kind::Real:
            *out += "<real>";
            appendReal(*value.get<double>(), out);
            *out += "</real>\n";
            return;
        case Kind::Boolean:
            *out += *value.get<bool>() ? "<true/>\n" : "<false/>\n";
            return;
        case Kind::Date:
            *out += "<date>";
            appendDate(*value.get<Date>(), out);
            *out += "</date>\n";
            return;
        case Kind::Data: {
            *out += "<data>";
            const auto& bytes = value.get<Data>()->bytes;
            appendBase64({reinterpret_cast<const char*>(bytes.data()), bytes.size()}, out);
            *out += "</data>\n";
            return;
        }
        case Kind::Uid:
            *out += "<dict>\n";
            indent(depth + 1, out);
            *out += "<key>CF$UID</key>\n";
            indent(depth + 1, out);
            *out += "<integer>" + std::to_string(value.get<Uid>()->value) + "</integer>\n";
            indent(depth, out);
            *out += "</dict>\n";
            return;
        case Kind::Array: {
            const Array& array = *value.get<Array>();
            // Empty containers are written self-closing, with no indented closing line.
            if (array.empty()) {
                *out += "<array/>\n";
                return;
            }
            *out += "<array>\n";
            for (const Value& item : array) appendValue(item, depth + 1, out);
            indent(depth, out);
            *out += "</array>\n";
            return;
        }
        case Kind::Dict: {
            const Dict& dict = *value.get<Dict>();
            if (dict.empty()) {
                *out += "<dict/>\n";
                return;
            }
            *out += "<dict>\n";
            // Keys are written in the dictionary's insertion order, escaped like any other text.
            for (const auto& [key, item] : dict) {
                indent(depth + 1, out);
                *out += "<key>";
                appendText(key, out);
                *out += "</key>\n";
                appendValue(item, depth + 1, out);
            }
            indent(depth, out);
            *out += "</dict>\n";
            return;
        }
    }
}

}  // namespace

std::optional<Value> readXml(std::string_view terminated) {
    plist_t raw = nullptr;
    // The size is passed explicitly, cut to 32 bits; a null tree means the library could not parse
    // the bytes.
    plist_from_xml(terminated.data(), static_cast<std::uint32_t>(terminated.size()), &raw);
    if (!raw) return std::nullopt;
    // Owns the library's tree until return, so it is freed whether fromNode succeeds or fails.
    std::unique_ptr<void, void (*)(plist_t)> tree(raw, plist_free);
    return fromNode(raw);
}

std::string writeXml(const Value& value) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n";
    // The root element starts at depth 0; each nested level adds one tab of indentation.
    appendValue(value, 0, &out);
    out += "</plist>\n";
    return out;
}

}  // namespace foundation::plist::detail
