#include "foundation/plist.h"

#include <fcntl.h>
#include <plist/plist.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <memory>

#include "foundation/bplist_check.h"
#include "foundation/device.h"
#include "foundation/files.h"
#include "foundation/root_path.h"

namespace foundation::plist {

namespace {

// Files larger than this are not property lists this system writes or reads.
constexpr size_t kMaxFileSize = 64u << 20;
constexpr int kMaxXmlDepth = 256;

struct PlistFree {
    void operator()(plist_t node) const { plist_free(node); }
};
using Node = std::unique_ptr<void, PlistFree>;

std::optional<Value> fromNode(plist_t node, int depth);

std::optional<Value> fromContainer(plist_t node, plist_type type, int depth) {
    if (depth > kMaxXmlDepth) return std::nullopt;
    if (type == PLIST_ARRAY) {
        Array array;
        uint32_t n = plist_array_get_size(node);
        array.reserve(n);
        for (uint32_t i = 0; i < n; ++i) {
            std::optional<Value> item = fromNode(plist_array_get_item(node, i), depth + 1);
            if (!item) return std::nullopt;
            array.push_back(std::move(*item));
        }
        return Value(std::move(array));
    }
    Dict dict;
    plist_dict_iter it = nullptr;
    plist_dict_new_iter(node, &it);
    if (!it) return std::nullopt;
    for (;;) {
        char* key = nullptr;
        plist_t item = nullptr;
        plist_dict_next_item(node, it, &key, &item);
        if (!item) {
            std::free(key);
            break;
        }
        std::string name = key ? key : "";
        std::free(key);
        std::optional<Value> value = fromNode(item, depth + 1);
        if (!value) {
            std::free(it);
            return std::nullopt;
        }
        dict.insert_or_assign(std::move(name), std::move(*value));
    }
    std::free(it);
    return Value(std::move(dict));
}

std::optional<Value> fromNode(plist_t node, int depth) {
    if (!node) return std::nullopt;
    plist_type type = plist_get_node_type(node);
    switch (type) {
        case PLIST_BOOLEAN: {
            uint8_t b = 0;
            plist_get_bool_val(node, &b);
            return Value(b != 0);
        }
        case PLIST_UINT:
        case PLIST_UID: {
            uint64_t u = 0;
            if (type == PLIST_UINT)
                plist_get_uint_val(node, &u);
            else
                plist_get_uid_val(node, &u);
            // Negative integers are stored in two's complement; read them back as such.
            return Value(static_cast<std::int64_t>(u));
        }
        case PLIST_REAL: {
            double d = 0;
            plist_get_real_val(node, &d);
            return Value(d);
        }
        case PLIST_STRING: {
            // By pointer and length: the copying accessor asserts on a string holding a NUL byte.
            uint64_t length = 0;
            const char* s = plist_get_string_ptr(node, &length);
            return Value(s ? std::string(s, length) : std::string());
        }
        case PLIST_DATE: {
            int32_t sec = 0, usec = 0;
            plist_get_date_val(node, &sec, &usec);
            // The library hands out the microseconds as a magnitude, with the seconds truncated toward zero.
            double fraction = std::abs(usec) / 1e6;
            return Value(Date{sec < 0 ? sec - fraction : sec + fraction});
        }
        case PLIST_DATA: {
            uint64_t length = 0;
            const char* bytes = plist_get_data_ptr(node, &length);
            Data data;
            if (bytes) data.bytes.assign(bytes, bytes + length);
            return Value(std::move(data));
        }
        case PLIST_ARRAY:
        case PLIST_DICT:
            return fromContainer(node, type, depth);
        default:
            return std::nullopt;
    }
}

// Length of the valid UTF-8 sequence at text[i], or 0 when the bytes there are not one.
size_t utf8SequenceAt(std::string_view text, size_t i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char c = byte(i);
    if (c < 0x80) return 1;
    size_t n = c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : c >= 0xc2 ? 2 : 0;
    if (n == 0 || c > 0xf4 || i + n > text.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xc0) != 0x80) return 0;
    }
    unsigned char second = byte(i + 1);
    if ((c == 0xe0 && second < 0xa0) || (c == 0xed && second >= 0xa0) || (c == 0xf0 && second < 0x90) ||
        (c == 0xf4 && second >= 0x90)) {
        return 0;  // overlong, surrogate or beyond U+10FFFF
    }
    return n;
}

// The library writes a string that is not UTF-8 as an empty, unreadable one; store U+FFFD for each bad byte
// instead, so that every file written reads back. Text stops at a NUL byte, as the C interface requires.
std::string validUtf8(const std::string& text) {
    std::string out;
    std::string_view view(text.c_str());
    for (size_t i = 0; i < view.size();) {
        size_t n = utf8SequenceAt(view, i);
        if (n == 0) {
            out += "\xef\xbf\xbd";
            ++i;
        } else {
            out.append(view.substr(i, n));
            i += n;
        }
    }
    return out;
}

plist_t toNode(const Value& value) {
    struct Visitor {
        plist_t operator()(const std::string& s) const { return plist_new_string(validUtf8(s).c_str()); }
        plist_t operator()(std::int64_t i) const { return plist_new_uint(static_cast<uint64_t>(i)); }
        plist_t operator()(double d) const { return plist_new_real(d); }
        plist_t operator()(bool b) const { return plist_new_bool(b ? 1 : 0); }
        plist_t operator()(const Date& d) const {
            double s = d.secondsSince2001;
            constexpr double kMin = std::numeric_limits<int32_t>::min(),
                             kMax = std::numeric_limits<int32_t>::max();
            if (!(s >= kMin)) s = kMin;  // also catches NaN
            if (s > kMax) s = kMax;
            double whole = std::trunc(s);
            return plist_new_date(static_cast<int32_t>(whole),
                                  static_cast<int32_t>(std::lround((s - whole) * 1e6)));
        }
        plist_t operator()(const Data& d) const {
            return plist_new_data(reinterpret_cast<const char*>(d.bytes.data()), d.bytes.size());
        }
        plist_t operator()(const Array& a) const {
            plist_t node = plist_new_array();
            for (const Value& item : a) plist_array_append_item(node, toNode(item));
            return node;
        }
        plist_t operator()(const Dict& d) const {
            plist_t node = plist_new_dict();
            for (const auto& [key, item] : d) plist_dict_set_item(node, validUtf8(key).c_str(), toNode(item));
            return node;
        }
    };
    return std::visit(Visitor{}, value.v);
}

// Nesting depth of an XML document, counted from its tags; the library's XML reader recurses per level.
bool xmlNestingIsShallow(std::string_view text) {
    int depth = 0;
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '<') continue;
        char next = text[i + 1];
        if (next == '/') {
            --depth;
        } else if (next != '?' && next != '!') {
            size_t close = text.find('>', i);
            if (close == std::string_view::npos) return true;  // the reader will refuse it
            if (text[close - 1] != '/' && ++depth > kMaxXmlDepth) return false;
            i = close;
        }
    }
    return true;
}

ReadResult readOpened(int fd, bool wantDictionary);

ReadResult readBytes(const std::string& real, bool wantDictionary) {
    ReadResult result;
    if (real.empty()) {
        result.state = ReadState::Unreadable;
        return result;
    }
    int fd = ::open(real.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        result.state = (errno == ENOENT || errno == ENOTDIR) ? ReadState::Missing : ReadState::Unreadable;
        return result;
    }
    return readOpened(fd, wantDictionary);
}

// A device path is opened inside the root, as every file of the device is.
ReadResult readDevicePath(std::string_view devicePath, bool wantDictionary) {
    Result<files::Fd> fd = files::openInRoot(devicePath, O_RDONLY);
    if (!fd) {
        ReadResult result;
        const int err = fd.error().sysErrno;
        result.state = (err == ENOENT || err == ENOTDIR) ? ReadState::Missing : ReadState::Unreadable;
        return result;
    }
    return readOpened(fd->release(), wantDictionary);
}

// Reads and parses the file open at `fd`, and closes it.
ReadResult readOpened(int fd, bool wantDictionary) {
    ReadResult result;
    std::string bytes;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            result.state = ReadState::Unreadable;
            return result;
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<size_t>(n));
        if (bytes.size() > kMaxFileSize) break;
    }
    ::close(fd);
    std::optional<Value> value = parse(bytes);
    if (!value || (wantDictionary && !value->is<Dict>())) {
        result.state = ReadState::Malformed;
        return result;
    }
    result.state = ReadState::Ok;
    result.value = std::move(*value);
    return result;
}

void describeInto(const Value& value, int indent, bool nested, std::string* out);

// Inside a collection, strings other than plain words are quoted, as the platform's descriptions do.
void describeString(const std::string& s, bool nested, std::string* out) {
    auto plain = [](unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '$' || c == '.' || c == '/' || c == ':' || c == '-' || c == '+' || c >= 0x80;
    };
    bool quote = nested && (s.empty() || std::find_if_not(s.begin(), s.end(), plain) != s.end());
    if (!quote) {
        *out += s;
        return;
    }
    *out += '"';
    for (char c : s) {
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
    std::snprintf(buffer, sizeof buffer, "%.16g", d);
    return buffer;
}

std::string formatDate(double secondsSince2001) {
    constexpr double kEpochOffset = 978307200.0;  // 2001-01-01 in Unix time
    std::time_t t = static_cast<std::time_t>(std::floor(secondsSince2001 + kEpochOffset));
    std::tm tm{};
    if (!gmtime_r(&t, &tm)) return formatReal(secondsSince2001);
    char buffer[64];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S +0000", &tm);
    return buffer;
}

std::string formatData(const Data& data) {
    static const char kHex[] = "0123456789abcdef";
    std::string out = "<";
    for (size_t i = 0; i < data.bytes.size(); ++i) {
        if (i > 0 && i % 4 == 0) out += ' ';
        out += kHex[data.bytes[i] >> 4];
        out += kHex[data.bytes[i] & 0xf];
    }
    out += '>';
    return out;
}

void describeInto(const Value& value, int indent, bool nested, std::string* out) {
    const std::string inner(static_cast<size_t>(indent + 4), ' ');
    const std::string outer(static_cast<size_t>(indent), ' ');
    if (const auto* s = value.get<std::string>()) {
        describeString(*s, nested, out);
    } else if (const auto* i = value.get<std::int64_t>()) {
        *out += std::to_string(*i);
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
        for (const auto& [key, item] : *dict) {
            *out += inner;
            describeString(key, true, out);
            *out += " = ";
            describeInto(item, indent + 4, true, out);
            *out += ";\n";
        }
        *out += outer + "}";
    }
}

}  // namespace

std::optional<Value> parse(std::string_view bytes) {
    if (bytes.empty() || bytes.size() > kMaxFileSize) return std::nullopt;
    plist_t raw = nullptr;
    if (bytes.size() >= 6 && bytes.substr(0, 6) == "bplist") {
        if (!binaryLooksSound(bytes)) return std::nullopt;
        plist_from_bin(bytes.data(), static_cast<uint32_t>(bytes.size()), &raw);
    } else {
        if (!xmlNestingIsShallow(bytes)) return std::nullopt;
        // A terminated copy: the XML reader has been seen to look one byte past the given length.
        std::string text(bytes);
        plist_from_xml(text.c_str(), static_cast<uint32_t>(text.size()), &raw);
    }
    Node node(raw);
    if (!node) return std::nullopt;
    return fromNode(node.get(), 0);
}

std::string serialize(const Value& value, Format format) {
    Node node(toNode(value));
    char* out = nullptr;
    uint32_t length = 0;
    if (format == Format::Binary) {
        plist_to_bin(node.get(), &out, &length);
    } else {
        plist_to_xml(node.get(), &out, &length);
    }
    std::string bytes = out ? std::string(out, length) : std::string();
    if (format == Format::Binary) {
        plist_to_bin_free(out);
    } else {
        plist_to_xml_free(out);
    }
    return bytes;
}

ReadResult readFile(std::string_view devicePath) {
    return readDevicePath(devicePath, false);
}
ReadResult readDictionary(std::string_view devicePath) {
    return readDevicePath(devicePath, true);
}
ReadResult readFileReal(const std::string& realPath) {
    return readBytes(realPath, false);
}
ReadResult readDictionaryReal(const std::string& realPath) {
    return readBytes(realPath, true);
}

Status writeFile(std::string_view devicePath, const Value& value, Format format) {
    std::string bytes = serialize(value, format);
    if (bytes.empty())
        return Status::failure("could not encode a property list for " + std::string(devicePath));
    return files::writeAtomic(devicePath, bytes);
}

std::string describe(const Value& value) {
    std::string out;
    describeInto(value, 0, false, &out);
    return out;
}

std::vector<std::string> stringsOf(const Value& value) {
    std::vector<std::string> strings;
    if (const Array* array = value.get<Array>()) {
        for (const Value& item : *array) {
            if (const std::string* s = item.get<std::string>()) strings.push_back(*s);
        }
    }
    return strings;
}

}  // namespace foundation::plist
