// In-process application tests: a fresh device root and TogglepaneApp per test, log lines captured, the
// process's exit recorded instead of performed, nothing left showing afterwards.
#pragma once
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app_files.h"
#include "foundation/defaults.h"
#include "foundation/log.h"
#include "foundation/notify.h"
#include "foundation/runloop.h"
#include "shell/togglepane_app.h"
#include "ui/script_driver.h"

// Each test gets its own root, application and log list; TearDown undoes, in order, the shared
// state SetUp sets.
class AppTest : public ::testing::Test {
  protected:
    // The constructor's initializer for root takes precedence over the one on the member, so the
    // version passed here is the one the root is laid out at.
    explicit AppTest(const std::string& version = "5.1.1") : root(app_test::applicationRoot(version)) {}

    void SetUp() override {
        // Made shared first, so the application installed below and everything after it read this
        // root.
        root.makeShared();
        foundation::setLogToSyslog(false);
        // Capture starts before install, so lines logged from then on land in logs; the callback
        // holds this, hence TearDown clears it before the fixture goes.
        foundation::setLogCapture([this](const std::string& line) { logs.push_back(line); });
        app = togglepane::TogglepaneApp::install();
        // exitStatus stays empty until the application asks to exit.
        app->setExitHandler([this](int status) { exitStatus = status; });
    }
    void TearDown() override {
        ui::Alert::dismissAll();
        foundation::NotificationCenter::darwin().removeAll();
        // Runs queued work while the application still exists, after alerts and observers are
        // gone; the second settle drains what resetting it queued.
        settle();
        foundation::setLogCapture({});
        ui::Application::setShared(nullptr);
        app.reset();
        settle();
    }
    static void settle() { foundation::RunLoop::main().runUntilIdle(); }
    void launch() {
        app->launch();
        settle();
    }
    foundation::Defaults& prefs() { return foundation::Defaults::standard(); }
    std::string pref(const std::string& key) {
        auto v = prefs().object(key);
        return v ? foundation::plist::describe(*v) : "(absent)";
    }
    static std::vector<std::shared_ptr<ui::Alert>> alerts() { return ui::Alert::visibleAlerts(); }
    // The row lines of the current screen as the script command "screen" prints them, less "  row: ".
    static std::vector<std::string> screenRows() {
        std::vector<std::string> out;
        std::string screen = ui::runScriptCommand("screen");
        // Each match starts at the marker and ends before the next newline, its 7 characters
        // skipped: "  row: Wi-Fi\n" gives "Wi-Fi"; a last row with no newline runs to the end of
        // the text.
        for (std::size_t at = screen.find("  row: "); at != std::string::npos;
             at = screen.find("  row: ", at + 1))
            out.push_back(screen.substr(at + 7, screen.find('\n', at) - at - 7));
        return out;
    }

    test_support::TempRoot root{app_test::applicationRoot()};
    std::shared_ptr<togglepane::TogglepaneApp> app;
    std::vector<std::string> logs;
    std::optional<int> exitStatus;
};
