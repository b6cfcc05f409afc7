// The bundle a program runs from: a folder on the device holding its Info.plist, images and pages. A program
// that has one names it at start-up, and the platform learns who the program is from there (its preferences
// domain is the bundle's identifier) rather than knowing it. Main thread.
#pragma once
#include <string>
#include <utility>

#include "result.h"

namespace foundation {

class Bundle {
  public:
    explicit Bundle(std::string devicePath) : path_(std::move(devicePath)) {}

    // The bundle the program runs from. Its path is "" until the program names it.
    static const Bundle& main();
    static void setMain(std::string devicePath);

    // Device path of the bundle's folder.
    const std::string& path() const { return path_; }

    // CFBundleIdentifier of the bundle's Info.plist. NotFound when the file or the key is missing, Corrupt
    // when the file is no dictionary or the identifier no text, the read's error otherwise.
    Result<std::string> identifier() const;

  private:
    std::string path_;
};

}  // namespace foundation
