// One fuzz input for the script driver: each line of the input is a command, run against the toolkit's
// sample screens (made afresh for each input). Any line must be answered with "", "ok", "error: ..." or a
// screen block; "wait" is left out (it may sleep for an hour by design), and "home" only records the exit.
#pragma once
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "foundation/device.h"
#include "foundation/log.h"
#include "foundation/runloop.h"
#include "sample/sample_screen.h"
#include "support/temp_root.h"
#include "ui/script_driver.h"
#include "ui/ui.h"

namespace fuzzing {

inline void scriptFuzzRoot() {
    static const test_support::TempRoot root;
    static const bool installed = [] {
        foundation::setLogToSyslog(false);
        return sample::installBundle();
    }();
    if (!installed) std::abort();
}

inline bool answerIsWellFormed(const std::string& answer) {
    return answer.empty() || answer == "ok" || answer.rfind("error: ", 0) == 0 || answer.rfind("{", 0) == 0 ||
           (answer.size() >= 3 && answer.compare(answer.size() - 3, 3, "end") == 0);
}

inline void exerciseScript(const std::uint8_t* data, std::size_t size) {
    scriptFuzzRoot();
    ui::Application::setShared(ui::Application::create());
    ui::Application::shared().setExitHandler([](int) {});
    sample::launch();
    foundation::RunLoop::main().runUntilIdle();

    const std::string text(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    for (int count = 0; start <= text.size() && count < 64; ++count) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.find("wait") != std::string::npos) continue;
        if (!answerIsWellFormed(ui::runScriptCommand(line))) std::abort();
    }

    ui::Alert::dismissAll();
    if (auto hud = ui::ProgressHud::current()) hud->hide();
    foundation::RunLoop::main().runUntilIdle();
    ui::Application::setShared(nullptr);
    foundation::RunLoop::main().runUntilIdle();
}

}  // namespace fuzzing
