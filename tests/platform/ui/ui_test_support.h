// A fresh toolkit per test: a temporary device root, a new application object whose exit is recorded instead
// of ending the test program, and no alert, overlay or listener left over from the test before.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "foundation/device.h"
#include "foundation/log.h"
#include "foundation/runloop.h"
#include "ui/front_end.h"
#include "ui/ui.h"

class UiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/ui_test.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        foundation::setLogToSyslog(false);
        foundation::Device::setShared(foundation::Device(root_));
        ui::Application::setShared(ui::Application::create());
        ui::Application::shared().setExitHandler([this](int status) { exitStatus_ = status; });
    }
    void TearDown() override {
        ui::Alert::dismissAll();
        if (auto hud = ui::ProgressHud::current()) hud->hide();
        settle();
        ui::Application::setShared(nullptr);
        settle();
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    static void settle() { foundation::RunLoop::main().runUntilIdle(); }

    // A key window holding `view`.
    std::shared_ptr<ui::Window> showInWindow(std::shared_ptr<ui::View> view) {
        auto window = ui::Window::create();
        window->addSubview(std::move(view));
        window->makeKeyAndVisible();
        return window;
    }

    std::string root_;
    std::optional<int> exitStatus_;
};
