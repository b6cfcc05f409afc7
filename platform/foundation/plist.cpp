#include "foundation/plist.h"

#include <fcntl.h>
#include <plist/plist.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <memory>
#include <utility>

#include "foundation/bplist_check.h"
#include "foundation/device.h"
#include "foundation/files.h"

namespace foundation::plist {

namespace detail {
// The library's tree of one file that was read, shared by every value still reading from it.
struct Document {
    std::unique_ptr<void, void (*)(plist_t)> root{nullptr, plist_free};
    // Every text in the tree is UTF-8 without a NUL byte and every node is a kind a value keeps as it is
    // (no uid): the library writes the tree as it is exactly as it would write the values read from it.
    bool writesAsRead = false;
};
}  // namespace detail

namespace {

// Files larger than this are not property lists this system writes or reads.
constexpr size_t kMaxFileSize = 64u << 20;
constexpr int kMaxXmlDepth = 256;
// The same limit counted in tags: the document's <plist> element and the innermost value's own tag come on
// top of the containers, so every value read from a binary file can be written as text and read back.
constexpr int kMaxXmlTagDepth = kMaxXmlDepth + 2;

using detail::Document;
using detail::Unread;

// A scalar node's value.
Value scalarValue(plist_t node, plist_type type) {
    switch (type) {
        case PLIST_BOOLEAN: {
            uint8_t b = 0;
            plist_get_bool_val(node, &b);
            return b != 0;
        }
        case PLIST_UINT:
        case PLIST_UID: {
            uint64_t u = 0;
            if (type == PLIST_UINT)
                plist_get_uint_val(node, &u);
            else
                plist_get_uid_val(node, &u);
            // Negative integers are stored in two's complement; read them back as such.
            return static_cast<std::int64_t>(u);
        }
        case PLIST_REAL: {
            double d = 0;
            plist_get_real_val(node, &d);
            return d;
        }
        case PLIST_DATE: {
            int32_t sec = 0, usec = 0;
            plist_get_date_val(node, &sec, &usec);
            // The library hands out the microseconds as a magnitude, with the seconds truncated toward zero.
            double fraction = std::abs(usec) / 1e6;
            return Date{sec < 0 ? sec - fraction : sec + fraction};
        }
        case PLIST_DATA: {
            uint64_t length = 0;
            const char* bytes = plist_get_data_ptr(node, &length);
            Data data;
            if (bytes) data.bytes.assign(bytes, bytes + length);
            return data;
        }
        default: {
            // By pointer and length: the copying accessor asserts on a string holding a NUL byte. The
            // library's readers give no other kind (its XML reader makes a stray key a string; binary input
            // is checked beforehand), so anything else would read as empty text.
            uint64_t length = 0;
            const char* s = type == PLIST_STRING ? plist_get_string_ptr(node, &length) : nullptr;
            return std::string(s ? s : "", s ? length : 0);
        }
    }
}

// An element of a container being read: a container stays in the library's tree until it is looked into,
// anything else is read at once (its holder is being looked into, so it will be too).
Value elementValue(const std::shared_ptr<const Document>& document, plist_t node) {
    const plist_type type = plist_get_node_type(node);
    if (type == PLIST_ARRAY || type == PLIST_DICT) return Value(Unread{document, node});
    return scalarValue(node, type);
}

// One level of a node: a scalar becomes its value, a container a container of elements. Containers are
// filled in place, walking the library's sibling links: no per-key search (keys arrive in the file's order,
// usually sorted, so each goes in at the end of the map) and no indexed lookup, which the library answers by
// walking the list from its start.
Value levelValue(const Unread& unread) {
    plist_t node = unread.node;
    const plist_type type = plist_get_node_type(node);
    if (type == PLIST_ARRAY) {
        Array array;
        array.reserve(plist_array_get_size(node));
        plist_array_iter it = nullptr;
        plist_array_new_iter(node, &it);
        for (;;) {
            plist_t item = nullptr;
            if (it) plist_array_next_item(node, it, &item);
            if (!item) break;
            array.push_back(elementValue(unread.document, item));
        }
        std::free(it);
        return array;
    }
    if (type == PLIST_DICT) {
        Dict dict;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        for (;;) {
            char* key = nullptr;
            plist_t item = nullptr;
            if (it) plist_dict_next_item(node, it, &key, &item);
            if (!item) {
                std::free(key);
                break;
            }
            // A repeated key keeps the last value, as a lookup in the file would find it.
            auto at = dict.emplace_hint(dict.end(), std::piecewise_construct,
                                        std::forward_as_tuple(key ? key : ""), std::forward_as_tuple());
            std::free(key);
            at->second = elementValue(unread.document, item);
        }
        std::free(it);
        return dict;
    }
    return scalarValue(node, type);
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

// True when the text can go to the library as it is: UTF-8 throughout and no NUL byte. Runs of ASCII are
// checked thirty-two bytes at a time, since nearly every string a property list holds is ASCII.
bool isPlainUtf8(std::string_view text) {
    constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
    // A byte with its top bit set, or a zero byte, shows as a top bit here.
    auto unusual = [](uint64_t word) { return ((word - kOnes) & ~word) | word; };
    size_t i = 0;
    while (i < text.size()) {
        if (i + 32 <= text.size()) {
            uint64_t w[4];
            std::memcpy(w, text.data() + i, 32);
            if (((unusual(w[0]) | unusual(w[1]) | unusual(w[2]) | unusual(w[3])) & kHigh) == 0) {
                i += 32;
                continue;
            }
        }
        if (i + 8 <= text.size()) {
            uint64_t word;
            std::memcpy(&word, text.data() + i, 8);
            if ((unusual(word) & kHigh) == 0) {
                i += 8;
                continue;
            }
        }
        if (text[i] == '\0') return false;
        size_t n = utf8SequenceAt(text, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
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

// Calls `use` with the text as the library may take it, copying only when it has to be mended.
template <class Use>
auto withValidUtf8(const std::string& text, Use use) {
    if (isPlainUtf8(text)) return use(text.c_str());
    return use(validUtf8(text).c_str());
}

plist_t toNode(const Value& value);

plist_t dateNode(const Date& d) {
    double s = d.secondsSince2001;
    constexpr double kMin = std::numeric_limits<int32_t>::min(), kMax = std::numeric_limits<int32_t>::max();
    if (!(s >= kMin)) s = kMin;  // also catches NaN
    if (s > kMax) s = kMax;
    double whole = std::trunc(s);
    return plist_new_date(static_cast<int32_t>(whole), static_cast<int32_t>(std::lround((s - whole) * 1e6)));
}

// The library's tree for a value. What is still unread goes over as the library's own copy when the file it
// came from needs no mending; otherwise it is read here and mended like any value.
plist_t toNode(const Value& value) {
    if (const Unread* unread = value.unreadPart()) {
        if (unread->document->writesAsRead) return plist_copy(unread->node);
        Value read(*unread);
        (void)read.get<Dict>();
        return toNode(read);
    }
    if (const auto* s = value.get<std::string>())
        return withValidUtf8(*s, [](const char* text) { return plist_new_string(text); });
    if (const auto* i = value.get<std::int64_t>()) return plist_new_uint(static_cast<uint64_t>(*i));
    if (const auto* d = value.get<double>()) return plist_new_real(*d);
    if (const auto* b = value.get<bool>()) return plist_new_bool(*b ? 1 : 0);
    if (const auto* date = value.get<Date>()) return dateNode(*date);
    if (const auto* data = value.get<Data>())
        return plist_new_data(reinterpret_cast<const char*>(data->bytes.data()), data->bytes.size());
    if (const auto* array = value.get<Array>()) {
        plist_t node = plist_new_array();
        for (const Value& item : *array) plist_array_append_item(node, toNode(item));
        return node;
    }
    plist_t node = plist_new_dict();
    for (const auto& [key, item] : *value.get<Dict>()) {
        plist_t child = toNode(item);
        withValidUtf8(key, [&](const char* text) {
            plist_dict_set_item(node, text, child);
            return 0;
        });
    }
    return node;
}

// Nesting depth of an XML document, counted from its tags; the library's XML reader recurses per level.
bool xmlNestingIsShallow(std::string_view text) {
    int depth = 0;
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
            i = close;
        }
    }
    return true;
}

std::optional<Value> parseTerminated(std::string_view bytes);

ReadResult parseRead(ReadState state, const std::string& bytes, bool wantDictionary) {
    ReadResult result;
    result.state = state;
    if (result.state != ReadState::Ok) return result;
    std::optional<Value> value = parseTerminated(bytes);
    if (!value || (wantDictionary && !value->is<Dict>())) {
        result.state = ReadState::Malformed;
        return result;
    }
    result.value = std::move(*value);
    return result;
}

ReadResult readDevicePath(std::string_view devicePath, bool wantDictionary) {
    Result<std::string> bytes = files::read(devicePath);
    if (bytes) return parseRead(ReadState::Ok, *bytes, wantDictionary);
    const bool missing = bytes.error().code == ErrorCode::NotFound || bytes.error().sysErrno == ENOTDIR;
    return parseRead(missing ? ReadState::Missing : ReadState::Unreadable, {}, wantDictionary);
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

namespace {

// The library's tree for checked bytes. `bytes` must be followed by a NUL byte in memory (a std::string's own
// terminator): the library's XML reader has been seen to look one byte past the given length.
std::shared_ptr<Document> documentFromTerminated(std::string_view bytes) {
    if (bytes.empty() || bytes.size() > kMaxFileSize) return nullptr;
    const bool binary = bytes.size() >= 6 && bytes.substr(0, 6) == "bplist";
    bool writesAsRead = false;
    plist_t raw = nullptr;
    if (binary) {
        if (!binaryLooksSound(bytes, &writesAsRead)) return nullptr;
        plist_from_bin(bytes.data(), static_cast<uint32_t>(bytes.size()), &raw);
    } else {
        if (!xmlNestingIsShallow(bytes)) return nullptr;
        plist_from_xml(bytes.data(), static_cast<uint32_t>(bytes.size()), &raw);
    }
    if (!raw) return nullptr;
    auto document = std::make_shared<Document>();
    document->root.reset(raw);
    // XML text that is UTF-8 throughout, with no character reference that could stand for a NUL or a broken
    // sequence, and no uid, reads into a tree that needs no mending.
    document->writesAsRead = binary ? writesAsRead
                                    : isPlainUtf8(bytes) && bytes.find("&#") == std::string_view::npos &&
                                          bytes.find("$UID") == std::string_view::npos;
    return document;
}

std::optional<Value> parseTerminated(std::string_view bytes) {
    std::shared_ptr<Document> document = documentFromTerminated(bytes);
    if (!document) return std::nullopt;
    plist_t root = document->root.get();
    return Value(Unread{std::move(document), root});
}

}  // namespace

// A value still unread from a file that needs no mending is written from the library's tree as it is.
Encoding::Encoding(const Value& value, Format format) : built_(nullptr, plist_free), format_(format) {
    plist_t tree = nullptr;
    const Unread* unread = value.unreadPart();
    if (unread && unread->document->writesAsRead) {
        tree = unread->node;
    } else {
        built_.reset(toNode(value));
        tree = built_.get();
    }
    if (format == Format::Binary) {
        plist_to_bin(tree, &bytes_, &length_);
    } else {
        plist_to_xml(tree, &bytes_, &length_);
    }
}

// The buffer goes before the tree: freeing a block this large first gathers up every small one freed before
// it, and the tree is thousands of them.
Encoding::~Encoding() {
    if (format_ == Format::Binary) {
        plist_to_bin_free(bytes_);
    } else {
        plist_to_xml_free(bytes_);
    }
}

void Value::readUnread() const {
    // Moved out first: the document stays alive while this value takes its level out of the tree.
    Unread unread = std::move(*std::get_if<Unread>(&v));
    v = std::move(levelValue(unread).v);
}

std::size_t Value::unreadKind() const {
    auto index = [](auto* kind) {
        return detail::indexIn<std::remove_pointer_t<decltype(kind)>>(static_cast<Storage*>(nullptr));
    };
    switch (plist_get_node_type(std::get_if<Unread>(&v)->node)) {
        case PLIST_BOOLEAN:
            return index(static_cast<bool*>(nullptr));
        case PLIST_UINT:
        case PLIST_UID:
            return index(static_cast<std::int64_t*>(nullptr));
        case PLIST_REAL:
            return index(static_cast<double*>(nullptr));
        case PLIST_DATE:
            return index(static_cast<Date*>(nullptr));
        case PLIST_DATA:
            return index(static_cast<Data*>(nullptr));
        case PLIST_ARRAY:
            return index(static_cast<Array*>(nullptr));
        case PLIST_DICT:
            return index(static_cast<Dict*>(nullptr));
        default:
            return index(static_cast<std::string*>(nullptr));
    }
}

bool Value::operator==(const Value& other) const {
    readIn();
    other.readIn();
    return v == other.v;
}

std::optional<Value> parse(std::string_view bytes) {
    if (bytes.size() >= 6 && bytes.substr(0, 6) == "bplist") return parseTerminated(bytes);
    // A terminated copy for the XML reader.
    return parseTerminated(std::string(bytes));
}
std::optional<Value> parse(const std::string& bytes) {
    return parseTerminated(bytes);
}
std::optional<Value> parse(const char* bytes) {
    return parseTerminated(bytes);
}

std::string serialize(const Value& value, Format format) {
    return std::string(Encoding(value, format).bytes());
}

ReadResult readFile(std::string_view devicePath) {
    return readDevicePath(devicePath, false);
}
ReadResult readDictionary(std::string_view devicePath) {
    return readDevicePath(devicePath, true);
}

Result<void> writeFile(std::string_view devicePath, const Value& value, Format format) {
    // Written from the library's own buffer: a file as large as the installation cache is not copied first.
    const Encoding encoded(value, format);
    if (encoded.bytes().empty())
        return Error::make(ErrorCode::InvalidArgument, "",
                           "could not encode a property list for " + std::string(devicePath));
    return files::writeAtomic(devicePath, encoded.bytes());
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
