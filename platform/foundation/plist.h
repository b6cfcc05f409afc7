// Property lists (XML and binary): an owned value type for every kind the formats hold, and a read-only view
// of a parsed file that several threads may share.
//
// Every value comes through a read and a write exactly. libplist 2.2 (the one the system ships) cannot give
// that through its interface: its date call hands out 32-bit seconds and whole microseconds, its integer call
// does not tell a negative number from an unsigned one above 2^63, its writer takes dates only as 32-bit
// seconds and writes no unsigned integer above 2^63, no XML date before year 1000 in four digits and no -0,
// and its binary reader refuses 128-bit integers. So binary files are read and written here, from the bytes
// the structure check walked; XML is read by the library, with integers above 2^63 and dates taken from its
// text form of the node, and written here.
#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "result.h"

namespace foundation::plist {

struct Value;
using Array = std::vector<Value>;

// A dictionary in its keys' order: the file's order for one that was read, insertion order for one built.
// Keys are unique; setting a key that is there keeps its place. Change values through iteration, never keys.
class Dict {
  public:
    using Entry = std::pair<std::string, Value>;
    using iterator = std::vector<Entry>::iterator;
    using const_iterator = std::vector<Entry>::const_iterator;

    Dict() = default;
    Dict(std::initializer_list<Entry> entries);

    // Defined below, once Value is complete.
    iterator begin();
    iterator end();
    const_iterator begin() const;
    const_iterator end() const;
    std::size_t size() const;
    bool empty() const;

    iterator find(std::string_view key);
    const_iterator find(std::string_view key) const;
    // The value at `key`; throws std::out_of_range when missing, as a standard map does.
    Value& at(std::string_view key);
    const Value& at(std::string_view key) const;
    bool contains(std::string_view key) const;
    std::size_t count(std::string_view key) const { return contains(key) ? 1 : 0; }
    // The value at `key`, added at the end (an empty string) when missing.
    Value& operator[](std::string_view key);
    void insert_or_assign(std::string_view key, Value value);
    // Adds at the end when missing; returns the entry and whether it was added.
    std::pair<iterator, bool> emplace(std::string_view key, Value value);
    std::size_t erase(std::string_view key);
    void clear();
    void reserve(std::size_t n);

    // Same keys with equal values, in any order.
    bool operator==(const Dict& other) const;

  private:
    // Small dictionaries are searched in place; larger ones keep an index from key to position.
    static constexpr std::size_t kIndexedFrom = 16;
    std::size_t positionOf(std::string_view key) const;
    void rebuildIndex();

    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>()(key); }
    };
    std::vector<Entry> entries_;
    std::unordered_map<std::string, std::size_t, KeyHash, std::equal_to<>> index_;
};

// A point in time as seconds since 2001-01-01 00:00:00 UTC (the platform's reference date). A double is
// exact for both forms: binary files store this very double, XML files whole seconds, and every whole second
// from year 1 to 9999 is a double.
struct Date {
    double secondsSince2001 = 0;
    bool operator==(const Date& other) const;
};
struct Data {
    std::vector<std::uint8_t> bytes;
    bool operator==(const Data&) const = default;
};
// A reference of keyed archives. Only binary files hold it as its own kind; XML writes it as the dictionary
// {"CF$UID": n}, which reads back as that dictionary.
struct Uid {
    std::uint64_t value = 0;
    bool operator==(const Uid&) const = default;
};

enum class Kind { String, Integer, Unsigned, Real, Boolean, Date, Data, Array, Dict, Uid };

namespace detail {
template <class T, class... Kinds>
constexpr std::size_t indexIn(const std::variant<Kinds...>*) {
    std::size_t i = 0;
    (void)((std::is_same_v<T, Kinds> ? true : (++i, false)) || ...);
    return i;
}
}  // namespace detail

// An owned value. Integers from -2^63 to 2^63-1 are std::int64_t; only those above are std::uint64_t, so
// each integer has one kind. Equality is exact: a NaN equals a NaN, -0 differs from 0.
struct Value {
    Value() : v(std::string()) {}
    Value(std::string s) : v(std::move(s)) {}
    Value(const char* s) : v(std::string(s)) {}
    Value(std::int64_t i) : v(i) {}
    Value(std::uint64_t u);
    Value(int i) : v(std::int64_t(i)) {}
    Value(double d) : v(d) {}
    Value(bool b) : v(b) {}
    Value(Date d) : v(d) {}
    Value(Data d) : v(std::move(d)) {}
    Value(Array a) : v(std::move(a)) {}
    Value(Dict d) : v(std::move(d)) {}
    Value(Uid u) : v(u) {}

    template <class T>
    bool is() const {
        return v.index() == detail::indexIn<T>(static_cast<Storage*>(nullptr));
    }
    template <class T>
    const T* get() const {
        return std::get_if<T>(&v);
    }
    template <class T>
    T* get() {
        return std::get_if<T>(&v);
    }
    Kind kind() const { return static_cast<Kind>(v.index()); }
    bool operator==(const Value& other) const;

  private:
    // In the order of Kind.
    using Storage =
        std::variant<std::string, std::int64_t, std::uint64_t, double, bool, Date, Data, Array, Dict, Uid>;
    Storage v;
};

inline Dict::iterator Dict::begin() {
    return entries_.begin();
}
inline Dict::iterator Dict::end() {
    return entries_.end();
}
inline Dict::const_iterator Dict::begin() const {
    return entries_.begin();
}
inline Dict::const_iterator Dict::end() const {
    return entries_.end();
}
inline std::size_t Dict::size() const {
    return entries_.size();
}
inline bool Dict::empty() const {
    return entries_.empty();
}
inline bool Dict::contains(std::string_view key) const {
    return positionOf(key) != entries_.size();
}
inline void Dict::reserve(std::size_t n) {
    entries_.reserve(n);
}

// A read-only view of a node of a parsed file. The file's values are one immutable tree shared by every view
// into it; a view keeps the tree alive. Nothing changes it, so views (and the values they point at) may be
// read from any number of threads at once. An empty view (a failed read, a missing key) has no kind and
// gives null for every get.
class View {
  public:
    View() = default;
    explicit View(Value value);

    explicit operator bool() const { return node_ != nullptr; }
    std::optional<Kind> kind() const;
    template <class T>
    bool is() const {
        return node_ && node_->is<T>();
    }
    // A pointer into the file, valid while a view into it lives: so never taken from a temporary view.
    template <class T>
    const T* get() const& {
        return node_ ? node_->get<T>() : nullptr;
    }
    template <class T>
    const T* get() const&& = delete;
    // The node at `key` of a dictionary, sharing this file; empty when missing or not a dictionary.
    View operator[](std::string_view key) const;
    // The element at `index` of an array; empty when out of range or not an array.
    View operator[](std::size_t index) const;
    // The node itself; valid while this view (or another into the same file) lives. Null for an empty view.
    const Value* value() const& { return node_.get(); }
    const Value* value() const&& = delete;
    // An owned copy, for a caller that keeps or changes it.
    Value copy() const { return node_ ? *node_ : Value(); }
    // The same, taken from a view that is the only one into its file (a file just read) without copying;
    // otherwise a copy. The view is empty afterwards.
    Value take() &&;
    bool operator==(const Value& other) const { return node_ && *node_ == other; }

  private:
    View(std::shared_ptr<const Value> file, const Value* node) : node_(std::move(file), node) {}
    std::shared_ptr<const Value> node_;
};

enum class Format { Xml, Binary };

// nullopt when the bytes are not a property list (malformed, truncated, empty, or holding a value no kind
// here holds, such as an integer beyond 64 bits). Binary input is checked for sound structure first.
std::optional<View> parse(std::string_view bytes);
std::string serialize(const Value& value, Format format);
std::string serialize(const View& view, Format format);

// A property list file as read: its top-level value, and the form it was in, for writing it back as it was.
struct Document {
    View root;
    Format format = Format::Xml;
};
// Reads a property list file at a device path. A failed read is never an empty one: it fails with NotFound
// when the file or a folder on its way is missing, with the file layer's error (its errno and the path) when
// the file cannot be read, and with Corrupt when the bytes are not a property list.
Result<View> readFile(std::string_view devicePath);
// Reads a dictionary: the same failures, and WrongKind when the file holds another top-level kind.
Result<View> readDictionary(std::string_view devicePath);
// The same with the form the file was in, for a caller that writes the file back.
Result<Document> readDictionaryDocument(std::string_view devicePath);
// Writes the whole file atomically (temporary file in the same directory, synced, renamed, directory synced).
Result<void> writeFile(std::string_view devicePath, const Value& value, Format format);
Result<void> writeFile(std::string_view devicePath, const View& view, Format format);

// The object formatted as "%@" formats it: strings as themselves, integers in decimal, reals as "%.16g"
// prints them ("2.5", "0.1", "1e+20"), booleans "1"/"0", dates as "2001-01-01 00:00:00 +0000", data as
// "<01020304 05>", arrays and dictionaries in the platform's description syntax ("(\n    a,\n    b\n)",
// "{\n    key = value;\n}", keys sorted; nested strings other than plain words are quoted).
std::string describe(const Value& value);

// String array helper: the strings of an array value, other elements skipped; empty for a non-array.
std::vector<std::string> stringsOf(const Value& value);

}  // namespace foundation::plist
