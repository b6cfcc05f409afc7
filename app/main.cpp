// togglepane [--root DIR] [--serve [ADDR:]PORT | --script] [--verbose] [--maker-server URL]
//            [--admob-server URL] [--millennial-server URL] [--mobclix-server URL]
// The settings application: drawn in a browser tab by the loopback front end, or driven from standard input.
#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "config.h"
#include "foundation/device.h"
#include "foundation/log.h"
#include "foundation/runloop.h"
#include "shell/togglepane_app.h"
#include "ui/script_driver.h"
#include "web/toolkit_server.h"

namespace {

// "http://host[:port]" with an optional path: the only kind of server the ad libraries and the order fetch
// can reach. A port must be a whole number from 1 to 65535.
bool isServerAddress(std::string_view url) {
    constexpr std::string_view scheme = "http://";
    if (url.substr(0, scheme.size()) != scheme) return false;
    std::string_view authority = url.substr(scheme.size());
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (authority.empty() || authority.find('@') != std::string_view::npos) return false;
    size_t colon = authority.rfind(':');
    if (colon == std::string_view::npos || authority.find(']', colon) != std::string_view::npos)
        return authority.front() != ':';
    std::string_view port = authority.substr(colon + 1);
    int value = 0;
    auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
    return colon > 0 && !port.empty() && error == std::errc() && end == port.data() + port.size() &&
           value >= 1 && value <= 65535;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Togglepane: the pull-down toggle window's settings application"};
    std::optional<std::string> rootOption;
    std::string serve = "127.0.0.1:0";
    bool script = false;
    bool verbose = false;
    std::string makerServer = togglepane::config::kDefaultMakerServer;
    cli.add_option("--root", rootOption, "device root folder (or TOGGLEPANE_ROOT)");
    auto* serveOption = cli.add_option("--serve", serve, "serve the browser front end at [ADDR:]PORT");
    auto* scriptFlag = cli.add_flag(
        "--script", script, "read commands from standard input instead (the command help lists them)");
    serveOption->excludes(scriptFlag);
    cli.add_flag("--verbose", verbose, "also write log lines to standard error");
    cli.add_option("--maker-server", makerServer, "the maker's server, scheme://host[:port]");
    // The ad libraries' servers; each follows --maker-server unless named (the local maker's server serves
    // ads for all three).
    std::string adMobServer, millennialServer, mobclixServer;
    cli.add_option("--admob-server", adMobServer, "the AdMob library's ad server");
    cli.add_option("--millennial-server", millennialServer, "the Millennial Media library's ad server");
    cli.add_option("--mobclix-server", mobclixServer, "the Mobclix library's ad server");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // A usage error is status 2, as with every program here; --help is 0.
        return cli.exit(e) == 0 ? 0 : 2;
    }
    for (auto [name, value] :
         {std::pair{"--maker-server", &makerServer}, std::pair{"--admob-server", &adMobServer},
          std::pair{"--millennial-server", &millennialServer},
          std::pair{"--mobclix-server", &mobclixServer}}) {
        if (value->empty() && value != &makerServer) continue;
        if (!isServerAddress(*value)) {
            std::fprintf(stderr,
                         "togglepane: %s: \"%s\" is not an address http://HOST[:PORT] (PORT 1 to 65535)\n",
                         name, value->c_str());
            return 2;
        }
    }

    auto device = foundation::Device::fromOptions(rootOption);
    if (!device) {
        std::fprintf(stderr, "togglepane: %s\n", device.error().message().c_str());
        return 2;
    }
    // The stand-in libraries and the commands this program starts find the root through the environment.
    const std::string root = device->root().empty() ? "/" : device->root();
    ::setenv("TOGGLEPANE_ROOT", root.c_str(), 1);
    foundation::ScopedRoot deviceRoot(std::move(*device));
    foundation::setLogProgramName("Togglepane");
    foundation::setLogVerbose(verbose);
    while (!makerServer.empty() && makerServer.back() == '/') makerServer.pop_back();
    togglepane::config::current().makerServer = makerServer;
    for (auto [given, setting] :
         {std::pair{&adMobServer, &togglepane::config::current().adMobAdServer},
          std::pair{&millennialServer, &togglepane::config::current().millennialAdServer},
          std::pair{&mobclixServer, &togglepane::config::current().mobclixAdServer}}) {
        if (!given->empty())
            *setting = *given;
        else if (makerServer != togglepane::config::kDefaultMakerServer)
            *setting = makerServer;
        while (!setting->empty() && setting->back() == '/') setting->pop_back();
    }

    std::string address;
    int port = 0;
    if (!script) {
        if (auto status = web::parseServeAddress(serve, &address, &port); !status) {
            std::fprintf(stderr, "togglepane: --serve: %s\n", status.error().message().c_str());
            return 2;
        }
    }

    auto app = togglepane::TogglepaneApp::install();
    app->launch();
    if (script) return ui::runScript(std::cin, std::cout);

    web::Server::Options options;
    options.address = address;
    options.port = port;
    web::ToolkitServer server(options);
    if (auto status = server.start(); !status) {
        std::fprintf(stderr, "togglepane: %s\n", status.error().message().c_str());
        return 1;
    }
    std::printf("Open %s\n", server.url().c_str());
    std::fflush(stdout);
    foundation::RunLoop::main().run();
    return 0;
}
