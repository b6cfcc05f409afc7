// What the application's tests put into a device root: its layout, the outside libraries from the build and
// a real image.
#pragma once
#include <filesystem>
#include <string>

#include "support/run.h"
#include "support/temp_root.h"

namespace app_test {

// A root laid out for the application at `systemVersion`, made the shared one by the test (makeShared).
inline test_support::RootOptions applicationRoot(const std::string& systemVersion = "5.1.1") {
    return test_support::RootOptions::laidOut(test_support::Layout::Application)
        .atVersion(systemVersion)
        .notShared();
}

inline void installHideLibrary(const test_support::TempRoot& root) {
    root.copyIn(HIDE_LIBRARY_FILE, "/usr/lib/hide.dylib");
}
inline void installActivator(const test_support::TempRoot& root) {
    root.copyIn(ACTIVATOR_FILE, "/Library/MobileSubstrate/DynamicLibraries/Activator.dylib");
}
inline void installGraphicsServices(const test_support::TempRoot& root) {
    root.copyIn(GRAPHICS_SERVICES_FILE,
                "/System/Library/PrivateFrameworks/GraphicsServices.framework/GraphicsServices");
}

// A real image from the embedded root, so the toolkit decodes it.
inline std::string samplePng() {
    return test_support::slurp(std::filesystem::path(test_support::sourceDir()) /
                               "device/var/mobile/Library/Togglepane/Themes/Default/Close.png");
}

}  // namespace app_test
