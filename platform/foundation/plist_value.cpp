/*
 * Implements the value types of a property list: Dict keeps its entries in insertion order and
 * adds a hash index once it holds kIndexedFrom entries, Value compares by content, and View is a
 * read-only handle into a shared tree. Each Dict lookup goes through positionOf, which gives the
 * entry count for a missing key, so find lands just past the last entry and emplace learns the new
 * entry's position from the same call. Reals and dates compare with every NaN equal and 0.0
 * unequal to -0.0. A View shares ownership of the whole tree while pointing at one node inside it.
 */
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "foundation/plist.h"

namespace foundation::plist {

namespace {

// Reals and dates compare as the formats store them: the same bits, with every NaN the same.
bool sameReal(double a, double b) {
    // Any NaN equals any other NaN, whatever its bits, and equals nothing else.
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    // The sign test keeps 0.0 and -0.0 apart, which == alone would call equal.
    return a == b && std::signbit(a) == std::signbit(b);
}

}  // namespace

Dict::Dict(std::initializer_list<Entry> entries) {
    entries_.reserve(entries.size());
    // Through insert_or_assign, a key given twice keeps its first position and its last value.
    for (const Entry& entry : entries) insert_or_assign(entry.first, entry.second);
}

std::size_t Dict::positionOf(std::string_view key) const {
    // Below kIndexedFrom entries index_ stays empty and a linear scan is used.
    if (entries_.size() < kIndexedFrom) {
        for (std::size_t i = 0; i < entries_.size(); ++i)
            if (entries_[i].first == key) return i;
        return entries_.size();
    }
    auto it = index_.find(key);
    return it == index_.end() ? entries_.size() : it->second;
}

void Dict::rebuildIndex() {
    index_.clear();
    if (entries_.size() < kIndexedFrom) return;
    index_.reserve(entries_.size());
    for (std::size_t i = 0; i < entries_.size(); ++i) index_.emplace(entries_[i].first, i);
}

Dict::iterator Dict::find(std::string_view key) {
    return entries_.begin() + static_cast<std::ptrdiff_t>(positionOf(key));
}

Dict::const_iterator Dict::find(std::string_view key) const {
    return entries_.begin() + static_cast<std::ptrdiff_t>(positionOf(key));
}

std::pair<Dict::iterator, bool> Dict::emplace(std::string_view key, Value value) {
    const std::size_t at = positionOf(key);
    if (at != entries_.size()) return {entries_.begin() + static_cast<std::ptrdiff_t>(at), false};
    entries_.emplace_back(std::string(key), std::move(value));
    // At exactly kIndexedFrom the index is built from every entry; past it only the new entry is
    // added, its position being the old size held in `at`.
    if (entries_.size() == kIndexedFrom) {
        rebuildIndex();
    } else if (entries_.size() > kIndexedFrom) {
        index_.emplace(entries_.back().first, at);
    }
    return {entries_.begin() + static_cast<std::ptrdiff_t>(at), true};
}

Value& Dict::at(std::string_view key) {
    const std::size_t position = positionOf(key);
    // A missing key throws, unlike operator[], which inserts an empty Value.
    if (position == entries_.size()) throw std::out_of_range("no such key in a property list dictionary");
    return entries_[position].second;
}

const Value& Dict::at(std::string_view key) const {
    return const_cast<Dict*>(this)->at(key);
}

Value& Dict::operator[](std::string_view key) {
    return emplace(key, Value()).first->second;
}

void Dict::insert_or_assign(std::string_view key, Value value) {
    // A placeholder goes in first and is then assigned, so an existing key keeps its place in the
    // order.
    auto [it, added] = emplace(key, Value());
    it->second = std::move(value);
}

std::size_t Dict::erase(std::string_view key) {
    const std::size_t at = positionOf(key);
    if (at == entries_.size()) return 0;
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
    // Erasing shifts every later position down by one, so the index is rebuilt in full.
    rebuildIndex();
    return 1;
}

void Dict::clear() {
    entries_.clear();
    index_.clear();
}

// Order-independent: equal sizes plus every key found in the other with an equal value.
bool Dict::operator==(const Dict& other) const {
    if (size() != other.size()) return false;
    for (const auto& [key, value] : entries_) {
        auto it = other.find(key);
        if (it == other.end() || !(it->second == value)) return false;
    }
    return true;
}

bool Date::operator==(const Date& other) const {
    return sameReal(secondsSince2001, other.secondsSince2001);
}

Value::Value(std::uint64_t u) {
    // One number has one form, so variant equality works: 5u is held as int64 5, while 2^63 stays
    // uint64.
    if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        v = static_cast<std::int64_t>(u);
    } else {
        v = u;
    }
}

bool Value::operator==(const Value& other) const {
    if (const double* a = get<double>()) {
        const double* b = other.get<double>();
        return b && sameReal(*a, *b);
    }
    return v == other.v;
}

// The file's tree is made as a changeable value and only ever reached through const: take() may move out of
// it once no other view can see it.
View::View(Value value) : node_(std::make_shared<Value>(std::move(value))) {}

Value View::take() && {
    std::shared_ptr<const Value> node = std::move(node_);
    if (!node) return Value();
    // Another View still shares the tree, so the value is copied; moving would empty what that
    // View sees.
    if (node.use_count() != 1) return *node;
    return std::move(*const_cast<Value*>(node.get()));
}

std::optional<Kind> View::kind() const {
    if (!node_) return std::nullopt;
    return node_->kind();
}

View View::operator[](std::string_view key) const {
    const Dict* dict = get<Dict>();
    if (!dict) return View();
    auto it = dict->find(key);
    // The child View shares node_, so the tree stays alive for as long as the child points into
    // it.
    return it == dict->end() ? View() : View(node_, &it->second);
}

View View::operator[](std::size_t index) const {
    const Array* array = get<Array>();
    if (!array || index >= array->size()) return View();
    return View(node_, &(*array)[index]);
}

}  // namespace foundation::plist
