// Property lists (XML and binary) through libplist: one value type for every kind the format holds.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "result.h"

namespace foundation::plist {

struct Value;
using Array = std::vector<Value>;
using Dict = std::map<std::string, Value>;
// Binary files keep microseconds, XML files whole seconds (the format's text form has no fraction).
struct Date {
    double secondsSince2001 = 0;  // the platform's reference date
    bool operator==(const Date&) const = default;
};
struct Data {
    std::vector<std::uint8_t> bytes;
    bool operator==(const Data&) const = default;
};

namespace detail {
struct Document;
// A value still held in the library's tree of a file that was read: the tree stays alive while any value
// refers to it, and is never changed.
struct Unread {
    std::shared_ptr<const Document> document;
    void* node = nullptr;
    bool operator==(const Unread&) const = default;
};
template <class T, class... Kinds>
constexpr std::size_t indexIn(const std::variant<Kinds...>*) {
    std::size_t i = 0;
    (void)((std::is_same_v<T, Kinds> ? true : (++i, false)) || ...);
    return i;
}
}  // namespace detail

// A value read from bytes keeps the library's tree and takes its containers out of it one level at a time, on
// first access; a value read and written again without being looked into goes back to the library as it is
// (its keys in the file's order). Since looking into a value changes what it holds, a value that is still
// unread must not be read from two threads at once, unlike a standard container.
struct Value {
    Value() : v(std::string()) {}
    Value(std::string s) : v(std::move(s)) {}
    Value(const char* s) : v(std::string(s)) {}
    Value(std::int64_t i) : v(i) {}
    Value(int i) : v(std::int64_t(i)) {}
    Value(double d) : v(d) {}
    Value(bool b) : v(b) {}
    Value(Date d) : v(d) {}
    Value(Data d) : v(std::move(d)) {}
    Value(Array a) : v(std::move(a)) {}
    Value(Dict d) : v(std::move(d)) {}
    explicit Value(detail::Unread unread) : v(std::move(unread)) {}

    template <class T>
    bool is() const {
        constexpr std::size_t index = detail::indexIn<T>(static_cast<Storage*>(nullptr));
        return unread() ? unreadKind() == index : v.index() == index;
    }
    template <class T>
    const T* get() const {
        readIn();
        return std::get_if<T>(&v);
    }
    template <class T>
    T* get() {
        readIn();
        return std::get_if<T>(&v);
    }
    bool operator==(const Value& other) const;

    // The library's node this value still reads from, or null once it holds its own.
    const detail::Unread* unreadPart() const { return std::get_if<detail::Unread>(&v); }

  private:
    using Storage =
        std::variant<std::string, std::int64_t, double, bool, Date, Data, Array, Dict, detail::Unread>;
    bool unread() const { return std::holds_alternative<detail::Unread>(v); }
    void readIn() const {
        if (unread()) readUnread();
    }
    void readUnread() const;
    std::size_t unreadKind() const;

    mutable Storage v;
};

enum class Format { Xml, Binary };

// nullopt when the bytes are not a property list (malformed, truncated, empty). Binary input is checked for
// sound structure first; text that is not UTF-8 is written as U+FFFD and stops at a NUL byte.
std::optional<Value> parse(std::string_view bytes);
// The same, reading a string in place: its own terminator ends the text for the library's XML reader, so the
// bytes are not copied first.
std::optional<Value> parse(const std::string& bytes);
std::optional<Value> parse(const char* bytes);
std::string serialize(const Value& value, Format format);

// The bytes the library writes for a value, in the buffer it wrote them to: what files are written from, with
// no copy. Empty when the value could not be encoded.
class Encoding {
  public:
    Encoding(const Value& value, Format format);
    ~Encoding();
    Encoding(const Encoding&) = delete;
    Encoding& operator=(const Encoding&) = delete;

    std::string_view bytes() const { return bytes_ ? std::string_view(bytes_, length_) : std::string_view(); }

  private:
    std::unique_ptr<void, void (*)(void*)> built_;
    Format format_;
    char* bytes_ = nullptr;
    std::uint32_t length_ = 0;
};

enum class ReadState { Ok, Missing, Malformed, Unreadable };
struct ReadResult {
    ReadState state = ReadState::Missing;
    Value value;
    bool ok() const { return state == ReadState::Ok; }
};
// Reads a property list file at a device path.
ReadResult readFile(std::string_view devicePath);
// Reads a dictionary; any other top-level kind counts as Malformed.
ReadResult readDictionary(std::string_view devicePath);
// Writes the whole file atomically (temporary file in the same directory, synced, renamed, directory synced).
Result<void> writeFile(std::string_view devicePath, const Value& value, Format format);

// The object formatted as "%@" formats it: strings as themselves, integers in decimal, reals as "%.16g"
// prints them ("2.5", "0.1", "1e+20"), booleans "1"/"0", dates as "2001-01-01 00:00:00 +0000", data as
// "<01020304 05>", arrays and dictionaries in the platform's description syntax ("(\n    a,\n    b\n)",
// "{\n    key = value;\n}"; nested strings other than plain words are quoted).
std::string describe(const Value& value);

// String array helper: the strings of an array value, other elements skipped; empty for a non-array.
std::vector<std::string> stringsOf(const Value& value);

}  // namespace foundation::plist
