// ui_sample: the toolkit's sample screens, driven from a script (--script) or served to a browser (--serve).
#include "sample/sample_screen.h"

#ifdef TOGGLEPANE_SAMPLE_WITH_WEB
#include <cstdio>

#include "foundation/runloop.h"
#include "web/toolkit_server.h"

namespace {
// Parses the address spec into the server options, starts the toolkit's web server and prints its
// URL. It then runs the main loop until the loop is stopped. Returns 2 for a bad address, 1 if the
// server cannot start, and 0 after the loop ends.
int serve(const std::string& spec) {
    web::Server::Options options;
    if (auto status = web::parseServeAddress(spec, &options.address, &options.port); !status) {
        std::fprintf(stderr, "ui_sample: %s\n", status.error().message().c_str());
        return 2;
    }
    web::ToolkitServer server(options);
    if (auto status = server.start(); !status) {
        std::fprintf(stderr, "ui_sample: %s\n", status.error().message().c_str());
        return 1;
    }
    std::printf("Open %s\n", server.url().c_str());
    std::fflush(stdout);
    // Blocks here until onSignal in the sample screens stops the main loop.
    foundation::RunLoop::main().run();
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    return sample::runSample(argc, argv, serve);
}
#else
// Built without the web front end, no serve function is passed, so runSample rejects --serve.
int main(int argc, char** argv) {
    return sample::runSample(argc, argv, nullptr);
}
#endif
