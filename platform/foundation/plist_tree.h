// Property lists kept in libplist's own tree, for a caller that moves whole dictionaries from file to file
// without looking inside them (respring's cache rebuild): no conversion to a Value and back. Reading checks
// and writing mends exactly as parse and serialize do.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "foundation/plist.h"

namespace foundation::plist {

class Tree {
  public:
    Tree() = default;
    ~Tree();
    Tree(Tree&& other) noexcept;
    Tree& operator=(Tree&& other) noexcept;
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;

    static Tree dictionary();  // a new, empty one
    // The dictionary the bytes hold; nullopt when they are not a property list or hold another kind.
    static std::optional<Tree> parseDictionary(std::string_view bytes);
    // readDictionary's rules; `out` is set when the state is Ok.
    static ReadState readDictionary(std::string_view devicePath, Tree* out);

    // The string under `key`; nullopt when there is none or the value is of another kind.
    std::optional<std::string> string(const char* key) const;
    bool holdsDictionary(const char* key) const;
    void setString(const char* key, const std::string& value);
    // Moves `child` in under `key`, in place of what was there.
    void set(const std::string& key, Tree child);

    // Empty when the library could not encode it.
    std::string serialize(Format format) const;
    Status writeFile(std::string_view devicePath, Format format) const;

  private:
    explicit Tree(void* node) : node_(node) {}
    void* node_ = nullptr;
};

}  // namespace foundation::plist
