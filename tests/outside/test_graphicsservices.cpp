// The GraphicsServices stand-in: each call leaves one line in the root's command log.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "graphicsservices/graphicsservices.h"
#include "support/run.h"
#include "support/temp_root.h"

namespace {

using test_support::TempRoot;

// Fixture that opens the library by file path for each test and resolves
// GSSendAppPreferencesChanged, so every test calls the export through a looked-up pointer.
class GraphicsServices : public ::testing::Test {
  protected:
    void SetUp() override {
        handle_ = dlopen(GRAPHICS_SERVICES_FILE, RTLD_LAZY);
        ASSERT_NE(handle_, nullptr) << dlerror();
        // If either ASSERT fails, SetUp ends with a fatal failure and the test body is skipped, so
        // send_ is never called while null.
        send_ = reinterpret_cast<GSSendAppPreferencesChangedFunction>(
            dlsym(handle_, "GSSendAppPreferencesChanged"));
        ASSERT_NE(send_, nullptr);
    }
    void TearDown() override {
        // handle_ stays null when dlopen failed, so only a library that was actually opened gets
        // closed.
        if (handle_ != nullptr) dlclose(handle_);
    }
    void* handle_ = nullptr;
    GSSendAppPreferencesChangedFunction send_ = nullptr;
};

TEST_F(GraphicsServices, RecordsEachCallAsOneLineInOrder) {
    TempRoot root(test_support::RootOptions().exportedToo());
    // The log is seeded with a line so the test shows calls append after what is there rather than
    // truncating. The expected text holds only if GRAPHICS_SERVICES_LOG_PATH names this same file.
    root.write("/var/log/commands.log", "killall SpringBoard\n");
    send_("com.apple.springboard", "SBShowBatteryLevel");
    send_("com.apple.springboard", "SBShowRSSI");
    EXPECT_EQ(root.read(GRAPHICS_SERVICES_LOG_PATH),
              "killall SpringBoard\n"
              "GSSendAppPreferencesChanged com.apple.springboard SBShowBatteryLevel\n"
              "GSSendAppPreferencesChanged com.apple.springboard SBShowRSSI\n");
}

TEST_F(GraphicsServices, CreatesTheLogFolderAndKeepsOddArgumentsOnOneLine) {
    TempRoot root(test_support::RootOptions().exportedToo());
    // No folder is made beforehand, so the call itself must create the log's folder. The embedded
    // newline must come out as '?', keeping one line per call.
    send_("com.apple.springboard", "SBShowGSMRSSI\nforged line");
    // Null arguments must not crash and are logged as "(null)".
    send_(nullptr, nullptr);
    EXPECT_EQ(root.read(GRAPHICS_SERVICES_LOG_PATH),
              "GSSendAppPreferencesChanged com.apple.springboard SBShowGSMRSSI?forged line\n"
              "GSSendAppPreferencesChanged (null) (null)\n");
}

TEST_F(GraphicsServices, AFifoAtTheLogNeverHoldsTheCaller) {
    TempRoot root(test_support::RootOptions().exportedToo());
    // mkfifo does not create parent folders, so /var/log is made first.
    std::filesystem::create_directories(root.real("/var/log"));
    const std::string log = root.real(GRAPHICS_SERVICES_LOG_PATH);
    ASSERT_EQ(::mkfifo(log.c_str(), 0666), 0);
    // Nothing holds the fifo open, so a blocking open for writing would wait forever; the call
    // must return anyway.
    EXPECT_TRUE(
        test_support::returnsWithoutAWriter(log, [&] { send_("com.apple.springboard", "SBShowRSSI"); }));
}

TEST_F(GraphicsServices, WritesNothingWithoutARoot) {
    const char* old = getenv("TOGGLEPANE_ROOT");
    // Copied before unsetenv, because the pointer getenv returned need not stay valid afterwards;
    // old is then used only as a was-set flag.
    std::string saved = old != nullptr ? old : "";
    unsetenv("TOGGLEPANE_ROOT");
    std::error_code error;
    auto before = std::filesystem::file_size("/var/log/commands.log", error);
    send_("com.apple.springboard", "SBShowRSSI");  // must neither crash nor touch the machine's /var/log
    std::error_code errorAfter;
    EXPECT_EQ(std::filesystem::file_size("/var/log/commands.log", errorAfter), before);
    // Size and error are compared before and after, with the errors compared as booleans, so a log
    // that was missing must still be missing.
    EXPECT_EQ(bool(errorAfter), bool(error));
    if (old != nullptr) setenv("TOGGLEPANE_ROOT", saved.c_str(), 1);
}

}  // namespace
