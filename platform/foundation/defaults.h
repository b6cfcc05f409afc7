// The preferences domain (user defaults): one property list per domain under /var/mobile/Library/Preferences.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plist.h"
#include "result.h"

namespace foundation {

// The reading rule every caller uses: format the stored object as "%@" and take the integer value of that
// text. Absent -> 0, "02" -> 2, number or boolean 1 -> 1, "abc" -> 0, an array -> 0.
long long integerValueOfObject(const plist::Value* object);

class Defaults {
  public:
    // A domain ("com.maker.tool"), kept as "/var/mobile/Library/Preferences/<domain>.plist" on the device.
    explicit Defaults(std::string domain);
    // The program's own domain on the shared device: the identifier of its main bundle (bundle.h); one object
    // per ScopedRoot (and one outside every scope), gone when its scope ends. Main thread only.
    static Defaults& standard();

    std::optional<plist::Value> object(std::string_view key);
    long long integerValue(std::string_view key);   // the reading rule
    std::string stringValue(std::string_view key);  // "%@" text of the object; "(null)" when absent
    std::vector<std::string> stringArray(std::string_view key);  // empty when absent or not an array

    void setObject(std::string_view key, plist::Value value);
    void setString(std::string_view key, std::string value);
    void setStringArray(std::string_view key, const std::vector<std::string>& values);
    void remove(std::string_view key);

    // Writes pending changes at once (binary property list, atomically) and picks up what another process
    // wrote since. A corrupt domain file is moved aside (with a log line) before it is first written over.
    Result<void> synchronize();

    const std::string& devicePath() const { return path_; }

  private:
    void load();
    std::string domain_;
    std::string path_;
    plist::Dict values_;
    std::vector<std::string> changedKeys_;
    bool loaded_ = false;
};

}  // namespace foundation
