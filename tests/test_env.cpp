// Gives every test program the build and source folders in its environment, however it is started
// (ctest, by hand, under a debugger).
#include <cstdlib>

namespace {
struct TestEnvironment {
    TestEnvironment() {
        setenv("TOGGLEPANE_BUILD_DIR", TOGGLEPANE_TEST_BUILD_DIR, 0);
        setenv("TOGGLEPANE_SOURCE_DIR", TOGGLEPANE_TEST_SOURCE_DIR, 0);
    }
} testEnvironment;
}  // namespace
