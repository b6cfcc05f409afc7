// springboard [--root DIR] [--serve [ADDR:]PORT | --script] [--app PROGRAM [--app-arg ARG]...] [--verbose]
// springboard [--root DIR] --render window|widget [--theme NAME] [--scale 1|2] [--landscape] --out FILE.png
// springboard [--root DIR] --render gallery --out FOLDER
// springboard [--root DIR] --check-theme NAME|FOLDER [--json]
// The home screen and toggle window stand-in: shows what the settings application configured, as a device's
// home screen would after a respring, in a browser tab or from standard input; or draws a theme's window.
#include <signal.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <thread>

#include "contract/theme.h"
#include "foundation/device.h"
#include "foundation/files.h"
#include "foundation/home_screen.h"
#include "foundation/log.h"
#include "foundation/notify.h"
#include "foundation/runloop.h"
#include "foundation/springboard_services.h"
#include "foundation/strings.h"
#include "gallery.h"
#include "launcher.h"
#include "page_assets.h"
#include "reaper.h"
#include "render_command.h"
#include "script.h"
#include "springboard.h"
#include "theme_check.h"
#include "web/server.h"

namespace {

using foundation::home_screen::kPidFile;

// The live home screen owns the pid file: made afresh (never through what someone planted there), and taken
// away at the end unless another home screen has taken it over meanwhile.
class PidFile {
  public:
    PidFile() {
        foundation::ignore(foundation::files::mkdirs("/var/run"));
        // Without the pid file the home screen still runs; only a respring cannot reach it.
        foundation::Result<void> made = foundation::files::createFresh(kPidFile, text());
        if (!made) foundation::log("Cannot keep the pid: " + made.error().message());
    }
    ~PidFile() {
        foundation::Result<std::string> now = foundation::files::read(kPidFile);
        if (now && *now == text()) foundation::ignore(foundation::files::remove(kPidFile));
    }
    PidFile(const PidFile&) = delete;
    PidFile& operator=(const PidFile&) = delete;

  private:
    static std::string text() { return std::to_string(::getpid()) + "\n"; }
};

// A respring reaches the home screen as a signal (the root's killall sends SIGHUP to the pid in
// /var/run/SpringBoard.pid) or, before iOS 5, as the language-change notification. Either starts it afresh
// on the main run loop. SIGINT and SIGTERM end it in order, so the application it started ends with it.
void listenForSignals(springboard::SpringBoard& board) {
    std::thread([&board] {
        sigset_t set;
        sigemptyset(&set);
        for (int s : {SIGHUP, SIGINT, SIGTERM}) sigaddset(&set, s);
        for (;;) {
            int signal = 0;
            if (sigwait(&set, &signal) != 0) continue;
            if (signal == SIGHUP) {
                foundation::RunLoop::main().post([&board] { board.restart(); });
            } else {
                foundation::RunLoop::main().stop();
                return;
            }
        }
    }).detach();
    foundation::NotificationCenter::darwin().addObserver(foundation::kLanguageChanged,
                                                         [&board](const std::string&) { board.restart(); });
}

}  // namespace

int main(int argc, char** argv) {
    // Blocked before any thread exists, so only the signal listener ever takes them.
    sigset_t signals;
    sigemptyset(&signals);
    for (int s : {SIGHUP, SIGINT, SIGTERM}) sigaddset(&signals, s);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    CLI::App cli{"springboard: the home screen and toggle window stand-in"};
    std::optional<std::string> rootOption;
    std::string serve = "127.0.0.1:0", app, checkTheme;
    springboard::RenderRequest renderRequest;
    std::vector<std::string> appArgs;
    bool script = false, verbose = false, openApp = false, json = false;
    cli.add_option("--root", rootOption, "device root folder (or TOGGLEPANE_ROOT)");
    auto* serveOption = cli.add_option("--serve", serve, "serve the browser page at [ADDR:]PORT");
    auto* scriptFlag = cli.add_flag("--script", script, "read commands from standard input instead");
    serveOption->excludes(scriptFlag);
    auto* renderOption =
        cli.add_option("--render", renderRequest.what,
                       "draw \"window\" or \"widget\" into a PNG, or \"gallery\" into a folder, and end");
    cli.add_option("--theme", renderRequest.theme, "the window's theme (with --render; else the root's)");
    cli.add_option("--out", renderRequest.out,
                   "the PNG file (or the gallery's folder) to write (with --render)");
    cli.add_option("--scale", renderRequest.scale, "device pixels per point, 1 or 2 (with --render)");
    cli.add_flag("--landscape", renderRequest.landscape, "the device held sideways (with --render)");
    renderOption->excludes(scriptFlag);
    auto* checkOption =
        cli.add_option("--check-theme", checkTheme,
                       "list what a theme (a name, or a folder path) lacks or gets wrong, and end");
    checkOption->excludes(scriptFlag)->excludes(renderOption);
    cli.add_flag("--json", json, "with --check-theme: the report as JSON");
    cli.add_option("--app", app, "the settings application's program, started by its icon");
    cli.add_option("--app-arg", appArgs, "an argument for the settings application (repeatable)");
    cli.add_flag("--open-app", openApp, "start the application at once and print its address, not ours");
    cli.add_flag("--verbose", verbose, "also write log lines to standard error");
    CLI11_PARSE(cli, argc, argv);

    auto device = foundation::Device::fromOptions(rootOption);
    if (!device) {
        std::fprintf(stderr, "springboard: %s\n", device.error().message().c_str());
        return 2;
    }
    const std::string root = device->root().empty() ? "/" : device->root();
    ::setenv("TOGGLEPANE_ROOT", root.c_str(), 1);
    foundation::ScopedRoot deviceRoot(std::move(*device));
    foundation::setLogProgramName("SpringBoard");
    // The toggle window is the settings application's add-on: its lines, and the platform's for it, carry
    // the application's name.
    foundation::setLogPrefix("Togglepane: ");
    foundation::setLogVerbose(verbose);

    if (!checkTheme.empty()) {
        const springboard::ThemeReport report = springboard::checkTheme(checkTheme);
        if (json)
            std::printf("%s\n", report.json().dump(2).c_str());
        else
            std::fputs(report.text().c_str(), report.found ? stdout : stderr);
        return report.status();
    }
    if (!renderRequest.what.empty()) {
        if (renderRequest.out.empty()) {
            std::fprintf(stderr, "springboard: --render needs --out FILE (a folder for the gallery)\n");
            return 2;
        }
        return springboard::runRender(renderRequest);
    }

    std::string address;
    int port = 0;
    if (!script) {
        if (auto status = web::parseServeAddress(serve, &address, &port); !status) {
            std::fprintf(stderr, "springboard: --serve: %s\n", status.error().message().c_str());
            return 2;
        }
    }

    springboard::SpringBoard board;
    springboard::ApplicationLauncher launcher(app, appArgs, root);
    if (!script) board.setLauncher([&launcher](const std::string&) { return launcher.launch(); });
    listenForSignals(board);

    if (script) return springboard::runScript(board, std::cin, std::cout);
    const PidFile pidFile;
    springboard::reapEndedChildren();

    web::Server::Options options;
    options.address = address;
    options.port = port;
    options.assets = [](std::string_view name) -> std::optional<std::string_view> {
        const web::Asset* asset = springboard::findPageAsset(name);
        if (!asset) return std::nullopt;
        return asset->bytes;
    };
    // Each scene is numbered as the main thread makes it: a tap's answer can reach the page after a newer
    // scene the event stream brought (the daemon answering at once), and the page keeps the newer one.
    std::uint64_t scenes = 0;
    options.pages = [](std::string_view name) -> std::optional<std::string> {
        if (name != "gallery") return std::nullopt;
        return springboard::servedGallery(springboard::HomeState::load());
    };
    web::Server server(
        options,
        [&board, &scenes] {
            nlohmann::json scene = board.scene();
            scene["seq"] = ++scenes;
            return scene;
        },
        [&board](const nlohmann::json& event) {
            foundation::Result<void> done = board.dispatch(event);
            return done ? std::string() : done.error().message();
        });
    board.setChangeListener([&server] { server.notifyChanged(); });
    if (auto status = server.start(); !status) {
        std::fprintf(stderr, "springboard: %s\n", status.error().message().c_str());
        return 1;
    }
    if (openApp) {
        // As a user who just opened the application: its page first, and Home leads back here.
        foundation::Result<std::string> url = launcher.launch();
        if (!url) {
            std::fprintf(stderr, "springboard: cannot start the application: %s\n",
                         url.error().message().c_str());
            std::printf("Open %s\n", server.url().c_str());
        } else {
            // The way back rides in the fragment, token and all: a fragment never leaves the browser.
            std::printf("Open %s#home=%s\n", url->c_str(), foundation::percentEncoded(server.url()).c_str());
            std::printf("Home screen: %s\n", server.url().c_str());
        }
    } else {
        std::printf("Open %s\n", server.url().c_str());
    }
    std::fflush(stdout);
    foundation::RunLoop::main().run();
    return 0;
}
