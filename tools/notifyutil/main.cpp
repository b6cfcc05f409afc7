// notifyutil [--root DIR] -p NAME | -w NAME [--timeout SECONDS]: posts a named notification, or waits for one
// and prints its name, from a shell (what the pull-down window does when a toggle is tapped).
#include <cstdio>

#include "common/arguments.h"
#include "common/tool_options.h"
#include "foundation/notify.h"
#include "foundation/runloop.h"

// A day: longer waits are meant as "for ever", which 0 says.
constexpr double kMaxTimeout = 86400;

int main(int argc, char** argv) {
    CLI::App app{"Posts or waits for a named notification under a device root."};
    tools::ToolOptions options;
    std::string post, wait;
    double timeout = 0;
    tools::addToolOptions(app, options, /*withVerbose=*/false);
    auto* postOption = app.add_option("-p,--post", post, "post the notification NAME");
    auto* waitOption = app.add_option("-w,--wait", wait, "wait for the notification NAME, print it and exit");
    app.add_option("-t,--timeout", timeout,
                   "with -w: give up after SECONDS (exit status 1); 0: wait for ever")
        ->check(tools::numberIn(0, kMaxTimeout));
    postOption->excludes(waitOption);
    if (auto status = tools::parseArguments(app, argc, argv)) return *status;
    if (!*postOption && !*waitOption) {
        std::fprintf(stderr, "notifyutil: give -p NAME to post or -w NAME to wait\n");
        return 2;
    }

    if (!tools::applyToolOptions("notifyutil", options)) return 2;

    if (*postOption) {
        foundation::Result<void> posted = foundation::notifyPost(post);
        if (!posted) {
            std::fprintf(stderr, "notifyutil: %s\n", posted.error().message().c_str());
            return 1;
        }
        return 0;
    }

    auto& loop = foundation::RunLoop::main();
    bool received = false;
    auto id = foundation::NotificationCenter::darwin().addObserver(wait, [&](const std::string& name) {
        if (received) return;
        received = true;
        std::printf("%s\n", name.c_str());
        std::fflush(stdout);
        loop.stop();
    });
    if (id == 0) {
        std::fprintf(stderr, "notifyutil: cannot observe \"%s\"\n", wait.c_str());
        return 1;
    }
    // Tell whoever waits for us that we are listening (the registration is written before this line).
    std::fprintf(stderr, "notifyutil: waiting for %s\n", wait.c_str());
    if (timeout > 0)
        loop.runFor(timeout);
    else
        loop.run();
    foundation::NotificationCenter::darwin().removeAll();
    return received ? 0 : 1;
}
