// makerserver [--port N] [--root DIR] [--order TEXT] [--order-mode MODE] [--admob MODE] [--millennial MODE]
//             [--mobclix MODE] [--port-file FILE]
// The maker's server for the demo and the tests, on 127.0.0.1 only. Runs until interrupted.
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdio>
#include <string>

#include "common/arguments.h"
#include "maker_server.h"

int main(int argc, char** argv) {
    CLI::App cli{"The maker's server for the demo and the tests: ad order, house ad, change log, ads"};
    makerserver::MakerServer::Options options;
    std::string root, portFile, orderMode = "ok", admob = "ad", millennial = "ad", mobclix = "ad";
    cli.add_option("--port", options.port, "port on 127.0.0.1 (0: any free port)")
        ->check(tools::integerIn(0, 65535));
    cli.add_option("--root", root, "device root whose /var/www/moreinfo/TogglepaneCL.php is the change log");
    cli.add_option("--order", options.behaviour.order, "the ad order text (default 2:15,0:30,1:20)");
    cli.add_option("--order-mode", orderMode, "ok | short | corrupt | empty | fail");
    cli.add_option("--admob", admob, "ad | noad | fail");
    cli.add_option("--millennial", millennial, "ad | noad | fail");
    cli.add_option("--mobclix", mobclix, "ad | noad | fail");
    cli.add_option("--port-file", portFile, "write the chosen port to this file once listening");
    if (auto status = tools::parseArguments(cli, argc, argv)) return *status;

    for (const auto& [name, value] : {std::pair<std::string, std::string>{"order-mode", orderMode},
                                      {"admob", admob},
                                      {"millennial", millennial},
                                      {"mobclix", mobclix}}) {
        if (auto status = makerserver::applySetting(options.behaviour, name, value); !status) {
            std::fprintf(stderr, "makerserver: --%s\n", status.error().message().c_str());
            return 2;
        }
    }
    if (!root.empty()) options.documentRoot = root + "/var/www";

    // The serving threads inherit the blocked mask, so the signal reaches sigwait below and nothing else.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    makerserver::MakerServer server(options);
    if (auto status = server.start(); !status) {
        std::fprintf(stderr, "makerserver: %s\n", status.error().message().c_str());
        return 1;
    }
    if (!portFile.empty()) {
        // Written whole under another name, then renamed, so a reader never sees half a number. The
        // temporary name is made afresh and never followed: a link planted at it cannot aim the write.
        const std::string temporary = portFile + ".tmp";
        const std::string text = std::to_string(server.port()) + "\n";
        std::remove(temporary.c_str());
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        const bool written =
            fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        if (fd >= 0) ::close(fd);
        if (!written || std::rename(temporary.c_str(), portFile.c_str()) != 0)
            std::fprintf(stderr, "makerserver: cannot write the port file %s\n", portFile.c_str());
    }
    std::printf("Listening on %s\n", server.url().c_str());
    std::fflush(stdout);
    int signal = 0;
    sigwait(&stopSignals, &signal);
    server.stop();
    return 0;
}
