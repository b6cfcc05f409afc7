// The server as programs use it: drawing the toolkit's key window. Kept apart from server.cpp so tests that
// inject their own snapshot need not link the toolkit.
#include <cstdio>
#include <string>

#include "server.h"
#include "ui/front_end.h"
#include "ui/front_end_queue.h"

namespace web {

namespace {
// The page's requests go through the front ends' queue, so it still sees the window (the loading overlay)
// while a screen pauses the main thread.
Server::Options throughFrontEndQueue(Server::Options options) {
    if (!options.post) options.post = ui::postFromFrontEnd;
    return options;
}
}  // namespace

Server::Server(Options options)
    : Server(throughFrontEndQueue(std::move(options)), ui::snapshot, ui::dispatch) {
    int changes = ui::addChangeListener([this] { notifyChanged(); });
    int opened = ui::addOpenUrlListener([](const std::string& url) {
        // The page shows the address too (snapshot "opened"); the terminal is where the user can act on it.
        // Control characters are written as %XX: an address from an ad must not drive the terminal.
        std::string shown;
        for (unsigned char c : url) {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            if (c < 0x20 || c == 0x7f)
                shown += escaped;
            else
                shown += static_cast<char>(c);
        }
        std::fprintf(stderr, "The application asks to open %s\n", shown.c_str());
    });
    detach_ = [changes, opened] {
        ui::removeChangeListener(changes);
        ui::removeOpenUrlListener(opened);
    };
}

}  // namespace web
