// A fresh toolkit per test: a temporary device root, a new application object whose exit is recorded instead
// of ending the test program, and no alert, overlay or listener left over from the test before.
#pragma once
#include <gtest/gtest.h>

#include <optional>

#include "foundation/log.h"
#include "foundation/runloop.h"
#include "support/temp_root.h"
#include "ui/front_end.h"
#include "ui/ui.h"

class UiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        foundation::setLogToSyslog(false);
        ui::Application::setShared(ui::Application::create());
        ui::Application::shared().setExitHandler([this](int status) { exitStatus_ = status; });
    }
    void TearDown() override {
        ui::Alert::dismissAll();
        if (auto hud = ui::ProgressHud::current()) hud->hide();
        settle();
        ui::Application::setShared(nullptr);
        settle();
    }
    static void settle() { foundation::RunLoop::main().runUntilIdle(); }

    // A key window holding `view`.
    std::shared_ptr<ui::Window> showInWindow(std::shared_ptr<ui::View> view) {
        auto window = ui::Window::create();
        window->addSubview(std::move(view));
        window->makeKeyAndVisible();
        return window;
    }

    test_support::TempRoot root_;
    std::optional<int> exitStatus_;
};
